#pragma once
// The App functions through which model classes and dialogs reach the application-wide
// objects without knowing the application class. Each does one thing through the
// installed application services (app_services.h); without a board object the board
// forwarders answer as the base face does.
#include <cstdint>

#include "platform/gdi/gdi_types.h"
#include "shell/forwarders/board_face.h"

class CaaMedia;
class CaaMediaManager;
class CcdOptionData;
class CscSystem;
class CsdDevice;
class CsoEntity;
class CxxTString;

// Options.
CcdOptionData* AppGetOptionData();
void AppSetOptionData(const CcdOptionData& record);

// The board object.
CcdFace* AppGetFace();
void AppFaceResetFaceSpec();
void AppFaceSaveBoard();
void AppFaceLoadBoard();
bool AppFaceIsOpen();
void AppFaceChooseInterface();
bool AppFaceCanChooseInterface();
void AppFaceOnIdle();
void AppFaceOnExit();
void AppFaceBoardNameOf(CxxTString& text);
bool AppFaceGetLayoutNumber(int32_t& number);
bool AppFaceCheckDevices(CscSystem* system, CxxTString& message);
bool AppFaceStart(CscSystem* system);
int32_t AppFaceShutdown();
bool AppFaceReadInputs(CscSystem* system);
void AppFaceWriteOutputs(CscSystem* system);
int32_t AppFaceSupportsScene(CscSystem* system);
bool AppFaceGetFaceRect(RECT& rect);
bool AppFaceGetPinPoints(CcdFacePinRecord& record);
bool AppFaceGetDrawSpec(CcdFaceDrawSpec& spec);
// The resource picture of the record's face id (pin id n), transient; null when the
// record names no module or the id is 0.
CaaMedia* AppFaceLoadFacePicture(CaaMediaManager& manager, const CcdFaceDrawSpec& spec);
CaaMedia* AppFaceLoadPinPicture(CaaMediaManager& manager, const CcdFaceDrawSpec& spec, int32_t n);
bool AppFaceCanAssignPorts();
void AppFaceAssignAllPorts(CsoEntity* entity);
void AppFaceAssignFreePorts(CsoEntity* entity);
void AppFaceAssignAllPorts(CcdDeviceTable& table);
void AppFaceAssignFreePorts(CcdDeviceTable& table);
bool AppFaceDrivesDevice(const CsdDevice* device);
bool AppFaceIsSocketDevice(int32_t port);
void AppFacePoll();

// All documents.
void AppRefreshBoardAllDocs();
void AppUpdateBoardAllDocs();

// Archives: the context object (the document) of an archive; the schema is
// AppGetArchiveSchema of base/persist/archive_schema.h.
class CxxArchive;
void* AppGetArchiveContext(const CxxArchive& archive);

// The interface-driver global.
void AppStartPolling();
void AppStopPolling();
void AppReportLinkLost();
void AppSetRunActive();
void AppClearRunActive();

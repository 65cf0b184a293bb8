#pragma once
// The data exchange every sentence dialog, property window, panel and option dialog shares:
// the system's own value types to and from a dialog's controls, each in the direction
// `save` gives (true: control to value; false: value to control), through the scene's text
// conversions. Loading never rewrites a text that would not change, so a refresh keeps an
// edit's caret and selection. Also the fillers of the choice lists and the direction
// pictures of motors and buggies.
#include <cstdint>

#include "base/text/tstring.h"
#include "editing/choice/choice_item.h"

class wxWindow;
class CsdDevice;
class CsdDeviceValue;
class CsmCondition;
class CsoObject;

// Sets the control's text unless it holds that text already (texts of up to 128 characters
// are compared, a longer one is always written).
void CdgSetItemTextIfChanged(wxWindow* control, const CxxTString& text);

bool DDX_TString(bool save, wxWindow* dialog, int id, CxxTString& text);
// The save half alone, whatever the direction.
bool DDX_TStringRead(bool save, wxWindow* dialog, int id, CxxTString& text);

bool DDX_ByteText(bool save, wxWindow* dialog, int id, uint8_t& value);
bool DDX_IntText(bool save, wxWindow* dialog, int id, int32_t& value);
bool DDX_UIntText(bool save, wxWindow* dialog, int id, uint32_t& value);
bool DDX_LongText(bool save, wxWindow* dialog, int id, int32_t& value);
bool DDX_ULongText(bool save, wxWindow* dialog, int id, uint32_t& value);
bool DDX_DoubleText(bool save, wxWindow* dialog, int id, double& value);
bool DDX_FloatText(bool save, wxWindow* dialog, int id, float& value);
bool DDX_TimeText(bool save, wxWindow* dialog, int id, double& ms);
bool DDX_NumberText(bool save, wxWindow* dialog, int id, double& value);
bool DDX_ThousandthsText(bool save, wxWindow* dialog, int id, double& value);
bool DDX_Milliseconds(bool save, wxWindow* dialog, int id, uint32_t& ms);
// 0 "0", 1 "1", 2 "?"; any other state shows as "?" and becomes 2.
bool DDX_StateText(bool save, wxWindow* dialog, int id, int32_t& state);
// 2 "%", 16 "&", 10 no prefix; anything else reads back as 10.
bool DDX_NumberBasePrefix(bool save, wxWindow* dialog, int id, int32_t& base);
// A save clamps to 0..100.
bool DDX_Percent(bool save, wxWindow* dialog, int id, int32_t& percent);

// A device value in the device's own words (generic ones without a device). A save answers
// whether the text was accepted; a load keeps a present text that means the same value.
bool DDX_ValueText(bool save, wxWindow* dialog, int id, CsdDeviceValue& value, CsdDevice* device);
// The same, but a load writes nothing at all while the text means the value.
bool DDX_DeviceValueText(bool save, wxWindow* dialog, int id, CsdDeviceValue& value,
                         CsdDevice* device);
// The number base of an in or out port (10 for anything else); a save that changes it
// rebuilds the texts of the sentences that show the port.
bool DDX_PortNumberBase(bool save, wxWindow* dialog, int id, CsoObject* object);

// A list of {item data, string id} pairs ended by a string id of -1.
struct CdgStringItem {
  int32_t data;
  int32_t stringId;
};

// The fillers append; only the two reset forms empty the list first.
void CdgFillComboFromStringTable(wxWindow* dialog, int id, const CdgStringItem* items);
void CdgResetComboFromStringTable(wxWindow* dialog, int id, const CdgStringItem* items);
void CdgAddComboItem(wxWindow* dialog, int id, int32_t data, const CxxTString& text);
int32_t CdgFillComboFromList(wxWindow* dialog, int id, const CcdChoiceList& list);
void CdgFillComboForObject(wxWindow* dialog, int id, const CsoObject* object,
                           const CsdDeviceValue& operand, const CsdDeviceValue& lessOperand,
                           const CsdDeviceValue& equalOperand, int32_t wording);
void CdgFillComboForLine(wxWindow* dialog, int id, const CsmCondition* condition, bool edgesOnly,
                         int32_t wording);
void CdgFillNumberCombo99(wxWindow* dialog, int id, int32_t value);
void CdgFillNumberCombo179(wxWindow* dialog, int id, int32_t value);
void CdgFillSignedNumberCombo(wxWindow* dialog, int id, int32_t value);

// Sense codes of motor and buggy outputs.
enum CdgSense : int32_t {
  kSenseForwards = 2,
  kSenseBackwards = 3,
  kSenseSpinRight = 4,
  kSenseSpinLeft = 5,
  kSenseSteerRight = 6,
  kSenseSteerLeft = 7,
  kSenseReverseRight = 8,
  kSenseReverseLeft = 9,
};

// The picture of a direction of a motor or buggy, and the direction a click moves to.
int32_t CdgSenseBitmapId(int32_t sense, const CsoObject* object);
int32_t CdgNextSense(int32_t sense, const CsoObject* object);

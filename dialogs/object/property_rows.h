#pragma once
// What the special property windows (gesture, motor, servo, radio receiver, screen switch)
// share: the caption named after the device's kind, the name row (an edit in Design mode,
// plain text in the run modes), the rename, and the fit to the controls shown.
#include <cstdint>

#include "base/text/tstring.h"

class CdgPObject;
class CsoObject;
class wxWindow;

// The ids of the name row every window has.
inline constexpr int kCdgIdNameLabel = 1494;
inline constexpr int kCdgIdNameEdit = 1493;
inline constexpr int kCdgIdNameText = 1504;
inline constexpr int kCdgIdScenePictures = 1492;

// The object's run mode; 0 without a system.
int32_t CdgRunModeOf(const CsoObject* object);

// The first field of the template's caption, or, for an object that the window edits, the
// device's kind name with a capital first letter; set only when it differs.
void CdgSetKindCaption(CdgPObject& window, const CsoObject* object);

// The name row shown, with the edit in Design mode and the plain text otherwise; without
// an object every control but "Name" hidden and the plain text empty.
void CdgArrangeNameRow(wxWindow& window, bool hasObject, int32_t runMode);

// The title both ways: the edit and the plain text loaded, the edit saved; at most 255
// characters.
void CdgExchangeTitle(bool save, wxWindow& window, CxxTString& title);

// A rename from the edit, in Design mode only: the entity's title, hint 22 to the views
// with the window as sender, and the window's changed flag.
void CdgApplyTitle(CdgPObject& window, CsoObject* object, const CxxTString& title);

// Whether an update hint re-arranges a shown window and reloads all its controls (ticks,
// hint 22 and the hints that leave objects alone do not).
bool CdgHintRearranges(int32_t hint);

// Shows or hides, and enables or greys, the window's control `id` when it has one.
void CdgShowItem(wxWindow& window, int id, bool show);
void CdgEnableItem(wxWindow& window, int id, bool enable);

// Sizes the window to its shown controls.
void CdgFitToShown(wxWindow& window);

/*
 * Lets the user name a gesture input and choose which gesture it reports. The place selected in
 * the combo box is turned into a device kind through one constant table, and back again on
 * loading, so table and list must keep the same order. Edits are taken in run mode 0 alone; a
 * chosen kind is written to the device first, then the program texts and this window are refreshed
 * from it.
 */
#include "dialogs/object/gesture_window.h"

#include <wx/combobox.h>

#include "dialogs/object/object_templates.h"
#include "dialogs/object/property_rows.h"
#include "scene/devices/switch_inputs.h"
#include "shell/system/system.h"

namespace {

// The list's places in order, each with the device kind it chooses.
struct GestureRow {
  const char16_t* item;
  int32_t kind;
};
// The index is the combo box's selection: place 2 is upright, kind 81. Inserting a row moves every
// later gesture to another place in the list.
constexpr GestureRow kGestures[] = {
    {u"face up", 79},     {u"face down", 80},    {u"upright", 81},   {u"inverted", 82},
    {u"tilted left", 83}, {u"tilted right", 84}, {u"shaken", 85},    {u"freefall", 86},
    {u"3g motion", 87},   {u"6g motion", 88},    {u"8g motion", 89},
};
constexpr int32_t kGestureCount = static_cast<int32_t>(std::size(kGestures));

}  // namespace

CdgIGesture::CdgIGesture(CsoObject* object, CWrenDoc* document) : CdgPObject(object, document) {
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTitle(); }, kCdgIdNameEdit);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnGesture(); }, kIdGesture);
}

// Also takes the -1 a combo box gives for no selection, and answers it with -1.
int32_t CdgIGesture::KindAt(int32_t position) {
  return position >= 0 && position < kGestureCount ? kGestures[position].kind : -1;
}

int32_t CdgIGesture::PositionOf(int32_t kind) {
  for (int32_t i = 0; i < kGestureCount; ++i)
    if (kGestures[i].kind == kind) return i;
  // Passed to SetSelection while loading, -1 clears the selection, as happens for kind 0 when
  // there is no gesture.
  return -1;
}

bool CdgIGesture::Open() {
  CdgLoadObjectTemplates();
  return Create(kTemplate);
}

CsdGesture* CdgIGesture::Gesture() const { return dynamic_cast<CsdGesture*>(GetObject()); }

bool CdgIGesture::OnInitDialog() {
  // The caption and the arrangement are made on the first call alone; later calls go straight to
  // the base class.
  if (IsInitialised()) return CdgPObject::OnInitDialog();
  CdgSetKindCaption(*this, Gesture());
  Arrange();
  return CdgPObject::OnInitDialog();
}

void CdgIGesture::Arrange() {
  CsdGesture* gesture = Gesture();
  CdgArrangeNameRow(*this, gesture != nullptr, CdgRunModeOf(gesture));
  if (gesture) {
    // Both windows are used without a test, so the template has to contain them.
    FindWindow(kIdGesture)->Show();
    FindWindow("gesture_label")->Show();
  }
  CdgFitToShown(*this);
}

bool CdgIGesture::DoDataExchange(bool save) {
  CsdGesture* gesture = Gesture();
  if (!save) {
    m_title = gesture ? gesture->GetTitle() : CxxTString();
    m_kind = gesture ? gesture->GetKind() : 0;
  }
  CdgExchangeTitle(save, *this, m_title);
  auto* list = wxDynamicCast(FindWindow(kIdGesture), wxComboBox);
  if (!save && list) list->SetSelection(PositionOf(m_kind));
  return true;
}

void CdgIGesture::OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) {
  if (IsShown() && CdgHintRearranges(hint)) Arrange();
  CdgPObject::OnDocumentUpdate(sender, hint, hintObject);
}

void CdgIGesture::OnTitle() {
  if (CdgRunModeOf(GetObject()) != 0 || !TransferDataFromWindow()) return;
  CdgApplyTitle(*this, GetObject(), m_title);
}

void CdgIGesture::OnGesture() {
  CsdGesture* gesture = Gesture();
  if (!gesture || CdgRunModeOf(gesture) != 0 || !TransferDataFromWindow()) return;
  auto* list = wxDynamicCast(FindWindow(kIdGesture), wxComboBox);
  const int32_t kind = KindAt(list ? list->GetSelection() : -1);
  // No selection, or no combo box, leaves the gesture as it is.
  if (kind < 0) return;
  // The kind has to be set before the module texts and the window are refreshed, since both are
  // rebuilt from the device.
  gesture->SetKind(kind);
  gesture->SetChanged();
  if (CscSystem* system = gesture->GetOwner()) system->GetEntity().RefreshModuleTexts(gesture, 1);
  SetChanged();
  Reload(kReloadAll);
}

/*
 * Shows one check box for each component flag in a table and keeps the boxes and a working copy of
 * the options in step. Every exchange first hides the boxes of components that cannot be created,
 * then copies the flags in the direction asked for. The level buttons go through the same exchange
 * in both directions, with a preset applied in between. The caller fills the options before
 * showing the dialog and reads them after a transfer from the window.
 */
#include "dialogs/object/toolbars_dialog.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>

#include "dialogs/object/object_templates.h"
#include "editing/choice/creation_tables.h"
#include "uikit/dialog/item_place.h"

// The codes do not rise with the ids: box 1686 has code 34, 1687 has 13 and 1688 has 33. One must
// be looked up from the other, not calculated.
const CdgComponentBox CdgToolbars::kBoxes[48] = {
    {1654, 1},  {1656, 2},  {1657, 3},  {1658, 4},  {1659, 5},  {1660, 6},  {1661, 7},
    {1662, 8},  {1663, 9},  {1664, 10}, {1665, 11}, {1666, 12}, {1667, 14}, {1668, 15},
    {1669, 16}, {1670, 17}, {1671, 18}, {1672, 19}, {1673, 20}, {1674, 21}, {1675, 22},
    {1676, 23}, {1677, 24}, {1678, 25}, {1679, 26}, {1680, 27}, {1681, 28}, {1682, 29},
    {1683, 30}, {1684, 31}, {1685, 32}, {1686, 34}, {1687, 13}, {1688, 33}, {1689, 45},
    {1690, 64}, {1691, 54}, {1692, 55}, {1693, 56}, {1694, 57}, {1695, 58}, {1696, 59},
    {1697, 60}, {1698, 61}, {1699, 62}, {1700, 63}, {1701, 66}, {1702, 67},
};

int CdgToolbars::BoxOf(int32_t code) {
  for (const CdgComponentBox& box : kBoxes)
    if (box.code == code) return box.id;
  return -1;
}

CdgToolbars::CdgToolbars(wxWindow* parent) {
  CdgLoadObjectTemplates();
  m_loaded = LoadTemplate(parent, wxString::Format("%u", kTemplate));
  if (!m_loaded) return;
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplyLevel(&CcdOptionData::SetPreset1); }, kIdAdvanced);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplyLevel(&CcdOptionData::SetPreset2); },
       kIdIntermediate);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplyLevel(&CcdOptionData::SetPreset3); }, kIdJunior);
}

bool CdgToolbars::DoDataExchangeEx(bool save) {
  // A component the creation tool bars cannot make is not offered; its box leaves its
  // group's grid, so that the offered ones stand together.
  bool moved = false;
  // A box hidden by an earlier exchange is skipped, so the dialog is laid out again only when
  // another box has left its grid.
  for (int32_t code = 1; code < CcdOptionData::kFlagCount; ++code) {
    if (FlowIsKnownKey(code)) continue;
    wxWindow* box = CaaFindItem(this, BoxOf(code));
    if (!box || !box->IsShown()) continue;
    box->Disable();
    box->Hide();
    if (wxSizer* grid = box->GetContainingSizer(); grid && grid->Detach(box)) moved = true;
  }
  if (moved) {
    // The template's size was taken with every box; the dialog shrinks to the offered ones.
    SetMinSize(wxDefaultSize);
    if (wxSizer* sizer = GetSizer()) sizer->SetSizeHints(this);
    Layout();
  }
  // Hidden boxes take part too, so the flag of a component that is not offered goes into its box
  // and comes back unchanged.
  for (const CdgComponentBox& row : kBoxes) {
    auto* box = dynamic_cast<wxCheckBox*>(CaaFindItem(this, row.id));
    if (!box) continue;
    if (save)
      m_options.SetFlag(row.code, box->GetValue() ? 1 : 0);
    else
      box->SetValue(m_options.GetFlag(row.code) != 0);
  }
  return true;
}

// The boxes are read first, and if that fails the preset is not applied; then the preset changes
// the record and the boxes are refilled from it.
void CdgToolbars::ApplyLevel(void (CcdOptionData::*preset)()) {
  if (!TransferDataFromWindow()) return;
  (m_options.*preset)();
  TransferDataToWindow();
}

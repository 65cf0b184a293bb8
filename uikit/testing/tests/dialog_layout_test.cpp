// The layout check on small dialogs made for it: one with every fault it looks for, one with
// a control squeezed below its least size, one laid out as a dialog should be, one whose
// button fits only at the desktop's font, one too large for a small screen, and one from a
// template whose drawn picture was squeezed below the template's size.
#include "uikit/testing/dialog_layout.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>
#include <wx/sstream.h>

#include <algorithm>

#include "uikit/testing/window_test.h"

namespace korvane::testing {
namespace {

// Shown at a place of its own, destroyed with the test.
class Fixture : public wxDialog {
 public:
  explicit Fixture(const char* title) : wxDialog(nullptr, wxID_ANY, title, wxPoint(60, 60)) {}
  bool Open() {
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    return ShowAndWait(this) && WaitUntilSettled(this);
  }
};

bool Says(const std::vector<std::string>& faults, const std::string& a, const std::string& b = "") {
  return std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
    return f.find(a) != std::string::npos && (b.empty() || f.find(b) != std::string::npos);
  });
}

std::string All(const std::vector<std::string>& faults) {
  std::string out;
  for (const std::string& f : faults) out += "\n  " + f;
  return out;
}

TEST(DialogLayout, NamesOverlappingClippedAndOutsideControls) {
  // Placed by hand, badly: two buttons on each other, a label in half its text's room, and
  // a label running off the window's right edge. The ids stand as a template's would.
  Fixture dialog("broken");
  dialog.SetClientSize(300, 200);
  new wxButton(&dialog, 1201, "OK", wxPoint(10, 10), wxSize(90, 34), 0, wxDefaultValidator, "1201");
  new wxButton(&dialog, 1202, "Cancel", wxPoint(60, 20), wxSize(90, 34), 0, wxDefaultValidator, "1202");
  new wxStaticText(&dialog, 1203, "A label far too long for the room it was given", wxPoint(10, 80),
                   wxSize(60, 20), wxST_NO_AUTORESIZE, "1203");
  new wxStaticText(&dialog, wxID_ANY, "Out", wxPoint(250, 150), wxSize(100, 20), wxST_NO_AUTORESIZE,
                   "edge_label");
  ASSERT_TRUE(dialog.Open());

  const std::vector<std::string> faults = DialogLayoutFaults(&dialog);
  EXPECT_TRUE(Says(faults, "1201 at", "1202 at")) << All(faults);
  EXPECT_TRUE(Says(faults, "overlap")) << All(faults);
  EXPECT_TRUE(Says(faults, "1203's text", "needs")) << All(faults);
  EXPECT_TRUE(Says(faults, "edge_label", "lies outside")) << All(faults);
  EXPECT_TRUE(Says(faults, "at the desktop's font")) << All(faults);
  EXPECT_FALSE(Says(faults, "screen")) << All(faults);
  EXPECT_FALSE(DialogLayoutHolds(&dialog));

  // Two buttons the rules let stand on each other are no longer a fault; the rest still are.
  DialogLayoutRules rules;
  rules.overlaps = {{"1202", "1201"}};
  const std::vector<std::string> allowed = LayoutFaultsNow(&dialog, rules);
  EXPECT_FALSE(Says(allowed, "overlap")) << All(allowed);
  EXPECT_TRUE(Says(allowed, "1203's text")) << All(allowed);
}

TEST(DialogLayout, FindsAControlGivenLessRoomThanItNeedsAndWhatTheToolkitSaidOfIt) {
  // A check box placed in far less room than its box and label need, as a template's too
  // small size would leave it; an entry at the framework's usual height is no fault.
  Fixture dialog("squeezed");
  dialog.SetClientSize(300, 120);
  new wxCheckBox(&dialog, 1211, "Squeezed", wxPoint(10, 10), wxSize(12, 12), 0, wxDefaultValidator, "1211");
  auto* entry = new wxTextCtrl(&dialog, 1212, "", wxPoint(10, 60), wxSize(120, -1), 0, wxDefaultValidator, "1212");
  ASSERT_TRUE(dialog.Open());
  ASSERT_TRUE(entry->IsShownOnScreen());

  const std::vector<std::string> faults = LayoutFaultsNow(&dialog);
  EXPECT_TRUE(Says(faults, "1211 is given 12x12, less than")) << All(faults);
  EXPECT_FALSE(Says(faults, "1212")) << All(faults);

  // The toolkit complains as it draws the squeezed box; the check reports what it said,
  // naming the control, when the dialog opens squeezed.
  TakeToolkitSizeComplaints();
  Fixture again("squeezed again");
  again.SetClientSize(300, 120);
  new wxCheckBox(&again, 1213, "Squeezed", wxPoint(10, 10), wxSize(12, 12), 0, wxDefaultValidator, "1213");
  // (A window's only child would be stretched over all of it.)
  new wxStaticText(&again, wxID_ANY, "Label", wxPoint(10, 60));
  ASSERT_TRUE(again.Open());
  const std::vector<std::string> opened = DialogLayoutFaults(&again);
  EXPECT_TRUE(Says(opened, "while it opened, the toolkit said", "1213 is given 12x12")) << All(opened);
  EXPECT_TRUE(TakeToolkitSizeComplaints().empty()) << "the check forgets what it reported";
}

TEST(DialogLayout, PassesADialogLaidOutWithSizersAStaticBoxAndANotebook) {
  Fixture dialog("sound");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, &dialog, "&Print");
  for (const char* label : {"&Scene", "S&ystem", "&Connections"})
    box->Add(new wxRadioButton(box->GetStaticBox(), wxID_ANY, label), 0, wxALL, 6);
  sizer->Add(box, 0, wxEXPAND | wxALL, 12);
  auto* tabs = new wxNotebook(&dialog, wxID_ANY);
  auto* page = new wxPanel(tabs);
  auto* pageSizer = new wxBoxSizer(wxVERTICAL);
  pageSizer->Add(new wxStaticText(page, wxID_ANY, "A longer text that the page wraps to its width, as "
                                                  "the connection dialog's hints are wrapped."),
                 0, wxALL, 12);
  static_cast<wxStaticText*>(page->GetChildren().front())->Wrap(240);
  page->SetSizer(pageSizer);
  tabs->AddPage(page, "Page");
  sizer->Add(tabs, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
  auto* buttons = new wxStdDialogButtonSizer;
  buttons->AddButton(new wxButton(&dialog, wxID_OK));
  buttons->AddButton(new wxButton(&dialog, wxID_CANCEL));
  buttons->Realize();
  sizer->Add(buttons, 0, wxEXPAND | wxALL, 12);
  dialog.SetSizer(sizer);
  ASSERT_TRUE(dialog.Open());
  const wxSize before = dialog.GetSize();
  const wxFont font = dialog.GetFont();

  EXPECT_TRUE(DialogLayoutHolds(&dialog));
  // The check leaves the dialog as it found it.
  EXPECT_EQ(dialog.GetFont().GetFractionalPointSize(), font.GetFractionalPointSize());
  EXPECT_TRUE(WaitFor([&] { return dialog.GetSize() == before; }))
      << dialog.GetSize().x << "x" << dialog.GetSize().y;
}

TEST(DialogLayout, FindsAButtonThatFitsOnlyAtTheDesktopsFont) {
  Fixture dialog("fixed");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* button = new wxButton(&dialog, 1301, "Send firmware", wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "1301");
  // Its size fixed at what the desktop's font needs, as a template's pixel size would be.
  button->SetMinSize(button->GetBestSize());
  sizer->Add(button, 0, wxALL, 12);
  dialog.SetSizer(sizer);
  ASSERT_TRUE(dialog.Open());

  const std::vector<std::string> faults = DialogLayoutFaults(&dialog);
  EXPECT_FALSE(Says(faults, "at the desktop's font")) << All(faults);
  EXPECT_TRUE(Says(faults, "at 1.5 times the font", "1301's text \"Send firmware\" needs")) << All(faults);
}

TEST(DialogLayout, FindsADialogTooLargeForASmallScreen) {
  Fixture dialog("large");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxPanel(&dialog, wxID_ANY, wxDefaultPosition, wxSize(900, 640)), 0, wxALL, 12);
  dialog.SetSizer(sizer);
  ASSERT_TRUE(dialog.Open());
  const std::vector<std::string> faults = LayoutFaultsNow(&dialog);
  EXPECT_TRUE(Says(faults, "larger than a 1024x600 screen")) << All(faults);
  DialogLayoutRules tall;
  tall.screen = wxSize(1280, 1024);
  EXPECT_TRUE(LayoutFaultsNow(&dialog, tall).empty()) << All(LayoutFaultsNow(&dialog, tall));
}

TEST(DialogLayout, FindsAControlSmallerThanItsTemplateGivesIt) {
  // A picture the program draws (a panel, which the toolkit lets shrink to nothing) and a
  // label sized in dialog units, as the templates size them; the picture's room was taken
  // while the dialog opened.
  const char* xrc = R"(<?xml version="1.0"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="1400">
    <title>template</title>
    <object class="wxPanel" name="1401"><pos>10,10</pos><size>132,132</size></object>
    <object class="wxStaticText" name="1402"><pos>160,10</pos><size>40,-1d</size><label>Name</label></object>
  </object>
</resource>)";
  wxXmlResource::Get()->InitAllHandlers();
  wxStringInputStream input(xrc);
  ASSERT_TRUE(wxXmlResource::Get()->LoadDocument(new wxXmlDocument(input), "dialog_layout_test"));
  wxDialog dialog;
  ASSERT_TRUE(wxXmlResource::Get()->LoadDialog(&dialog, nullptr, "1400"));
  dialog.SetClientSize(400, 200);
  ASSERT_TRUE(ShowAndWait(&dialog) && WaitUntilSettled(&dialog));
  EXPECT_TRUE(LayoutFaultsNow(&dialog).empty()) << All(LayoutFaultsNow(&dialog));

  dialog.FindWindow(1401)->SetSize(132, 20);
  const std::vector<std::string> faults = LayoutFaultsNow(&dialog);
  EXPECT_TRUE(Says(faults, "1401 is 132x20, smaller than the 132x132 its template gives it")) << All(faults);
  EXPECT_FALSE(Says(faults, "1402")) << All(faults);
  dialog.Destroy();
  wxXmlResource::Get()->Unload("dialog_layout_test");
}

}  // namespace
}  // namespace korvane::testing

#include "uikit/testing/dialog_layout.h"

#include <wx/anybutton.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "uikit/testing/window_test.h"

namespace korvane::testing {
namespace {

// A control as a fault names it: its XRC name, and its id where the name is not that id.
std::string Name(wxWindow* w) {
  const std::string name = w->GetName().utf8_string();
  const int id = w->GetId();
  if (id < 0 || name == std::to_string(id)) return name;
  return name + " (" + std::to_string(id) + ")";
}

bool Known(wxWindow* w, const std::string& key) {
  return w->GetName().utf8_string() == key || std::to_string(w->GetId()) == key;
}

std::string Describe(const wxRect& r) {
  return wxString::Format("%d,%d %dx%d", r.x, r.y, r.width, r.height).utf8_string();
}

std::string OneLine(wxString text) {
  text.Replace("\n", " ");
  return text.utf8_string();
}

std::string Describe(const wxSize& s) { return wxString::Format("%dx%d", s.x, s.y).utf8_string(); }

// The controls of the window itself: child windows that are windows of their own (a popup,
// another dialog) are not part of its layout.
std::vector<wxWindow*> Controls(wxWindow* parent) {
  std::vector<wxWindow*> out;
  for (wxWindow* child : parent->GetChildren())
    if (!child->IsTopLevel()) out.push_back(child);
  return out;
}

void CollectAll(wxWindow* w, std::vector<wxWindow*>& all) {
  all.push_back(w);
  for (wxWindow* child : Controls(w)) CollectAll(child, all);
}

bool AllowedOverlap(wxWindow* a, wxWindow* b, const DialogLayoutRules& rules) {
  for (const auto& [first, second] : rules.overlaps)
    if ((Known(a, first) && Known(b, second)) || (Known(a, second) && Known(b, first))) return true;
  return false;
}

// A static box and the controls laid out inside it are one group, not an overlap.
bool BoxAndItsContent(wxWindow* a, wxWindow* b) {
  auto holds = [](wxWindow* box, wxWindow* other) {
    return dynamic_cast<wxStaticBox*>(box) != nullptr && box->GetRect().Contains(other->GetRect());
  };
  return holds(a, b) || holds(b, a);
}

// What a label's or a button's text needs, or an empty size for a control without text to fit.
wxSize TextNeeds(wxWindow* w) {
  if (auto* box = dynamic_cast<wxStaticBox*>(w)) {
    // The box's best size is its content's; its own text is the caption along its top.
    const wxSize text = box->GetTextExtent(box->GetLabelText());
    return wxSize(text.x, 0);
  }
  if (dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxAnyButton*>(w) || dynamic_cast<wxCheckBox*>(w) ||
      dynamic_cast<wxRadioButton*>(w)) {
    w->InvalidateBestSize();
    return w->GetBestSize();
  }
  return wxSize();
}

// The least size the toolkit asks of the control's widget, for the width it was given; an
// empty size for a control without a widget of its own or one not shown.
wxSize LeastSize(wxWindow* w) {
  GtkWidget* widget = w->GetHandle();
  if (!widget || !gtk_widget_get_visible(widget)) return wxSize();
  GtkAllocation given;
  gtk_widget_get_allocation(widget, &given);
  int width = 0, height = 0;
  if (gtk_widget_get_request_mode(widget) == GTK_SIZE_REQUEST_WIDTH_FOR_HEIGHT) {
    gtk_widget_get_preferred_height(widget, &height, nullptr);
    gtk_widget_get_preferred_width_for_height(widget, std::max(given.height, height), &width, nullptr);
  } else {
    gtk_widget_get_preferred_width(widget, &width, nullptr);
    gtk_widget_get_preferred_height_for_width(widget, std::max(given.width, width), &height, nullptr);
  }
  return wxSize(width, height);
}

// The toolkit's size of the control, where it lays it out and draws it.
wxSize GivenSize(wxWindow* w) {
  GtkAllocation given;
  gtk_widget_get_allocation(w->GetHandle(), &given);
  return wxSize(given.width, given.height);
}

// A fault when the toolkit gave the control less room than it needs to draw itself.
std::optional<std::string> BelowLeastSize(wxWindow* w) {
  const wxSize least = LeastSize(w);
  if (least == wxSize()) return std::nullopt;
  const wxSize given = GivenSize(w);
  // The toolkit's entries draw their line of text whole at the framework's height for them,
  // below the theme's; only their width (a spin's arrows beside its text) can be short.
  const bool entry = GTK_IS_ENTRY(w->GetHandle());
  if (given.x >= least.x && (entry || given.y >= least.y)) return std::nullopt;
  return Name(w) + " is given " + Describe(given) + ", less than the " + Describe(least) +
         " it needs";
}

// The faults among the visible controls of `parent`, and below them.
void CheckChildren(wxWindow* parent, wxSize area, const DialogLayoutRules& rules,
                   std::vector<std::string>& faults) {
  std::vector<wxWindow*> shown;
  for (wxWindow* child : Controls(parent))
    if (child->IsShown()) shown.push_back(child);
  if (auto* book = dynamic_cast<wxBookCtrlBase*>(parent)) {
    // The book places its page where its tabs leave room, in the toolkit's coordinates: the
    // page only has to be no larger than the book.
    for (wxWindow* page : shown) {
      if (page->GetSize().x > book->GetSize().x || page->GetSize().y > book->GetSize().y)
        faults.push_back(Name(page) + " is " + Describe(page->GetSize()) + ", larger than " + Name(book) +
                         " (" + Describe(book->GetSize()) + ")");
      CheckChildren(page, page->GetClientSize(), rules, faults);
    }
    return;
  }
  const wxRect inside(area);
  for (wxWindow* child : shown) {
    const wxRect r = child->GetRect();
    if (!inside.Contains(r))
      faults.push_back(Name(child) + " at " + Describe(r) + " lies outside " + Name(parent) + " (" +
                       Describe(area) + ")");
    if (std::optional<std::string> squeezed = BelowLeastSize(child)) faults.push_back(*squeezed);
    const wxSize needs = TextNeeds(child);
    if (needs.x > r.width || needs.y > r.height)
      faults.push_back(Name(child) + "'s text \"" + OneLine(child->GetLabel()) + "\" needs " +
                       Describe(needs) + " and has " + Describe(r.GetSize()));
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      wxWindow* a = shown[i];
      wxWindow* b = shown[j];
      if (!a->GetRect().Intersects(b->GetRect()) || BoxAndItsContent(a, b) || AllowedOverlap(a, b, rules))
        continue;
      faults.push_back(Name(a) + " at " + Describe(a->GetRect()) + " and " + Name(b) + " at " +
                       Describe(b->GetRect()) + " overlap");
    }
  for (wxWindow* child : shown) {
    wxSize own = child->GetClientSize();
    if (auto* box = dynamic_cast<wxStaticBox*>(child)) {
      // The controls a box holds stand inside its frame, below its caption.
      int top = 0, other = 0;
      box->GetBordersForSizer(&top, &other);
      own = box->GetSize() - wxSize(2 * other, top + other);
    }
    CheckChildren(child, own, rules, faults);
  }
}

// A size of a template, "132,132" in pixels or "64,-1d" in dialog units of the control's
// parent; a side the template leaves free stays -1.
wxSize TemplatePixels(const wxString& text, wxWindow* parent) {
  wxString numbers = text;
  const bool dialogUnits = numbers.EndsWith("d") || numbers.EndsWith("D");
  if (dialogUnits) numbers.RemoveLast();
  long x = -1, y = -1;
  if (!numbers.BeforeFirst(',').ToLong(&x) || !numbers.AfterFirst(',').ToLong(&y)) return wxSize(-1, -1);
  if (!dialogUnits) return wxSize(int(x), int(y));
  const wxSize pixels = parent->ConvertDialogToPixels(wxSize(int(std::max(x, 0L)), int(std::max(y, 0L))));
  return wxSize(x < 0 ? -1 : pixels.x, y < 0 ? -1 : pixels.y);
}

// A control the layout gave less than the size its template asks for: a picture drawn by
// the program (an editor's grid) has no least size the toolkit knows of, and a squeeze
// while the dialog opens may leave it a strip.
void CheckTemplateSizes(wxTopLevelWindow* top, std::vector<std::string>& faults) {
  wxXmlResource* resources = wxXmlResource::Get();
  const wxXmlNode* root = resources ? resources->GetResourceNode(top->GetName()) : nullptr;
  if (!root) return;
  std::vector<wxWindow*> all;
  CollectAll(top, all);
  std::function<void(const wxXmlNode*)> walk = [&](const wxXmlNode* node) {
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
      if (child->GetType() != wxXML_ELEMENT_NODE) continue;
      const wxString name = child->GetAttribute("name");
      if (child->GetName() == "object" && !name.empty()) {
        wxString size;
        for (const wxXmlNode* p = child->GetChildren(); p; p = p->GetNext())
          if (p->GetType() == wxXML_ELEMENT_NODE && p->GetName() == "size") size = p->GetNodeContent();
        std::vector<wxWindow*> named;
        for (wxWindow* w : all)
          if (w != top && Known(w, name.utf8_string())) named.push_back(w);
        // A name several controls answer to (a template's unnamed labels) says nothing.
        if (!size.empty() && named.size() == 1 && named[0]->IsShownOnScreen()) {
          wxWindow* w = named[0];
          const wxSize wanted = TemplatePixels(size, w->GetParent());
          const wxSize has = w->GetSize();
          if ((wanted.x > 0 && has.x < wanted.x) || (wanted.y > 0 && has.y < wanted.y))
            faults.push_back(Name(w) + " is " + Describe(has) + ", smaller than the " + Describe(wanted) +
                             " its template gives it");
        }
      }
      walk(child);
    }
  };
  walk(root);
}

void AddAll(std::vector<std::string>& to, const std::vector<std::string>& faults, const std::string& at) {
  for (const std::string& fault : faults) to.push_back(at + ": " + fault);
}

// Waits until the toolkit has drawn the window's next frame, styling and laying out its
// controls on the way.
void AwaitToolkitFrame(wxTopLevelWindow* top) {
  GdkWindow* window = top->GetHandle() ? gtk_widget_get_window(top->GetHandle()) : nullptr;
  GdkFrameClock* clock = window ? gdk_window_get_frame_clock(window) : nullptr;
  if (clock == nullptr) return;
  const gint64 start = gdk_frame_clock_get_frame_counter(clock);
  gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_LAYOUT);
  WaitFor([&] { return gdk_frame_clock_get_frame_counter(clock) > start; });
}

// The window's fonts made larger and its layout done again, for as long as this lives.
class LargerFont {
 public:
  LargerFont(wxTopLevelWindow* top, double factor) : top_(top), size_(top->GetSize()) {
    std::vector<wxWindow*> all;
    CollectAll(top, all);
    for (wxWindow* w : all) saved_.push_back({w, w->GetFont(), w->GetLabel(), w->GetSize().x});
    for (const Saved& s : saved_) {
      wxFont larger = s.font;
      larger.SetFractionalPointSize(s.font.GetFractionalPointSize() * factor);
      s.window->SetFont(larger);
    }
    // A label the dialog wraps (one with line breaks, or one given a width of its own) is
    // wrapped again at its width, as the dialog would wrap it when opened at this font; a
    // blank line between paragraphs stays.
    for (const Saved& s : saved_)
      if (auto* label = dynamic_cast<wxStaticText*>(s.window))
        if (s.label.Contains("\n") || label->GetMinSize().x > 0) {
          wxString joined = s.label;
          joined.Replace("\n\n", "\r");
          joined.Replace("\n", " ");
          joined.Replace("\r", "\n\n");
          label->SetLabel(joined);
          label->Wrap(s.width);
        }
    Relayout(std::nullopt);
  }
  ~LargerFont() {
    for (const Saved& s : saved_) {
      s.window->SetFont(s.font);
      if (dynamic_cast<wxStaticText*>(s.window)) s.window->SetLabel(s.label);
    }
    Relayout(size_);
  }
  LargerFont(const LargerFont&) = delete;
  LargerFont& operator=(const LargerFont&) = delete;

 private:
  struct Saved {
    wxWindow* window;
    wxFont font;
    wxString label;
    int width;
  };
  void Invalidate() {
    for (const Saved& s : saved_) s.window->InvalidateBestSize();
  }
  std::vector<wxRect> Rects() const {
    std::vector<wxRect> rects;
    for (const Saved& s : saved_) rects.push_back(s.window->GetRect());
    return rects;
  }
  // Lays the window out at `size` (grown to fit when none), round after round until one
  // moves nothing: the toolkit restyles a control for its new font only as it draws its
  // next frame, and only then tells its new size. A window without a sizer places its
  // controls itself as it is sized.
  void Relayout(std::optional<wxSize> size) {
    std::vector<wxRect> last = Rects();
    for (int round = 0; round < 6; ++round) {
      Invalidate();
      if (top_->GetSizer()) {
        wxSize target = size ? *size : top_->GetSize();
        if (!size) target.IncTo(top_->GetBestSize());
        top_->SetSize(target);
        top_->Layout();
      }
      WaitUntilSettled(top_);
      AwaitToolkitFrame(top_);
      const std::vector<wxRect> now = Rects();
      if (round > 0 && now == last) break;
      last = now;
    }
  }

  wxTopLevelWindow* top_;
  wxSize size_;
  std::vector<Saved> saved_;
};

std::vector<std::string> g_complaints;

// The toolkit's words for a widget given less room than it asks.
bool SizeComplaint(const char* message) {
  static const char* const kWords[] = {
      "gtk_box_gadget_distribute", "Negative content", "for_size smaller than min-size",
      "attempt to allocate widget with", "assertion 'height >= 0'", "assertion 'width >= 0'",
  };
  for (const char* words : kWords)
    if (std::strstr(message, words)) return true;
  return false;
}

// Every visible control of the open windows the toolkit has given less room than it needs.
void CollectSqueezed(std::vector<std::string>& squeezed) {
  for (wxWindow* top : wxTopLevelWindows) {
    std::vector<wxWindow*> all;
    CollectAll(top, all);
    for (wxWindow* w : all)
      if (w != top && w->IsShown())
        if (std::optional<std::string> fault = BelowLeastSize(w))
          squeezed.push_back(Name(top) + " \"" + OneLine(top->GetLabel()) + "\" (" +
                             Describe(GivenSize(top)) + "): " + *fault);
  }
}

// Every message of the program passes here (the toolkit writes its own as structured
// fields, past any handler of a domain).
GLogWriterOutput OnLog(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  static bool inside = false;
  const char* domain = nullptr;
  const char* message = nullptr;
  for (gsize i = 0; i < count; ++i) {
    if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) domain = static_cast<const char*>(fields[i].value);
    if (std::strcmp(fields[i].key, "MESSAGE") == 0 && fields[i].length < 0)
      message = static_cast<const char*>(fields[i].value);
  }
  if (domain && std::strcmp(domain, "Gtk") == 0 && message && SizeComplaint(message) && !inside) {
    inside = true;
    std::string complaint = message;
    std::vector<std::string> squeezed;
    CollectSqueezed(squeezed);
    for (const std::string& s : squeezed) complaint += "\n    " + s;
    g_complaints.push_back(complaint);
    inside = false;
  }
  return g_log_writer_default(level, fields, count, data);
}

// Each test hears only the complaints made while it runs.
class ForgetComplaintsOfEarlierTests : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { g_complaints.clear(); }
};

}  // namespace

void WatchToolkitSizeComplaints() {
  static const bool watching = [] {
    g_log_set_writer_func(OnLog, nullptr, nullptr);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetComplaintsOfEarlierTests);
    return true;
  }();
  (void)watching;
}

std::vector<std::string> TakeToolkitSizeComplaints() {
  std::vector<std::string> taken;
  taken.swap(g_complaints);
  return taken;
}

namespace {

// The template's sizes hold at the font the dialog was made with, the desktop's.
std::vector<std::string> FaultsNow(wxTopLevelWindow* top, const DialogLayoutRules& rules,
                                   bool templateSizes) {
  std::vector<std::string> faults;
  if (!top->IsShown()) return {Name(top) + " is not shown"};
  CheckChildren(top, top->GetClientSize(), rules, faults);
  if (templateSizes) CheckTemplateSizes(top, faults);
  const wxSize whole = top->GetSize();
  if (whole.x > rules.screen.x || whole.y > rules.screen.y)
    faults.push_back(Name(top) + " is " + Describe(whole) + ", larger than a " + Describe(rules.screen) +
                     " screen");
  return faults;
}

}  // namespace

std::vector<std::string> LayoutFaultsNow(wxTopLevelWindow* top, const DialogLayoutRules& rules) {
  return FaultsNow(top, rules, true);
}

std::vector<std::string> DialogLayoutFaults(wxTopLevelWindow* top, const DialogLayoutRules& rules) {
  std::vector<std::string> faults;
  WaitUntilSettled(top);
  // What the window's arranging posted has run too.
  WaitUntilHandled();
  AddAll(faults, TakeToolkitSizeComplaints(), "while it opened, the toolkit said");
  AddAll(faults, LayoutFaultsNow(top, rules), "at the desktop's font");
  if (!top->IsShown()) return faults;
  {
    // The toolkit draws a frame of controls in their new fonts at their old sizes before
    // the layout can follow; what it says of that is this check's doing, not the dialog's.
    // The controls' sizes once laid out at the larger font are checked.
    LargerFont larger(top, rules.largerFont);
    TakeToolkitSizeComplaints();
    AddAll(faults, FaultsNow(top, rules, false),
           wxString::Format("at %g times the font", rules.largerFont).utf8_string());
    if (rules.atLargerFont) rules.atLargerFont(*top);
  }
  TakeToolkitSizeComplaints();
  return faults;
}

::testing::AssertionResult DialogLayoutHolds(wxTopLevelWindow* top, const DialogLayoutRules& rules) {
  const std::vector<std::string> faults = DialogLayoutFaults(top, rules);
  if (faults.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult result = ::testing::AssertionFailure();
  result << "the layout of " << Name(top) << " has " << faults.size() << " fault"
         << (faults.size() == 1 ? "" : "s") << ":";
  for (const std::string& fault : faults) result << "\n  " << fault;
  return result;
}

}  // namespace korvane::testing

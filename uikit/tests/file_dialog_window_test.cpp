// The file dialog on the screen: the toolkit's chooser gets the filter list's types, a type
// change and OK keep the save name's extension in step, driven by real keys.
#include "uikit/dialog/file_dialog.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/filedlg.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/routines/native_path.h"
#include "uikit/app/app_base.h"
#include "uikit/testing/window_test.h"

using namespace korvane::testing;

namespace {

// Runs the file dialog modally and works its GTK chooser from inside. DoModal blocks, so each test
// first builds a list of steps that a timer carries out one after another: wait for the chooser,
// read or change its filters and name, then press a key that ends the dialog. The steps leave what
// they saw in the test's local variables, which are checked once DoModal has returned. The order
// of the types here matters, because the tests pick them by index: 0 bitmap, 1 drawing, 2 all
// files.
const char16_t kFilter[] = u"Bitmap (*.bmp)|*.bmp|Drawing (*.aff)|*.aff|All Files (*.*)|*.*||";

struct TempFolder {
  TempFolder() {
    // mkdtemp writes the folder's final name over the six X characters, so it needs a buffer it
    // may change.
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-file-XXXXXX").string();
    native = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    // With an error code to fill in, remove_all reports a failed deletion there and does not throw
    // from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(native, ignored);
  }
  // Gives a path in the form that the dialog takes and returns, so it serves both as the starting
  // name and as the expected result.
  std::u16string System(const std::string& name) const {
    return AaSystemPath((std::filesystem::path(native) / name).string());
  }
  std::string native;
};

GtkFileChooser* Chooser(CxdFile& file) {
  return GTK_FILE_CHOOSER(static_cast<GtkWidget*>(file.GetDialog().GetHandle()));
}

bool ChooserShown(CxdFile& file) {
  GtkWidget* widget = static_cast<GtkWidget*>(file.GetDialog().GetHandle());
  // The handle may still be null, hence the first test. Being mapped is not enough, since keys go
  // to the active window.
  return widget && gtk_widget_get_mapped(widget) && gtk_window_is_active(GTK_WINDOW(widget));
}

std::vector<GtkFileFilter*> Filters(CxdFile& file) {
  std::vector<GtkFileFilter*> filters;
  GSList* list = gtk_file_chooser_list_filters(Chooser(file));
  for (GSList* item = list; item; item = item->next)
    filters.push_back(GTK_FILE_FILTER(item->data));
  // The caller owns the list but not the filters in it, so only the list's nodes are freed. The
  // returned pointers belong to the chooser and are good only while it keeps them.
  g_slist_free(list);
  return filters;
}

bool Accepts(GtkFileFilter* filter, const char* name) {
  GtkFileFilterInfo info{};
  // `contains` tells GTK which fields are filled in; a pattern filter matches against the display
  // name.
  info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
  info.display_name = name;
  info.filename = name;
  return gtk_file_filter_filter(filter, &info);
}

// What the screen shows of the chooser's window, which the toolkit's window object does not
// know the size of.
wxImage ChooserScreenshot(CxdFile& file) {
  GdkWindow* window = gtk_widget_get_window(static_cast<GtkWidget*>(file.GetDialog().GetHandle()));
  // There is no GDK window until the widget is realized; the caller then gets an invalid image.
  if (!window) return wxImage();
  GdkRectangle r{};
  gdk_window_get_frame_extents(window, &r);
  wxBitmap bitmap(r.width, r.height);
  wxMemoryDC memory(bitmap);
  wxScreenDC screen;
  memory.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
  // The bitmap is released from the memory DC before it is converted.
  memory.SelectObject(wxNullBitmap);
  return bitmap.ConvertToImage();
}

std::string CurrentName(CxdFile& file) {
  gchar* name = gtk_file_chooser_get_current_name(Chooser(file));
  std::string text = name ? name : "";
  // GTK hands over a copy of the name, which has to be freed; g_free accepts null.
  g_free(name);
  return text;
}

// Runs the steps in turn from inside the dialog's modal loop, each until it answers true;
// no nested loop may run there.
class Steps : public wxTimer {
 public:
  explicit Steps(std::vector<std::function<bool()>> steps) : m_steps(std::move(steps)) {
    Start(50);
  }
  void Notify() override {
    // Runs at most one step per tick. A step that answers false is tried again 50 ms later, and
    // after the last one the ticks do nothing.
    if (m_next < m_steps.size() && m_steps[m_next]()) ++m_next;
  }
  bool Finished() const { return m_next == m_steps.size(); }

 private:
  std::vector<std::function<bool()>> m_steps;
  size_t m_next = 0;
};

TEST(FileDialog, TheChooserGetsEveryTypeAllFilesMatchesEveryNameAndEscapeCancels) {
  TestMainWindow main;
  CxdFile file(true, u"", u"", CxdFile::kFileMustExist, kFilter, main.frame);
  // Index 1 picks the second type and the answer is 2, while the chooser's own filters, counted
  // from zero, should later show 1 as the current one.
  EXPECT_EQ(file.SetFilterIndex(1), 2);
  EXPECT_EQ(file.GetDefaultExtension(), u"aff");
  std::vector<std::string> names;
  int chosen = -1;
  bool allMatchesPlainNames = false, drawingTakesOnlyItsOwn = false;
  Steps steps({[&] {
                 if (!ChooserShown(file)) return false;
                 const std::vector<GtkFileFilter*> filters = Filters(file);
                 for (GtkFileFilter* f : filters) names.push_back(gtk_file_filter_get_name(f));
                 GtkFileFilter* current = gtk_file_chooser_get_filter(Chooser(file));
                 for (size_t i = 0; i < filters.size(); ++i)
                   if (filters[i] == current) chosen = static_cast<int>(i);
                 // With a wrong number of filters the indexing is skipped and the step still
                 // finishes, so Escape can end the dialog and the flags left at false fail the
                 // test.
                 if (filters.size() == 3) {
                   allMatchesPlainNames = Accepts(filters[2], "README") && Accepts(filters[2], "a.bmp");
                   drawingTakesOnlyItsOwn = Accepts(filters[1], "plan.aff") &&
                                            !Accepts(filters[1], "plan.bmp") &&
                                            !Accepts(filters[1], "README");
                 }
                 SaveScreenshot(ChooserScreenshot(file), "file_dialog_open");
                 return true;
               },
               [&] {
                 PressKey(WXK_ESCAPE);
                 return true;
               }});
  EXPECT_EQ(file.DoModal(), IDCANCEL);
  EXPECT_TRUE(steps.Finished());
  EXPECT_EQ(names, (std::vector<std::string>{"Bitmap (*.bmp)", "Drawing (*.aff)",
                                             "All Files (*.*)"}));
  EXPECT_EQ(chosen, 1);
  EXPECT_TRUE(allMatchesPlainNames) << "\"*.*\" matches names without a point too";
  EXPECT_TRUE(drawingTakesOnlyItsOwn);
  EXPECT_TRUE(main.frame->IsEnabled()) << "the modal protocol ended";
}

TEST(FileDialog, ChoosingATypeGivesTheSaveNameItsExtensionAndOKKeepsIt) {
  TestMainWindow main;
  TempFolder folder;
  // The folder is new and empty, so the overwrite prompt has no existing file to ask about.
  CxdFile file(false, u"bmp", folder.System("picture.bmp").c_str(), CxdFile::kOverwritePrompt,
               kFilter, main.frame);
  file.SetFilterIndex(0);
  std::string afterDrawing, afterAll;
  Steps steps({[&] {
                 // Waits for the starting name too, since a type change can only be judged on a
                 // name that is already there.
                 if (!ChooserShown(file) || CurrentName(file).empty()) return false;
                 const std::vector<GtkFileFilter*> filters = Filters(file);
                 if (filters.size() != 3) return true;
                 gtk_file_chooser_set_filter(Chooser(file), filters[1]);
                 // Read straight after the filter is set, so the new extension must be in place by
                 // the time that call returns.
                 afterDrawing = CurrentName(file);
                 // "*.*" names no extension: the name stays.
                 gtk_file_chooser_set_filter(Chooser(file), filters[2]);
                 afterAll = CurrentName(file);
                 // Goes back to the drawing type so that OK is pressed with a type whose extension
                 // the name already has.
                 gtk_file_chooser_set_filter(Chooser(file), filters[1]);
                 return true;
               },
               [&] {
                 PressKey(WXK_RETURN);
                 return true;
               }});
  ASSERT_EQ(file.DoModal(), IDOK);
  EXPECT_EQ(afterDrawing, "picture.aff");
  EXPECT_EQ(afterAll, "picture.aff");
  EXPECT_EQ(file.GetPathName(), folder.System("picture.aff"));
}

TEST(FileDialog, ATypedNameWithoutAListedExtensionIsRefusedAndTheDialogStays) {
  TestMainWindow main;
  TempFolder folder;
  CxdFile file(false, u"bmp", folder.System("picture.bmp").c_str(), 0, kFilter, main.frame);
  file.SetFilterIndex(0);
  std::vector<std::u16string> boxes;
  // The hook answers OK in the message box's place, so no second window waits for a click, and it
  // keeps the text for the checks below. It refers to a local vector and is removed after DoModal.
  CaaApp::Get()->SetMessageBoxHook([&](const std::u16string& text, uint32_t) {
    boxes.push_back(text);
    return IDOK;
  });
  bool shownAgain = false;
  Steps steps({[&] {
                 if (!ChooserShown(file) || CurrentName(file).empty()) return false;
                 // The name field has the keyboard: replace its text by real typing.
                 PressKey('A', wxMOD_CONTROL);
                 TypeText("notes.png");
                 return true;
               },
               [&] {
                 // Typed keys arrive through the event loop, so Enter waits until the whole name
                 // is in the field.
                 if (CurrentName(file) != "notes.png") return false;
                 PressKey(WXK_RETURN);
                 return true;
               },
               [&] { return !boxes.empty(); },
               [&] {
                 // After the refusal the chooser must be mapped and active again before its name
                 // is read and Escape is sent.
                 if (!ChooserShown(file)) return false;
                 shownAgain = CurrentName(file) == "notes.png";
                 PressKey(WXK_ESCAPE);
                 return true;
               }});
  EXPECT_EQ(file.DoModal(), IDCANCEL);
  CaaApp::Get()->SetMessageBoxHook({});
  ASSERT_EQ(boxes.size(), 1u);
  // Nine characters of name and a line break: the message opens with the name that was refused.
  EXPECT_EQ(boxes[0].substr(0, 10), u"notes.png\n");
  EXPECT_NE(boxes[0].find(u"extension is not valid"), std::u16string::npos);
  EXPECT_TRUE(shownAgain) << "the dialog came back with the typed name";
  EXPECT_TRUE(file.GetPathName().empty());
}

}  // namespace

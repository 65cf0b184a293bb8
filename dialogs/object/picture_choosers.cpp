/*
 * Runs the modal dialogs that pick a single picture, a set of design and run pictures, or a
 * background, and holds the exchange helpers they share. Each static entry point builds a dialog,
 * loads the caller's values into it, runs it, and writes the results back only when DoModal
 * returns 1. The picture controls are created in the constructors, but take their places in the
 * window in OnInitDialog, so the destructors must deal with controls that were never attached. The
 * background list reads its entries from a text file and makes its thumbnails when a row is first
 * measured or drawn.
 */
#include "dialogs/object/picture_choosers.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "base/routines/native_path.h"
#include "base/routines/program_paths.h"
#include "dialogs/object/dialog_exchange.h"
#include "dialogs/object/object_templates.h"
#include "drawing/visuals/visual_media.h"
#include "media/items/media.h"
#include "media/items/media_manager.h"
#include "media/picture/thumbnail_renderer.h"
#include "platform/gdi/gdi.h"
#include "uikit/button/button_window.h"
#include "uikit/media/media_button.h"
#include "uikit/media/media_draw.h"
#include "uikit/media/media_list_box.h"

namespace {

// The picture ids serve both CdgCImage and CdgCBack, so a change here must suit both templates.
enum : int {
  kIdPicture = 1258,
  kIdPictureBrowse = 1259,
  kIdPictureSave = 1260,
  kIdPictureRemove = 1261,
  kIdBackList = 1262,
  kIdKind = 1734,
  kIdSizeToFit = 1925,
  kIdDesign = 1264,
  kIdDesignSet = 1265,
  kIdDesignSave = 1266,
  kIdDesignRemove = 1267,
  kIdRunSet = 1268,
  kIdRunSave = 1269,
  kIdRunRemove = 1270,
  kIdRunInsert = 1271,
  kIdRunAdd = 1273,
  kIdRunList = 1276,
  kIdDuration = 1277,
  kIdDesignGroup = 1278,
  kIdRunGroup = 1279,
  kIdStart = 1287,
  kIdStartSet = 1288,
  kIdDesignOnly = 1294,
};

// The radio groups of "Pictures" in the order of their numbers.
constexpr int kAnimationIds[] = {1282, 1281, 1272};
// A position in these arrays is the value that CdgRadioGroup exchanges: button 1289 stands for 1,
// so reordering them would change the meaning of stored values.
constexpr int kSequenceIds[] = {1286, 1289, 1290};
// The thumbnails are as wide as the list and keep the backgrounds' shape.
constexpr int kThumbShapeWidth = 240;
// Only the ratio counts: a width of 120 gives 120 * 140 / 240 = 70.
constexpr int kThumbShapeHeight = 140;

// Ids in the order Attach takes them: the picture itself, browse, remove, save. The last place has
// no control in these dialogs and holds -1.
const int32_t kPictureCompanions[CaaMediaSlot::kCompanionCount] = {
    kIdPicture, kIdPictureBrowse, kIdPictureRemove, kIdPictureSave, -1};

void BindButton(wxWindow* dialog, int id, std::function<void()> action) {
  dialog->Bind(wxEVT_BUTTON, [action](wxCommandEvent&) { action(); }, id);
}

// The group boxes of a template have no ids of their own: each takes its id by its first title.
void NameGroupBox(wxWindow* dialog, const wxString& title, int id) {
  for (wxWindow* child : dialog->GetChildren())
    if (auto* box = wxDynamicCast(child, wxStaticBox); box && box->GetLabel() == title) {
      box->SetId(id);
      return;
    }
}

}  // namespace

// The value is a position in ids, not a control id. Saving with no button set gives -1, and
// loading a value outside the range leaves the buttons as they are, so -1 can pass through without
// selecting anything.
void CdgRadioGroup(bool save, wxWindow* dialog, const int* ids, int count, int32_t& value) {
  if (save) {
    value = -1;
    for (int i = 0; i < count; ++i)
      if (auto* b = wxDynamicCast(dialog->FindWindow(ids[i]), wxRadioButton); b && b->GetValue()) value = i;
    return;
  }
  if (value >= 0 && value < count)
    if (auto* b = wxDynamicCast(dialog->FindWindow(ids[value]), wxRadioButton)) b->SetValue(true);
}

// A missing box leaves the value untouched.
void CdgCheckBox(bool save, wxWindow* dialog, int id, int32_t& value) {
  auto* box = wxDynamicCast(dialog->FindWindow(id), wxCheckBox);
  if (!box) return;
  if (save)
    value = box->GetValue() ? 1 : 0;
  else
    box->SetValue(value != 0);
}

// A control with a parent is deleted by that window, and deleting it here too would free it twice.
// One that never got a parent, as when the dialog was not initialised, has no other owner. Null is
// accepted.
void CdgDeleteUnattached(wxWindow* control) {
  if (control && !control->GetParent()) delete control;
}

// --- CdgCImage ---------------------------------------------------------------------------

CdgCImage::CdgCImage(wxWindow* parent) : m_picture(new CaaMediaButton) {
  // The templates must be registered before LoadTemplate looks one up.
  CdgLoadObjectTemplates();
  LoadTemplate(parent, kTemplate);
  m_picture->SetAllowed(true, false);
  BindButton(this, kIdPictureBrowse, [this] {
    if (m_picture->Browse()) TransferDataToWindow();
  });
  BindButton(this, kIdPictureRemove, [this] { m_picture->ClearMedia(); });
  BindButton(this, kIdPictureSave, [this] { m_picture->SaveAs(); });
  // List entries 0, 1 and 2 stand for kinds 1, 2 and 3; an empty selection falls back to 1. This
  // handler is where the kind is stored, as DoDataExchangeEx sets the list from m_kind but does
  // not read it back.
  Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
    const int item = e.GetSelection();
    m_kind = item == 1 ? 2 : item == 2 ? 3 : 1;
  }, kIdKind);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    if (TransferDataFromWindow()) TransferDataToWindow();
  }, kIdSizeToFit);
}

CdgCImage::~CdgCImage() { CdgDeleteUnattached(m_picture); }

bool CdgCImage::OnInitDialog() {
  m_picture->Attach(this, kPictureCompanions);
  // The order of the texts is what the choice handler and DoDataExchangeEx count by, so all three
  // must change together. Clearing first keeps entries from the template or an earlier
  // initialisation from shifting the indexes.
  if (auto* kind = wxDynamicCast(FindWindow(kIdKind), wxChoice)) {
    kind->Clear();
    for (const char* text : {"Image", "Note", "Art"}) kind->Append(text);
  }
  Fit();
  return CaaDialog::OnInitDialog();
}

bool CdgCImage::DoDataExchangeEx(bool save) {
  CdgCheckBox(save, this, kIdSizeToFit, m_sizeToFit);
  if (!save)
    if (auto* kind = wxDynamicCast(FindWindow(kIdKind), wxChoice))
      kind->SetSelection(m_kind == 2 ? 1 : m_kind == 3 ? 2 : 0);
  return true;
}

// The caller's picture, kind and sizeToFit stay untouched when the dialog ends with anything but
// 1.
bool CdgCImage::Choose(CaaMediaManager* manager, CaaMedia*& picture, int32_t& kind,
                       bool& sizeToFit) {
  CdgCImage dialog(nullptr);
  dialog.Picture().Init(manager, picture);
  dialog.m_kind = kind;
  if (dialog.DoModal() != 1) return false;
  picture = dialog.Picture().GetMedia();
  kind = dialog.m_kind;
  sizeToFit = dialog.m_sizeToFit != 0;
  return true;
}

// --- CdgCMedia ---------------------------------------------------------------------------

CdgCMedia::CdgCMedia(wxWindow* parent) : m_design(new CaaMediaButton), m_run(new CaaMediaListBox) {
  CdgLoadObjectTemplates();
  LoadTemplate(parent, kTemplate);
  m_design->SetAllowed(true, false);
  m_run->SetAllowed(true, false);
  BindButton(this, kIdDesignSet, [this] { m_design->Browse(); });
  BindButton(this, kIdDesignRemove, [this] { m_design->ClearMedia(); });
  BindButton(this, kIdDesignSave, [this] { m_design->SaveAs(); });
  BindButton(this, kIdRunSet, [this] { m_run->ReplaceSelected(); });
  BindButton(this, kIdRunRemove, [this] {
    m_run->RemoveSelected();
    Reload();
  });
  BindButton(this, kIdRunSave, [this] { m_run->SaveSelectedAs(); });
  BindButton(this, kIdRunInsert, [this] { m_run->InsertAtSelection(); });
  BindButton(this, kIdRunAdd, [this] { m_run->AddFromDialog(); });
  Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) {
    // Skipping lets the list's own handling of the event go on, and the deferred call then sees
    // the selection it ends with.
    e.Skip();
    CallAfter([this] {
      m_run->UpdateButtons();
      Reload();
    });
  }, kIdRunList);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Reload(); }, kIdDesignOnly);
  BindButton(this, kIdStartSet, [this] {
    // Saving first keeps the other fields' edits through the reload below.
    if (!TransferDataFromWindow()) return;
    const int32_t selected = m_run->GetCurSel();
    const int32_t count = m_run->GetMediaCount();
    // The start counts from 1: selecting index 2 of five pictures gives 3, and no selection gives
    // 1. A selection beyond the last picture is held to the last one, so index 5 of five gives 5.
    m_start = selected < 0 ? 1 : std::min(selected, count - 1) + 1;
    TransferDataToWindow();
  });
}

CdgCMedia::~CdgCMedia() {
  CdgDeleteUnattached(m_design);
  CdgDeleteUnattached(m_run);
}

bool CdgCMedia::OnInitDialog() {
  // The boxes are found by the template's titles, which DoDataExchangeEx may later replace. They
  // need their ids first, because the exchange finds them by id.
  NameGroupBox(this, "Design / Low", kIdDesignGroup);
  NameGroupBox(this, "High", kIdRunGroup);
  const int32_t design[CaaMediaSlot::kCompanionCount] = {kIdDesign, kIdDesignSet, kIdDesignRemove,
                                                         kIdDesignSave, -1};
  m_design->Attach(this, design);
  const int32_t run[CaaMediaEntries::kCompanionCount] = {kIdRunList, kIdRunSet, kIdRunRemove,
                                                         kIdRunSave, kIdRunInsert, kIdRunAdd};
  m_run->Attach(this, run, 3);
  Fit();
  return CaaDialog::OnInitDialog();
}

// Saving and loading again brings the start into range and refreshes the group titles and the
// start button. If the save fails, the window is left as the user has it.
void CdgCMedia::Reload() {
  if (TransferDataFromWindow()) TransferDataToWindow();
}

bool CdgCMedia::DoDataExchangeEx(bool save) {
  CdgRadioGroup(save, this, kAnimationIds, static_cast<int>(std::size(kAnimationIds)), m_animationMode);
  CdgRadioGroup(save, this, kSequenceIds, static_cast<int>(std::size(kSequenceIds)), m_sequenceMode);
  // A failed exchange stops here, so the fields below keep their earlier values.
  if (!DDX_IntText(save, this, kIdStart, m_start)) return false;
  CdgCheckBox(save, this, kIdDesignOnly, m_designOnly);
  if (!DDX_Milliseconds(save, this, kIdDuration, m_duration)) return false;
  if (save) {
    // The start is held to the pictures present: 9 with four pictures gives min(8, 3) = 3 and so
    // 4. Zero, a negative start or an empty list gives 1.
    const int32_t last = std::min(m_start - 1, m_run->GetMediaCount() - 1);
    m_start = last < 0 ? 1 : last + 1;
    return true;
  }
  if (wxWindow* group = FindWindow(kIdDesignGroup))
    SetWindowTextIfChanged(group, m_designOnly ? "Design" : "Design / Low");
  if (wxWindow* group = FindWindow(kIdRunGroup))
    SetWindowTextIfChanged(group, m_designOnly ? "Run/Check/Connect" : "High");
  // Without a selected run picture there is nothing to take as the start.
  if (wxWindow* set = FindWindow(kIdStartSet)) set->Enable(m_run->GetCurSel() >= 0);
  return true;
}

// Frame 0 is the design picture and the frames after it fill the run list, so list index i is
// frame i + 1. StorePictures relies on the same shift. The start needs no conversion, since
// restFrame and m_start are both the frame number.
void CdgCMedia::LoadPictures(const CsvMedia& pictures) {
  CaaMediaManager* manager = pictures.mediaManager;
  const int32_t count = pictures.GetFrameCount();
  m_design->Init(manager, count > 0 ? pictures.GetFrame(0) : nullptr);
  m_run->SetManager(manager);
  m_run->RemoveAll();
  for (int32_t i = 1; i < count; ++i) m_run->Append(pictures.GetFrame(i));
  m_duration = static_cast<uint32_t>(std::max(pictures.shape.interval, 0));
  m_animationMode = pictures.shape.mode;
  m_sequenceMode = pictures.shape.stopMode;
  m_start = pictures.restFrame;
  m_designOnly = pictures.offShowsRest;
}

void CdgCMedia::StorePictures(CsvMedia& pictures) {
  // Read before the first write, since storing pictures may change the count that the clearing
  // loop needs.
  const int32_t before = pictures.GetFrameCount();
  const int32_t count = m_run->GetMediaCount();
  CsvSetPictureAt(pictures, 0, m_design->GetMedia());
  for (int32_t i = 0; i < count; ++i) CsvSetPictureAt(pictures, i + 1, m_run->GetMediaAt(i));
  // Clears the frames a shortened list no longer fills: with six frames before and three run
  // pictures now, frames 4 and 5 are set to null.
  for (int32_t i = count + 1; i < before; ++i) CsvSetPictureAt(pictures, i, nullptr);
  // The unsigned duration is capped so that the cast cannot turn it negative.
  pictures.shape.interval = static_cast<int32_t>(std::min<uint32_t>(m_duration, 0x7FFFFFFF));
  pictures.shape.mode = m_animationMode;
  pictures.shape.stopMode = m_sequenceMode;
  pictures.restFrame = m_start;
  pictures.offShowsRest = m_designOnly;
  pictures.iconsStale = 1;
}

// LoadPictures only reads from pictures, so a cancelled dialog leaves them as they were.
bool CdgCMedia::Edit(CsvMedia& pictures) {
  CdgCMedia dialog(nullptr);
  dialog.LoadPictures(pictures);
  if (dialog.DoModal() != 1) return false;
  dialog.StorePictures(pictures);
  return true;
}

// --- CdgCBackStdComboBox -----------------------------------------------------------------

CdgCBackStdComboBox::CdgCBackStdComboBox() = default;
CdgCBackStdComboBox::~CdgCBackStdComboBox() = default;

bool CdgCBackStdComboBox::Attach(wxWindow* dialog, int id) {
  wxWindow* item = dialog ? dialog->FindWindow(id) : nullptr;
  // The object already exists without a window; the lambda creates that window when CaaTakePlaceOf
  // calls it with a parent, id, place and size. The field is read-only, so its text comes from a
  // choice or from ClearChoice.
  return CaaTakePlaceOf(*this, item, [this](wxWindow* parent, wxWindowID wid, const wxPoint& at,
                                             const wxSize& size) {
    return Create(parent, wid, wxEmptyString, at, size, 0, nullptr, wxCB_READONLY);
  });
}

// Each line holds a name and a path parted by a comma. A name and its file are appended together
// or not at all, so that one index fits both vectors. A list file that cannot be opened adds
// nothing.
void CdgCBackStdComboBox::ReadList(const CxxFileSpec& listFile, std::vector<CxxTString>& names,
                                   CxxFileSpecVector& files) {
  std::ifstream in(AaNativePath(listFile.Path()), std::ios::binary);
  if (!in) return;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Skips a UTF-8 byte order mark, which would otherwise become part of the first name.
  size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    CxxTString line;
    line.AssignUtf8(bytes.substr(start, end - start).c_str());
    start = end + 1;
    // Takes CR LF as one line end: with CR at 10 and LF at 11, the next line starts at 12. A lone
    // CR or LF ends a line too, and blank lines drop out below for want of a path.
    if (end < bytes.size() && bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
    CxxTString name, path;
    if (!line.GetField(name, u',', 0) || !line.GetField(path, u',', 1) || path.IsEmpty()) continue;
    CxxFileSpec file;
    file.SetPath(path);
    // "\..." and "C:..." are absolute already.
    const bool absolute = path.c_str()[0] == u'\\' || (path.GetLength() > 1 && path.c_str()[1] == u':');
    if (!absolute) AaFileSpecMakeAbsolute(file);
    // Entries whose file is absent are dropped here, so the rows numbered by Fill have no gaps.
    if (file.DirectoryExists() || !file.FileExists()) continue;
    names.push_back(name);
    files.push_back(file);
  }
}

void CdgCBackStdComboBox::Fill() {
  // The list file is read again only while no entry has been found, so later calls reuse the
  // entries.
  if (m_files.empty()) {
    m_names.clear();
    CxxFileSpec list;
    list.SetPath(u"backs.txt");
    AaFileSpecMakeAbsolute(list);
    ReadList(list, m_names, m_files);
  }
  // Both caches get one slot per file before the rows are added, because Thumbnail indexes them by
  // row number.
  m_thumbnails.clear();
  m_thumbnails.resize(m_files.size());
  m_tried.assign(m_files.size(), false);
  Clear();
  for (size_t n = 0; n < m_files.size(); ++n) Append(wxString::Format("%d", static_cast<int>(n + 1)));
  ClearChoice();
}

// Drops the choice but leaves the rows and thumbnails in place.
void CdgCBackStdComboBox::ClearChoice() {
  SetSelection(wxNOT_FOUND);
  // The closed field's text without a choice (a read-only field takes it only so).
  SetText("Choose Background...");
}

// A negative index such as wxNOT_FOUND gives null, so GetSelection() can be passed straight in.
// The pointer refers into m_files and must not outlive it.
const CxxFileSpec* CdgCBackStdComboBox::FileAt(int n) const {
  return n >= 0 && n < GetPictureCount() ? &m_files[static_cast<size_t>(n)] : nullptr;
}

const CxxTString* CdgCBackStdComboBox::NameAt(int n) const {
  return n >= 0 && n < GetPictureCount() ? &m_names[static_cast<size_t>(n)] : nullptr;
}

// Makes the picture on first demand and keeps it. The width counts on that first call alone; a
// later call with another width gets the picture already made.
CaaMedia* CdgCBackStdComboBox::Thumbnail(int n, int width) const {
  if (n < 0 || n >= GetPictureCount() || width < 1) return nullptr;
  const auto i = static_cast<size_t>(n);
  if (m_tried[i]) return m_thumbnails[i].get();
  // Marked before loading, so a file that cannot be read or rendered is not tried again at every
  // measure and paint.
  m_tried[i] = true;
  std::unique_ptr<CaaMedia> loaded(CaaMedia::NewFromFile(m_files[i], true, false));
  if (!loaded) return nullptr;
  CaaMediaThumbRenderer renderer;
  CaaMedia* rendered = nullptr;
  // A width of 240 asks for a height of 140. A rendered picture goes to the cache, which then owns
  // it, and whatever a failed render leaves behind is deleted.
  if (renderer.Render(rendered, width, width * kThumbShapeHeight / kThumbShapeWidth, loaded.get()))
    m_thumbnails[i].reset(rendered);
  else
    delete rendered;
  return m_thumbnails[i].get();
}

wxCoord CdgCBackStdComboBox::OnMeasureItem(size_t item) const {
  const int width = std::max(GetClientSize().x, 1);
  CaaMedia* thumb = Thumbnail(static_cast<int>(item), width);
  CaaMediaFormat* format = thumb ? thumb->GetFormat() : nullptr;
  if (!format) return width * kThumbShapeHeight / kThumbShapeWidth;
  // The 2 makes room for the one-pixel border above and below that OnDrawItem leaves around the
  // picture.
  return format->ScaleY1(kCaaOwnerDrawDpi) + 2;
}

// Draws both the list rows and the closed field. The field never shows a thumbnail, just the
// chosen name or the prompt, and a row whose picture could not be made falls back to its name in
// the same way.
void CdgCBackStdComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
  const bool field = (flags & wxODCB_PAINTING_CONTROL) != 0;
  const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
  CaaMedia* thumb = field ? nullptr : Thumbnail(item, std::max(GetClientSize().x, 1));
  const wxColour back = field ? GetBackgroundColour() : *wxWHITE;
  CaaPaintOwnerDrawn(dc, rect.GetPosition(), rect.GetSize(), back, GetFont(), [&](HDC gdi) {
    RECT outer{0, 0, rect.width, rect.height};
    // Inset by one pixel for the border; the lower limit of 2 keeps it at least one pixel wide and
    // high in a tiny rectangle.
    RECT inner{1, 1, std::max(rect.width - 1, 2), std::max(rect.height - 1, 2)};
    if (thumb) {
      DRAWITEMSTRUCT draw;
      draw.itemAction = ODA_DRAWENTIRE;
      draw.hDC = gdi;
      draw.rcItem = inner;
      CaaMediaButtonLook look;
      look.useBackground = true;
      CaaDrawMediaButton(draw, look, thumb, nullptr);
    } else {
      const CxxTString* name = NameAt(item);
      const CxxTString text = name ? *name : CxxTString(u"Choose Background...");
      RECT textRect = inner;
      textRect.left += 4;
      DrawTextW(gdi, text.c_str(), -1, &textRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (!field) {
      // An unselected row gets a white frame on its white ground, so the grey frame is what marks
      // the selected one.
      HBRUSH border = CreateSolidBrush(selected ? RGB(192, 192, 192) : RGB(255, 255, 255));
      FrameRect(gdi, &outer, border);
      DeleteObject(border);
    }
  });
}

// --- CdgCBack ----------------------------------------------------------------------------

CdgCBack::CdgCBack(wxWindow* parent) : m_picture(new CaaMediaButton), m_list(new CdgCBackStdComboBox) {
  CdgLoadObjectTemplates();
  LoadTemplate(parent, kTemplate);
  m_picture->SetAllowed(true, false);
  BindButton(this, kIdPictureBrowse, [this] {
    // A picture from elsewhere no longer matches the listed background, so the list drops its
    // choice; removing the picture does the same.
    if (m_picture->Browse()) m_list->ClearChoice();
  });
  BindButton(this, kIdPictureRemove, [this] {
    m_picture->ClearMedia();
    m_list->ClearChoice();
  });
  BindButton(this, kIdPictureSave, [this] { m_picture->SaveAs(); });
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
    // The file is null when nothing is selected, and the current picture then stays.
    if (const CxxFileSpec* file = m_list->FileAt(m_list->GetSelection())) m_picture->LoadFile(*file);
  }, kIdBackList);
}

CdgCBack::~CdgCBack() {
  CdgDeleteUnattached(m_picture);
  CdgDeleteUnattached(m_list);
}

bool CdgCBack::OnInitDialog() {
  m_picture->Attach(this, kPictureCompanions);
  // Fill adds rows to the combo box's window, so it runs only once Attach has created one.
  if (m_list->Attach(this, kIdBackList)) m_list->Fill();
  Fit();
  return CaaDialog::OnInitDialog();
}

// The picture changes only when the dialog ends with 1; a background picked and then cancelled is
// not handed back.
bool CdgCBack::Choose(CaaMediaManager* manager, CaaMedia*& picture) {
  CdgCBack dialog(nullptr);
  dialog.Picture().Init(manager, picture);
  if (dialog.DoModal() != 1) return false;
  picture = dialog.Picture().GetMedia();
  return true;
}

/*
 * Implements captions, pictures, modules and gallery items. A picture visual holds one media
 * pointer and returns it through a single helper whenever it is replaced or dropped; its kind
 * comes from the owner's name or the media path. Modules keep no line data here but ask the shell
 * services for the current line, from which port labels and handles follow. Gallery items delegate
 * to their owner object and to that owner's scene visual, which must be reachable before a size
 * can be worked out.
 */
#include "drawing/visuals/object_visuals.h"

#include <cmath>

#include <string>

#include "base/app/global.h"
#include "base/persist/archive.h"
#include "base/persist/archive_schema.h"
#include "base/text/msg.h"
#include "drawing/visuals/visual_services.h"
#include "media/items/media.h"
#include "scene/objects/object_array.h"
#include "scene/objects/scene_archive.h"
#include "scene/objects/scene_object.h"

namespace {

// The message table's text; an id without one reads "!id!" as the table gives it.
CxxTString Message(uint32_t id) {
  // Without a global there is no table to ask, so the placeholder is built by hand: id 90 gives
  // "!90!". The digits are plain ASCII, so widening each char is enough.
  if (CxxGlobal* global = CxxGlobal::GetInstance()) return CxxTString(global->GetMsg().GetText(id));
  std::u16string placeholder = u"!";
  for (char c : std::to_string(id)) placeholder += static_cast<char16_t>(c);
  return CxxTString(placeholder + u"!");
}

// A null picture or an empty path matches nothing. The comparison ignores case and stops at the
// first part found.
bool PathContainsAny(const CaaMedia* picture, std::initializer_list<const char16_t*> parts) {
  if (!picture) return false;
  CxxTString path;
  picture->GetFile().GetPath(path);
  if (path.IsEmpty()) return false;
  for (const char16_t* p : parts)
    if (path.ContainsNoCase(p)) return true;
  return false;
}

// A format carries two size pairs, and second picks the other one. A missing picture or format
// gives 0 by 0, which callers have to expect.
SIZE FormatSize(const CaaMedia* picture, int32_t dpi, bool second) {
  if (!picture || !picture->GetFormat()) return SIZE{0, 0};
  CaaMediaFormat* f = picture->GetFormat();
  return second ? SIZE{f->ScaleX2(dpi), f->ScaleY2(dpi)} : SIZE{f->ScaleX1(dpi), f->ScaleY1(dpi)};
}

}  // namespace

// Captions.

void CsvCaption::GetDefaultSize(SIZE& out, int32_t dpi) const {
  // One inch wide and half an inch high: 96 dpi gives 96 by 48. An odd dpi loses the half pixel.
  out = SIZE{dpi, dpi / 2};
}

void CsvCaption::SetDefaultSize() {
  SIZE size{0, 0};
  GetDefaultSize(size, 96);
  SetSize(size);
}

void CsvCaption::CommitRect(CsvView* view) {
  CsvRootVisual::CommitRect(view);
  InvalidateThrough(view);
}

void CsvCaption::DefaultPortLabels(CsvPortLabels& labels) const {
  CsvRootVisual::DefaultPortLabels(labels);
  // The base fills all labels first, so only the fourth is replaced; the order matters.
  labels.text[3] = CxxTString(u"Pointer");
}

// Pictures.

bool CsvIsNoteMediaPath(const CaaMedia* picture) {
  // The parts are matched as literal text, so both slash styles are listed.
  return PathContainsAny(picture, {u"Resources\\Notes", u"Resources/Notes", u"Resources/Help",
                                   u"Resources\\Help"});
}

bool CsvIsArtMediaPath(const CaaMedia* picture) {
  return PathContainsAny(picture, {u"Resources\\Art", u"Resources/Art"});
}

CsvImage::~CsvImage() {
  GiveBack();
}

// The destructor, loading, ClearContent, ReleaseMedia and SetMedia all return the picture here.
// The manager is read from the picture before the release, while the picture is still held.
void CsvImage::GiveBack() {
  if (!m_picture) return;
  CaaMediaManager* manager = m_picture->GetManager();
  CsvShell().ReleaseMedia(manager, m_picture);
}

void CsvImage::Serialize(CxxArchive& archive) {
  CsvRootVisual::Serialize(archive);
  if (archive.IsStoring()) {
    CsoWriteObject(archive, m_picture);
    return;
  }
  // The old picture has to go back before the pointer is overwritten, or nothing would be left to
  // release it by.
  GiveBack();
  m_picture = CsoReadObject<CaaMedia>(archive);
  m_iconStale = true;
}

void CsvImage::ClearContent() {
  GiveBack();
  m_iconStale = true;
}

void CsvImage::GetDefaultSize(SIZE& out, int32_t dpi) const {
  out = FormatSize(m_picture, dpi, false);
}

void CsvImage::GetInnerSize(SIZE& out, int32_t dpi) const {
  out = FormatSize(m_picture, dpi, true);
}

void CsvImage::SetDefaultSize() {
  SIZE size{0, 0};
  GetDefaultSize(size, 96);
  SetSize(size);
}

void CsvImage::CommitRect(CsvView* view) {
  CsvRootVisual::CommitRect(view);
  InvalidateThrough(view);
}

void CsvImage::ReleaseMedia(const CaaMedia* item) {
  // Requests about media this visual does not hold are ignored, so the caller can ask every visual
  // in turn.
  if (!item || item != m_picture) return;
  GiveBack();
  m_iconStale = true;
}

void CsvImage::SetMedia(CaaMedia* picture) {
  // The new picture is counted as in use while the old one is given back. This matters when both
  // are the same object, as releasing it first could leave the pointer dangling.
  if (picture) picture->AddUse();
  GiveBack();
  m_picture = picture;
  if (picture) picture->RemoveUse();
  m_iconStale = true;
}

void CsvImage::CopySettings(const CsvRoot& other) {
  CsvRootVisual::CopySettings(other);
  // The media pointer is shared, not cloned. A source of another type passes on only the base
  // settings.
  if (auto* from = dynamic_cast<const CsvImage*>(&other)) SetMedia(from->m_picture);
}

bool CsvImage::IsNotesPicture() const {
  return CsvShell().IsNotesPicture(GetSystem(), this);
}

bool CsvImage::NameKindIs(const char16_t* word) const {
  auto* image = dynamic_cast<const CsoImage*>(GetOwner());
  if (!image) return false;
  CxxTString kind;
  // The name is split at '~' and field 1 is the kind: "Tree~Note" matches "Note". A name without a
  // second field, or an owner that is not a CsoImage, matches nothing.
  return image->GetPictureName().GetField(kind, u'~', 1) && kind.Std() == word;
}

bool CsvImage::IsNote() const {
  return NameKindIs(u"Note") || CsvIsNoteMediaPath(m_picture);
}

bool CsvImage::IsArt() const {
  return NameKindIs(u"Art") || CsvIsArtMediaPath(m_picture);
}

int32_t CsvImage::GetKind() const {
  // Note is tested before Art, so an image named "Tree~Art" whose file lies under Resources/Notes
  // reports kCsvNote.
  return IsNote() ? kCsvNote : IsArt() ? kCsvArt : kCsvImage;
}

void CsvImage::SetKind(int32_t kind) {
  // This request looks at the path alone and ignores any kind word already in the name.
  if (kind == kCsvKindFromPicture)
    kind = CsvIsNoteMediaPath(m_picture) ? kCsvNote : CsvIsArtMediaPath(m_picture) ? kCsvArt
                                                                                  : kCsvImage;
  auto* image = dynamic_cast<CsoImage*>(GetOwner());
  if (!image) return;
  CxxTString first;
  image->GetPictureName().GetField(first, u'~', 0);
  const char16_t* word = kind == kCsvNote ? u"Note" : kind == kCsvArt ? u"Art" : u"Image";
  // Only the first field is kept, so "Tree~Art" set to kCsvNote becomes "Tree~Note", and "A~B~C"
  // becomes "A~Note". A kind that is neither note nor art is written as "Image".
  CxxTString name(first.Std() + u"~" + word);
  image->SetPictureName(name.c_str());
}

// Modules.

CsvModule::CsvModule() {
  SetFaceColour(PALETTERGB(192, 220, 192));
  SetActiveColour(PALETTERGB(192, 220, 192));
}

bool CsvModule::IsHandleShown(int32_t code, int32_t selected, const CsvRootArray* list) const {
  // Codes 0 to 3 show at all times and 4 to 11 only on a selected module. Ports also need the
  // module to be the single selection.
  if (code >= 0 && code <= 3) return true;
  if (code >= 4 && code <= 11) return selected != 0;
  if (code >= kCsvPort1 && code <= kCsvPort4) {
    if (!selected || CsvShell().GetSingleSelection(GetSystem()) != this) return false;
    CsvPortLabels labels;
    DefaultPortLabels(labels);
    // A port without a label has no handle, so DefaultPortLabels decides which ports can be used.
    // The subtraction relies on the four port codes being consecutive.
    return !labels.text[code - kCsvPort1].IsEmpty();
  }
  // Stepping between lines makes sense only with at least two of them.
  if (code == kCsvPreviousLine || code == kCsvNextLine)
    return selected && CsvShell().GetModuleLineCount(GetOwner()) >= 2;
  return false;
}

void CsvModule::DefaultPortLabels(CsvPortLabels& labels) const {
  labels.text[0] = CxxTString(u"When");
  labels.text[1] = CxxTString(u"Until");
  labels.text[2] = Message(90);
  labels.text[3].Clear();
  const int32_t index = CsvShell().GetModuleCurrentLine(GetOwner());
  // With no current line the kind is 0, which falls to the default case: the fourth label stays
  // empty and its port hidden.
  const int32_t kind = index >= 0 ? CsvShell().GetModuleLineKind(GetOwner(), index) : 0;
  switch (kind) {
    case 1:
    case 2:
      labels.text[3] = Message(126);
      break;
    case 3:
      labels.text[3] =
          CsvShell().GetLinkMode(GetSystem()) == 2 ? CxxTString(u"Pulses") : Message(126);
      break;
    case 4: labels.text[3] = Message(117); break;
    case 5: labels.text[3] = Message(118); break;
    // Clearing a label also removes its port handle: kind 6 loses the second port, and its fourth
    // label is already empty.
    case 6: labels.text[1].Clear(); break;
    case 9: labels.text[3] = Message(120); break;
    case 10: labels.text[3] = Message(121); break;
    case 13: labels.text[3] = Message(166); break;
    case 14: labels.text[3] = Message(192); break;
    case 15:
      labels.text[3] = Message(51182);
      labels.text[1].Clear();
      break;
    default:
      break;
  }
}

bool CsvModule::UsesMedia(const CaaMedia* item) const {
  if (!item) return false;
  const int32_t count = CsvShell().GetModuleLineCount(GetOwner());
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t id = CsvShell().StdPictureId(CsvShell().GetModuleLineKind(GetOwner(), i));
    // An id of 0 means the line kind has no standard picture. Skipping it keeps media whose
    // resource id is also 0 from matching.
    if (id != 0 && item->GetResourceId() == id) return true;
  }
  return false;
}

// Gallery items.

CsvRootVisual* CsvGallery::OwnerScene() const {
  return GetOwner() ? CsvVisualOf(GetOwner()->GetSceneVisual()) : nullptr;
}

// For schema 106 and below the owner's data follows the visual's own, so the base part is read
// first and the owner must already be set. Storing does not write the owner here.
void CsvGallery::Serialize(CxxArchive& archive) {
  CsvRootVisual::Serialize(archive);
  // Older documents kept the gallery object inside its visual.
  if (archive.IsLoading() && AppGetArchiveSchema(archive) <= 106 && GetOwner())
    GetOwner()->Serialize(archive);
}

void CsvGallery::SetOwner(CsoObject* owner) {
  CsvRootVisual::SetOwner(owner);
  CsvRootVisual* scene = OwnerScene();
  if (!scene) return;
  // The scene's rectangle is taken first and the size then corrected from it. Without a scene the
  // method has already returned and the rectangle is untouched.
  SetRect(scene->GetRect());
  const RECT& r = scene->GetRect();
  const int32_t w = r.right - r.left;
  const int32_t h = r.bottom - r.top;
  SIZE d{0, 0}, inner{0, 0};
  scene->GetDefaultSize(d, 96);
  scene->GetInnerSize(inner, 96);
  SIZE size{0, 0};
  // Scales the scene's width by inner over default size, rounding to nearest: w 200, inner 80 and
  // default 100 give 160. Using double avoids integer overflow and early truncation. A default of
  // 0 skips the division and leaves 0.
  if (d.cx > 0) size.cx = static_cast<int32_t>(std::floor(double(w) * inner.cx / d.cx + 0.5));
  if (d.cy > 0) size.cy = static_cast<int32_t>(std::floor(double(h) * inner.cy / d.cy + 0.5));
  SetSize(size);
  scene->RefreshPictures();
}

void CsvGallery::CollectColours(CsvColourArray& colours) const {
  CsvRootVisual::CollectColours(colours);
  if (GetOwner()) GetOwner()->CollectColours(colours);
}

void CsvGallery::CommitRect(CsvView* view) {
  CsvRootVisual::CommitRect(view);
  // Turns back on the icon caching that MoveTo switched off; the two belong together.
  if (CsvRootVisual* scene = OwnerScene()) scene->SetIconCaching(true);
  InvalidateThrough(view);
}

void CsvGallery::MoveTo(const RECT& rect, CsvView* view) {
  if (CsvRootVisual* scene = OwnerScene()) scene->SetIconCaching(false);
  CsvRootVisual::MoveTo(rect, view);
}

bool CsvGallery::UsesMedia(const CaaMedia* item) const {
  return GetOwner() && GetOwner()->UsesMedia(item);
}

void CsvGallery::ReleaseMedia(const CaaMedia* item) {
  // ForgetMedia takes a non-const pointer, hence the cast.
  if (GetOwner()) GetOwner()->ForgetMedia(const_cast<CaaMedia*>(item));
}

void CsvGallery::RefreshPictures() {
  if (CsvRootVisual* scene = OwnerScene()) scene->RefreshPictures();
}

bool CsvGallery::RemapOwner(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) {
  bool changed = false;
  const int32_t i = oldObjects.IndexOf(GetOwner());
  // The arrays are parallel: the object at index i in the old one is replaced by index i in the
  // new one. An owner that is not found, or lies beyond the end of the new array, is kept.
  if (i >= 0 && i < newObjects.GetSize()) {
    // Calls the root version on purpose: this class's SetOwner would recompute the rectangle from
    // the scene and lose the item's own.
    CsvRoot::SetOwner(newObjects.GetAt(i));
    changed = true;
  }
  // Runs on the owner after any replacement, so the new owner's own references are remapped too.
  if (GetOwner() && GetOwner()->RemapObjects(oldObjects, newObjects)) changed = true;
  return changed;
}

CsvGallery* CsvGallery::CloneWithOwner(CscSystem* target) {
  if (!GetOwner()) return nullptr;
  CsoObject* clone = GetOwner()->Clone();
  if (!clone) return nullptr;
  CsvGallery* visual = nullptr;
  try {
    if (target) clone->SetOwner(target);
    visual = new CsvGallery;
    visual->SetOwner(clone);
    // Comes after SetOwner, so the copied settings are applied over the rectangle that SetOwner
    // derived from the scene.
    visual->CopyFrom(*this);
    return visual;
  } catch (...) {
    // Any exception undoes the work and is reported as null. The clone is detached before it is
    // deleted, since it may already belong to the target.
    clone->Detach();
    delete clone;
    if (visual) {
      // Drops the pointer to the deleted clone, so that ClearContent and the destructor do not
      // follow it.
      visual->CsvRoot::SetOwner(nullptr);
      visual->ClearContent();
      delete visual;
    }
    return nullptr;
  }
}

/*
 * Keeps a system's connection layout in step with the selected board. RefreshBoard takes the board
 * name, layout number and pictures from the installed connect face, and UpdateAllDevices then puts
 * each object's connect visual in its place. HasBoardChanged compares the remembered name and
 * number with the current ones, so it has to be asked before a refresh. Pictures are held as plain
 * pointers and handed back through the document's media part.
 */
#include "shell/parts/connect.h"

#include "base/persist/archive.h"
#include "base/persist/archive_schema.h"
#include "media/items/media.h"
#include "media/items/media_format.h"
#include "scene/objects/scene_object.h"
#include "shell/parts/connect_face.h"
#include "shell/parts/media_list.h"
#include "shell/system/system.h"

namespace {

constexpr const char16_t* kNoBoard = u"(none)";

// Devices whose connect visual sits where the board face puts its pin.
bool HasPinLayout(const CsoObject* object) {
  // The sounder is recognised by its kind, since its object type is not among the listed ones.
  switch (object->GetObjectType()) {
    case 1: case 2: case 23: case 3: case 4: case 14: case 25: case 32: return true;
    default: return object->GetKind() == CsdKindPiezoSounder;
  }
}

void CollectFrom(CaaMedia* item, CaaLPArray& palette) {
  if (item && item->GetFormat()) item->GetFormat()->CollectColours(palette);
}

}  // namespace

// Releasing goes through m_system, so the system must still exist here or the pointer be null.
CcdConnect::~CcdConnect() {
  ReleasePictures();
}

void CcdConnect::Serialize(CxxArchive& archive) {
  CcdView::Serialize(archive);
  const uint32_t schema = AppGetArchiveSchema(archive);
  if (archive.IsStoring()) {
    m_boardName.Write(archive);
    archive.PutInt(m_layoutNumber);
    return;
  }
  // Schemas above 80 hold the name and number, 80 itself holds neither, and older ones hold a
  // rectangle that must be read past. The placeholder name makes AfterLoad see a change once a
  // board of another name is selected.
  if (schema > 80) {
    m_boardName.Read(archive);
    archive.GetInt(m_layoutNumber);
  } else {
    if (schema < 80) {
      RECT dropped;
      CxxArchiveReadRect(archive, dropped);
    }
    m_boardName = kNoBoard;
    m_layoutNumber = 0;
  }
  // The page is not archived, so each load starts at the first one.
  m_page = 0;
}

void CcdConnect::Reset() {
  ReleasePictures();
}

void CcdConnect::Init() {
  RefreshBoard();
  UpdateAllDevices();
}

void CcdConnect::AfterLoad() {
  // Asked first because RefreshBoard overwrites the name and number it compares. If nothing
  // changed, the pictures are reloaded but no device is moved.
  const bool changed = HasBoardChanged();
  RefreshBoard();
  if (changed) UpdateAllDevices();
}

CsvRootVisual* CcdConnect::FindItem(const CsoObject* object) const {
  return object ? CsvVisualOf(object->GetConnectVisual()) : nullptr;
}

// Answers 0 when the object has no connect visual. The default rectangle serves both types without
// a pin place and objects the face has no record for.
int32_t CcdConnect::UpdateObject(CsoObject* object) {
  CsvRootVisual* v = FindItem(object);
  if (!v) return 0;
  CcdConnectLayout layout;
  if (HasPinLayout(object) && GetDeviceLayout(object, layout))
    v->SetRect(layout.rect);
  else
    ApplyDefaultRect(object);
  return 1;
}

// The page, picture cache and layout pass remain the target's own.
void CcdConnect::CopyFrom(const CcdConnect& other) {
  if (this == &other) return;
  CopyContainers(other);
  m_boardName = other.m_boardName;
  m_layoutNumber = other.m_layoutNumber;
  m_faceGeometry = other.m_faceGeometry;
  m_facePicture = other.m_facePicture;
  for (int32_t n = 0; n < kPinPictures; ++n) m_pinPictures[n] = other.m_pinPictures[n];
}

void CcdConnect::CollectColours(CaaLPArray& palette) {
  CollectFrom(m_facePicture, palette);
  for (CaaMedia* pin : m_pinPictures) CollectFrom(pin, palette);
}

bool CcdConnect::UsesMedia(const CaaMedia* item) const {
  if (!item) return false;
  if (item == m_facePicture) return true;
  for (const CaaMedia* pin : m_pinPictures)
    if (pin == item) return true;
  return false;
}

// Only clears the pointers and releases nothing. Every slot is checked, as one item may stand in
// several.
void CcdConnect::ForgetMedia(CaaMedia* item) {
  if (!item) return;
  if (m_facePicture == item) m_facePicture = nullptr;
  for (CaaMedia*& pin : m_pinPictures)
    if (pin == item) pin = nullptr;
}

void CcdConnect::RefreshBoard() {
  CcdConnectFaces().BoardName(m_boardName);
  m_layoutNumber = CcdConnectFaces().LayoutNumber();
  LoadPictures();
}

void CcdConnect::RefreshBoard(bool updateDevices) {
  RefreshBoard();
  if (updateDevices) UpdateAllDevices();
}

bool CcdConnect::HasBoardChanged() const {
  CxxTString selected;
  CcdConnectFaces().BoardName(selected);
  return selected.Std() != m_boardName.Std() ||
         m_layoutNumber != CcdConnectFaces().LayoutNumber();
}

void CcdConnect::LoadPictures() {
  // The setters the face uses overwrite a slot without releasing its old picture, so the old ones
  // go back first.
  ReleasePictures();
  CcdConnectFaces().LoadPictures(*this);
}

// Without a system or media part the pointers are simply dropped.
void CcdConnect::ReleasePictures() {
  CcdMedia* media = m_system ? m_system->GetDocumentPart() : nullptr;
  auto release = [media](CaaMedia*& item) {
    if (media)
      media->ReleaseMedia(item);
    else
      item = nullptr;
  };
  release(m_facePicture);
  for (CaaMedia*& pin : m_pinPictures) release(pin);
}

CaaMedia* CcdConnect::GetPinPicture(uint32_t n) const {
  // A negative number turns into a large unsigned one and so also answers null.
  return n < static_cast<uint32_t>(kPinPictures) ? m_pinPictures[n] : nullptr;
}

void CcdConnect::SetFacePicture(CaaMedia* item) {
  m_facePicture = item;
}

void CcdConnect::SetPinPicture(uint32_t n, CaaMedia* item) {
  if (n < static_cast<uint32_t>(kPinPictures)) m_pinPictures[n] = item;
}

CaaMedia* CcdConnect::GetFaceRect(RECT& rect) const {
  if (!CcdConnectFaces().GetFaceRect(*this, rect)) rect = RECT{0, 0, 0, 0};
  return m_facePicture;
}

bool CcdConnect::GetDeviceLayout(const CsoObject* object, CcdConnectLayout& layout) {
  return object && CcdConnectFaces().GetConnectLayout(*this, object, layout);
}

void CcdConnect::UpdateAllDevices() {
  if (!m_system) return;
  // Shared by all parts, so two of them never get the same pass number; counting starts at 1
  // because 0 means no pass.
  static uint64_t passes = 0;
  struct Pass {
    uint64_t& number;
    // The destructor ends the pass on every way out of the function, exceptions included.
    ~Pass() { number = 0; }
  } pass{m_layoutPass};
  m_layoutPass = ++passes;
  const CsoObjectArray& objects = m_system->GetEntity().GetObjects();
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    CsoObject* object = objects.GetAt(i);
    if (object && object->GetConnectVisual()) UpdateObject(object);
  }
}

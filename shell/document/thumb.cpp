/*
 * Keeps one owned picture with its type byte and the user's-choice flag, and moves them to and
 * from a document archive. Saving goes through Serialize, which renders the scene again unless the
 * user chose the picture, then writes flags, type and picture in that order. Read takes them back
 * in the same order. ReadFileThumbnail runs the same Read on a temporary record, after checking
 * the header, and hands the picture to its caller.
 */
#include "shell/document/thumb.h"

#include <fstream>

#include "base/persist/archive.h"
#include "base/persist/archive_schema.h"
#include "base/persist/stream_archive.h"
#include "base/routines/native_path.h"
#include "media/items/media.h"
#include "media/items/media_manager.h"
#include "shell/document/document_header.h"
#include "shell/document/thumb_renderer.h"

namespace {
// A file spec holds at most this many characters.
constexpr size_t kMaxPathChars = 1023;
}  // namespace

CcdThumb::~CcdThumb() {
  Clear();
}

// The type bytes are stored in files, so their values must stay as they are. A kind not listed
// here becomes kTypeNone, and Write then leaves the picture out.
uint8_t CcdThumb::TypeOfKind(CaaMediaKind kind) {
  switch (kind) {
    case kCaaKindDIB:
      return kTypeDIB;
    case kCaaKindWMF:
      return kTypeWMF;
    case kCaaKindJPG:
      return kTypeJPG;
    case kCaaKindAFF:
      return kTypeAFF;
    case kCaaKindSVG:
      return kTypeSVG;
    default:
      return kTypeNone;
  }
}

CaaMediaKind CcdThumb::KindOfType(uint8_t type) {
  switch (type) {
    case kTypeDIB:
      return kCaaKindDIB;
    case kTypeWMF:
      return kCaaKindWMF;
    case kTypeJPG:
      return kCaaKindJPG;
    case kTypeAFF:
      return kCaaKindAFF;
    case kTypeSVG:
      return kCaaKindSVG;
    default:
      return kCaaKindNone;
  }
}

void CcdThumb::Clear() {
  delete m_picture;
  m_picture = nullptr;
  m_type = kTypeNone;
}

// Setting the picture already held must not delete it; only its type is worked out again.
void CcdThumb::SetPicture(CaaMedia* picture) {
  if (picture != m_picture) delete m_picture;
  m_picture = picture;
  m_type = picture ? TypeOfKind(picture->GetKind()) : uint8_t{kTypeNone};
}

// The user's-choice flag stays as it was; only the picture and its type are reset.
CaaMedia* CcdThumb::TakePicture() {
  CaaMedia* picture = m_picture;
  m_picture = nullptr;
  m_type = kTypeNone;
  return picture;
}

void CcdThumb::CollectColours(CaaLPArray& palette) {
  if (m_picture && m_picture->GetFormat()) m_picture->GetFormat()->CollectColours(palette);
}

bool CcdThumb::UsesMedia(const CaaMedia* media) const {
  return media && media == m_picture;
}

void CcdThumb::ForgetMedia(const CaaMedia* media) {
  if (UsesMedia(media)) Clear();
}

// The old picture goes first, so a failed rendering leaves an empty thumbnail that does not count
// as the user's choice.
bool CcdThumb::Render() {
  Clear();
  m_userChosen = 0;
  if (!m_owner) return false;
  CaaMedia* made = nullptr;
  if (!CdwGetThumbRenderer().RenderSceneToGlobal(*m_owner, made, CdwThumbRenderer::kDefaultWidth,
                                                 CdwThumbRenderer::kDefaultHeight) ||
      !made)
    return false;
  // The renderer registers the picture in the document's media list; the thumbnail owns
  // it alone and carries its bytes in the file.
  if (CaaMediaManager* manager = made->GetManager()) manager->Detach(made);
  made->SetSource(kCaaSourceEmbedded);
  made->SetManager(nullptr);
  SetPicture(made);
  return true;
}

void CcdThumb::Write(CxxArchive& archive) {
  archive.PutInt(static_cast<int32_t>(m_userChosen && m_picture ? 1 : 0));
  const uint8_t type = m_picture ? m_type : uint8_t{kTypeNone};
  archive.PutByte(type);
  // Type none ends the record at its type byte, and Read stops at the same place.
  if (type != kTypeNone) m_picture->Serialize(archive);
}

void CcdThumb::Read(CxxArchive& archive, int32_t schema) {
  int32_t flags = 0;
  if (schema >= kWrenDocSchemaThumbFlags) archive.GetInt(flags);
  uint8_t type = kTypeNone;
  archive.GetByte(type);
  CaaMedia* picture = nullptr;
  const CaaMediaKind kind = KindOfType(type);
  if (kind != kCaaKindNone) {
    picture = new CaaMedia;
    // Until SetPicture below, the new picture belongs to no one, so it is deleted here when its
    // reading throws. The thumbnail still holds its old picture then.
    try {
      picture->SetKind(kind);
      picture->Serialize(archive);
    } catch (...) {
      delete picture;
      throw;
    }
  }
  SetPicture(picture);
  // Files without the flags do not say who made the picture. One found there counts as the user's,
  // so the next save keeps it instead of rendering over it. With flags, bit 0 counts only together
  // with a picture: flags 1 and type none give 0.
  if (schema >= kWrenDocSchemaThumbFlags)
    m_userChosen = (flags & 1) && picture ? 1 : 0;
  else
    m_userChosen = picture ? 1 : 0;
}

void CcdThumb::Serialize(CxxArchive& archive) {
  if (archive.IsLoading()) {
    Read(archive, static_cast<int32_t>(AppGetArchiveSchema(archive)));
    return;
  }
  if (!(m_userChosen && m_picture)) Render();
  Write(archive);
}

bool CcdThumb::ReadFileThumbnail(const std::u16string& path, CaaMedia*& picture, bool& userChosen) {
  picture = nullptr;
  userChosen = false;
  if (path.empty() || path.size() > kMaxPathChars) return false;
  std::ifstream in(AaNativePath(path), std::ios::binary);
  // An empty file opens without error, so the first byte is looked at as well.
  if (!in || in.peek() == std::ifstream::traits_type::eof()) return false;
  CcdThumb record;
  try {
    CxxStreamArchive archive(in);
    int32_t schema = 0;
    // Read goes on from where this header check leaves the archive.
    if (!CcdPeekDocumentHeader(archive, schema) || schema < kWrenDocSchemaFirstThumb) return false;
    record.Read(archive, schema);
  } catch (...) {
    return false;
  }
  userChosen = record.IsUserChosen();
  picture = record.TakePicture();
  return true;
}

#pragma once
// The Connections window's part: the connect visuals of the system's objects, the
// chosen board's face picture with up to 32 pin pictures, the face geometry record and
// the name of the board the layout was made for. Where a device goes and what the board
// looks like is the board face's decision (through connect_face.h).
#include <cstdint>

#include "base/text/tstring.h"
#include "media/picture/picture_icon.h"
#include "platform/gdi/gdi_types.h"
#include "shell/parts/content_views.h"

// The face geometry the board face fills when it loads its pictures.
struct CcdFaceGeometry {
  int32_t a = 96;
  int32_t b = 96;
  int32_t c = 48;
  int32_t d = 0;  // not set at construction
  double scale = 1.0;
  int32_t left = 244;
  int32_t top = 72;
  int32_t right = 518;
  int32_t bottom = 403;
};

// The connection record of a device: its pin, its wire and the rectangle of its
// connect visual in the window.
struct CcdConnectLayout {
  int32_t pin = -1;
  POINT wire[2]{};
  RECT rect{0, 0, 0, 0};
};

class CcdConnect final : public CcdView {
 public:
  static constexpr int32_t kPinPictures = 32;

  ~CcdConnect() override;
  CcdConnect& operator=(const CcdConnect& other) {
    CopyFrom(other);
    return *this;
  }

  void Serialize(CxxArchive& archive) override;
  void Reset() override;
  void Init() override;
  void AfterLoad() override;
  CsvRootVisual* FindItem(const CsoObject* object) const override;
  int32_t UpdateObject(CsoObject* object) override;

  void CopyFrom(const CcdConnect& other);
  void CollectColours(CaaLPArray& palette);
  bool UsesMedia(const CaaMedia* item) const;
  void ForgetMedia(CaaMedia* item);

  void RefreshBoard();
  void RefreshBoard(bool updateDevices);
  // The same as AfterLoad, for the system's re-check of the board.
  void RecheckBoard() { AfterLoad(); }
  void RecheckBoardAfterRestore() { AfterLoad(); }
  bool HasBoardChanged() const;
  void LoadPictures();
  void ReleasePictures();
  CaaMedia* GetFacePicture() const { return m_facePicture; }
  CaaMedia* GetPinPicture(uint32_t n) const;
  // The face rectangle from the board face; answers the face picture.
  CaaMedia* GetFaceRect(RECT& rect) const;
  bool GetDeviceLayout(const CsoObject* object, CcdConnectLayout& layout);
  void UpdateAllDevices();
  // While UpdateAllDevices lays out the devices, a number no other pass had (0 otherwise):
  // nothing changes the items or their pins meanwhile, so a board face may keep what it
  // found of their order for the whole pass instead of finding it for each device.
  uint64_t GetLayoutPass() const { return m_layoutPass; }

  // The board face fills these when it loads its pictures.
  void SetFacePicture(CaaMedia* item);
  void SetPinPicture(uint32_t n, CaaMedia* item);
  CcdFaceGeometry& GetFaceGeometry() { return m_faceGeometry; }
  const CcdFaceGeometry& GetFaceGeometry() const { return m_faceGeometry; }

  const CxxTString& GetBoardName() const { return m_boardName; }
  int32_t GetLayoutNumber() const { return m_layoutNumber; }
  int32_t GetPage() const { return m_page; }
  void SetPage(int32_t page) { m_page = page; }
  CaaPicIcon& GetPictureCache() { return m_pictureCache; }

 private:
  CxxTString m_boardName;
  int32_t m_layoutNumber = 0;
  CcdFaceGeometry m_faceGeometry;
  CaaMedia* m_facePicture = nullptr;
  CaaMedia* m_pinPictures[kPinPictures] = {};
  CaaPicIcon m_pictureCache;
  int32_t m_page = 0;
  uint64_t m_layoutPass = 0;
};

#pragma once
// A picture placed in the scene view, shown from a media item by its viewer. It is no
// named entity; its name is the picture name, which the views fill from the media item.
#include "base/text/tstring.h"
#include "scene/objects/scene_object.h"

class CaaMedia;

// What a picture asks of its viewer: the media item it shows (none when it shows none).
// The picture viewer of the drawing layer implements it.
class CsoPictureViewer {
 public:
  virtual ~CsoPictureViewer() = default;
  virtual CaaMedia* GetShownMedia() const = 0;
};

class CsoImage final : public CsoObject {
 public:

  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  void CreateSceneVisual() override;
  void Initialise(const CsoCreateInfo& info) override;
  void Detach() override;
  CxxTString GetLabelText() const override { return m_pictureName; }
  CxxTString GetName() const override { return m_pictureName; }
  CxxTString GetBaseName() const override { return m_pictureName; }

  virtual void AssignImage(const CsoImage& other);
  CsoImage& operator=(const CsoImage& other) {
    if (this != &other) AssignImage(other);
    return *this;
  }

  // Null counts as empty; an empty name becomes the display name of the media item
  // that the scene viewer shows, when it shows one.
  void SetPictureName(const char16_t* name);
  const CxxTString& GetPictureName() const { return m_pictureName; }

 private:
  CxxTString m_pictureName;
};

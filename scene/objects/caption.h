#pragma once
// A text placed in the scene view or the system view, which may be linked to the
// devices it labels. It is no named entity and takes no part in the run beyond what
// every scene object does; it offers its properties only at design time.
#include <cstdint>

#include "base/text/tstring.h"
#include "scene/objects/object_links.h"
#include "scene/objects/scene_object.h"

class CsoCaption final : public CsoObject {
 public:
  ~CsoCaption() override;

  void Serialize(CxxArchive& archive) override;
  CsoObject* Clone() const override;
  void CreateSceneVisual() override;
  void CreateSystemVisual() override;
  void Initialise(const CsoCreateInfo& info) override;
  void Detach() override;
  bool UsesObject(const CsoObject* object) const override;
  void ForgetObject(const CsoObject* object) override;
  bool RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) override;
  int32_t GetLinkCount() const override { return m_links.GetCount(); }
  bool GetLink(int32_t n, CsmLink& link) const override { return m_links.CopyLinkAt(n, link); }
  CsoObject* GetLinkTarget(int32_t n) const override { return m_links.GetTargetAt(n); }
  int32_t GetLinkFlags(int32_t n) const override { return m_links.GetFlagAt(n); }
  int32_t FindLink(const CsoObject* object) const override { return m_links.IndexOf(object); }
  bool HasProperties() const override;
  bool IsOperable() const override { return false; }

  virtual void AssignCaption(const CsoCaption& other);
  CsoCaption& operator=(const CsoCaption& other) {
    if (this != &other) AssignCaption(other);
    return *this;
  }

  bool CanLink(const CsoObject* object) const;
  bool AddLink(CsoObject* object);
  bool RemoveLink(const CsoObject* object);
  bool HasLink(const CsoObject* object) const;
  bool IsLinkedTo(const CsoObject* object) const;
  static bool IsOutputLinkKind(const CsoObject* object);
  bool InDesignMode() const { return HasProperties(); }
  void UpdateLinkRoles() { m_links.UpdateObjectRoles(this); }

  const CxxTString& GetText() const { return m_text; }
  void SetText(const CxxTString& text) { m_text = text; }
  int32_t GetAutoSize() const { return m_autoSize; }
  void SetAutoSize(int32_t flag) { m_autoSize = flag; }
  int32_t GetCentre() const { return m_centre; }
  void SetCentre(int32_t flag) { m_centre = flag; }
  int32_t GetSceneCaption() const { return m_sceneCaption; }
  const CsmLinkArray& Links() const { return m_links; }

 private:
  CxxTString m_text;
  CsmLinkArray m_links;
  int32_t m_autoSize = 1;
  int32_t m_centre = 1;
  int32_t m_sceneCaption = 0;
};

// The objects a caption's link marks as inputs.
bool CsoIsInputLinkKind(const CsoObject* object);

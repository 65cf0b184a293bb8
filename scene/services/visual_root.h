#pragma once
// The base of the visuals that a scene object holds for its scene, system and connect
// views. The drawing layer derives every visual class from it; the scene only calls the
// operations below, each of which does nothing here. The drawing layer also installs the
// factory through which devices make the visual classes they name.
#include <cstdint>
#include <vector>

#include "base/persist/object.h"

class CaaMedia;
class CsoObject;

using CsvColourArray = std::vector<uint32_t>;

class CsvRoot : public CxObject {
 public:
  CsvRoot() = default;
  CsvRoot(const CsvRoot&) = delete;
  CsvRoot& operator=(const CsvRoot&) = delete;
  virtual ~CsvRoot() = default;

  virtual void SetOwner(CsoObject* owner) { m_owner = owner; }
  CsoObject* GetOwner() const { return m_owner; }
  // Takes over the settings of another visual of the same class.
  virtual void CopySettings(const CsvRoot& other) {}
  // Drops the drawing content.
  virtual void ClearContent() {}
  virtual void OnStart() {}
  virtual void OnStop() {}
  virtual void OnTick() {}
  virtual bool UsesMedia(const CaaMedia* item) const { return false; }
  virtual void ReleaseMedia(const CaaMedia* item) {}
  virtual void CollectColours(CsvColourArray& colours) const {}
  // Asks the owning system to repaint the visual.
  virtual void Invalidate() {}

 private:
  CsoObject* m_owner = nullptr;
};

// The visual of a device, with its face pictures for the owner's current kind.
class CsvDevice : public CsvRoot {
 public:
  // The loaded face pictures are those of the owner's current kind.
  virtual bool HasCurrentPictures() const { return true; }
  // Reloads the face pictures after a change of kind or style.
  virtual void ReloadPictures() {}
};

// Makes a visual of a registered visual class ("CsvInput", "CsvOutput", ...); without the
// drawing layer no visual is made (null).
class CsoVisualFactory {
 public:
  virtual ~CsoVisualFactory() = default;
  virtual CsvRoot* CreateVisual(const char* visualClass) { return nullptr; }
};

CsoVisualFactory& CsoVisuals();
CsoVisualFactory* CsoSetVisualFactory(CsoVisualFactory* factory);
// Whether one is installed (the start-up test asks; the defaults stay as they are).
bool CsoVisualsInstalled();
// A new visual of the class attached to the owner, or null.
CsvRoot* CsoCreateVisual(const char* visualClass, CsoObject* owner);

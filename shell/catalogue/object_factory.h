#pragma once
// The object factory of the object store: the class of each object type code, made and
// initialised from a creation record, with the default state sounds and on-thresholds
// that some device kinds start with; and the composite building of a creation character
// (a buggy with its two motors, ports with their pin objects).
#include <cstdint>

#include "scene/objects/scene_object.h"

class CaaMedia;
class CscSystem;

// Where the factory gets the default sounds: the document's media list. The default
// source adds the file from the program's "Sounds" folder to the system's media list.
class CcdSoundSource {
 public:
  virtual ~CcdSoundSource() = default;
  virtual CaaMedia* LoadSound(CscSystem* system, const char16_t* fileName);
};

class CcdObjectFactory {
 public:
  // `sounds` is not owned; null uses the default source.
  explicit CcdObjectFactory(CcdSoundSource* sounds = nullptr);

  // A new object of the record's type, initialised, with its kind's defaults; none for a
  // type without a class, or when anything fails (the half-made object is detached and
  // deleted).
  CsoObject* CreateObject(const CsoCreateInfo& info) const;
  // From a catalogue row: {system, group word 0, type, kind, variant}; none for a
  // character not in the catalogue.
  CsoObject* CreateFromCatalogue(CscSystem* system, int32_t code) const;
  CsoObject* CreateByKind(CscSystem* system, int32_t objectType, int32_t kind,
                          int32_t variant) const;
  CsoObject* CreateCaption(CscSystem* system, int32_t variant) const;

  // Whether a type code has a class.
  static bool HasClass(int32_t objectType);

 private:
  static CsoObject* NewOfType(int32_t objectType);
  void ApplyDefaults(CsoObject& object, const CsoCreateInfo& info) const;

  CcdSoundSource* m_sounds;
};

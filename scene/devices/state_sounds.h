#pragma once
// The sounds a device plays on its tests: a fixed set of 18 entries, one for each test
// kind that can carry a sound. During a run the device's tick steps the set: every entry
// with a sound evaluates its test on the device and starts or stops the sound.
#include <array>
#include <cstdint>

#include "base/persist/object.h"
#include "scene/values/device_value.h"

class CaaMedia;
class CaaSoundPlayer;
class CsdDevice;
class CsoObject;
class CsoObjectArray;
class CxxArchive;

class CsdStateSound : public CxObject {
 public:
  CsdStateSound();
  explicit CsdStateSound(int32_t testKind);
  CsdStateSound(const CsdStateSound&) = delete;
  CsdStateSound& operator=(const CsdStateSound&) = delete;
  ~CsdStateSound() override;

  void Serialize(CxxArchive& archive) override;
  virtual void Assign(const CsdStateSound& other);
  virtual bool UsesObject(const CsoObject* object) const { return m_operand.UsesObject(object); }
  virtual void ForgetObject(const CsoObject* object) { m_operand.ForgetObject(object); }
  virtual bool RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) {
    return m_operand.RemapObjects(oldObjects, newObjects);
  }

  void SetSound(CaaMedia* item);
  void AddSoundUse();
  void DropSoundUse();
  bool UsesSound(const CaaMedia* item) const { return item && m_sound == item; }
  void ForgetSound(const CaaMedia* item);
  void ReleaseSound();
  void StopSound();
  void PrepareSound();
  void Pause();
  void Resume();
  void Update(const CsdDevice& device);

  int32_t GetTestKind() const { return m_testKind; }
  CaaMedia* GetSound() const { return m_sound; }
  CsdDeviceValue& Operand() { return m_operand; }
  const CsdDeviceValue& Operand() const { return m_operand; }
  bool IsPlaying() const { return m_playing != 0; }
  CaaSoundPlayer* GetPlayer() const { return m_player; }

 private:
  int32_t m_testKind = 1;
  CaaMedia* m_sound = nullptr;
  CsdDeviceValue m_operand;
  int32_t m_playing = 0;
  CaaSoundPlayer* m_player = nullptr;
};

class CsdStateSounds : public CxObject {
 public:
  static constexpr int32_t kEntries = 18;

  CsdStateSounds();
  CsdStateSounds(const CsdStateSounds&) = delete;
  CsdStateSounds& operator=(const CsdStateSounds& other) {
    if (this != &other) Assign(other);
    return *this;
  }
  ~CsdStateSounds() override;

  void Serialize(CxxArchive& archive) override;
  virtual void Assign(const CsdStateSounds& other);
  virtual bool UsesObject(const CsoObject* object) const;
  virtual void ForgetObject(const CsoObject* object);
  virtual bool RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects);

  // The entry for a test kind; stays on and stays off share the is-on entry.
  CsdStateSound& SoundForTest(int32_t testKind);
  const CsdStateSound& SoundForTestConst(int32_t testKind) const;
  CsdStateSound& Entry(int32_t index) { return *m_entries[index]; }
  const CsdStateSound& Entry(int32_t index) const { return *m_entries[index]; }

  void AddSoundUses();
  void ReleaseSounds();
  void StopSounds();
  bool UsesMedia(const CaaMedia* item) const;
  void ForgetMedia(const CaaMedia* item);
  void PrepareSounds();
  void OnStep(const CsdDevice& device);
  void OnRunReset();
  void PauseSounds();
  void ResumeSounds();

  static int32_t EntryForTest(int32_t testKind);

 private:
  std::array<CsdStateSound*, kEntries> m_entries{};
};

/*
 * Plays sounds that follow a device's tests. PrepareSounds creates the players, OnStep then
 * evaluates each entry's test on the device and starts or stops its player, and OnRunReset deletes
 * the players again. Every entry refers to a media item whose use count lives in the media
 * service, so taking, dropping and releasing a sound are separate steps. The entry order is shared
 * by the test table, the archive layout and EntryForTest, which must change together.
 */
#include "scene/devices/state_sounds.h"

#include "scene/devices/device.h"
#include "scene/objects/scene_archive.h"
#include "scene/services/media_services.h"

namespace {

// The position is the entry index. Test 18 sits at index 7, next to the other comparisons, and
// tests 5 and 6 have no entry of their own.
constexpr int32_t kEntryTests[CsdStateSounds::kEntries] = {1,  2,  3,  4,  7,  8,  9,  18, 10,
                                                           11, 12, 13, 14, 15, 16, 17, 19, 20};

// These tests mark a moment rather than a lasting condition, so Update does not stop their sound
// when the test no longer holds.
bool IsEdgeTest(int32_t test) {
  return test == 3 || test == 4 || test == 19;
}

// The operand matters only for the comparisons 7, 8, 9 and 18. A kind without a case never holds.
bool TestHolds(const CsdDevice& d, int32_t test, const CsdDeviceValue& operand) {
  switch (test) {
    case 1:
      return d.IsOn();
    case 2:
      return d.IsOff();
    case 3:
      return d.GoesOn();
    case 4:
      return d.GoesOff();
    case 7:
      return d.IsGreater(operand);
    case 8:
      return d.IsLess(operand);
    case 9:
      return d.IsEqual(operand);
    case 18:
      return d.IsNotEqual(operand);
    case 10:
      return d.RunsForwards();
    case 11:
      return d.RunsBackwards();
    case 12:
      return d.SpinsRight();
    case 13:
      return d.SpinsLeft();
    case 14:
      return d.SteersRight();
    case 15:
      return d.SteersLeft();
    case 16:
      return d.ReversesRight();
    case 17:
      return d.ReversesLeft();
    case 19:
      return d.IndicatesShake();
    default:
      return false;
  }
}

}  // namespace

CsdStateSound::CsdStateSound() : CsdStateSound(1) {}

CsdStateSound::CsdStateSound(int32_t testKind) : m_testKind(testKind) {
  m_operand.SetNumber(10.0);
  m_operand.SetState(0);
  m_operand.SetSecondInt(50);
}

// Both calls do nothing when there is no player or sound left, so this also works after the sound
// was released earlier.
CsdStateSound::~CsdStateSound() {
  StopSound();
  ReleaseSound();
}

// The test kind is stored in 16 bits. An entry without a sound still writes a null object, which
// keeps the fields aligned for reading.
void CsdStateSound::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CsoPutU16(archive, static_cast<uint16_t>(m_testKind));
    CsoWriteObject(archive, m_sound ? CsoMedia().MediaAsObject(m_sound) : nullptr);
    m_operand.Serialize(archive);
    return;
  }
  m_testKind = CsoGetU16(archive);
  m_sound = CsoReadMedia(archive);
  m_operand.Serialize(archive);
}

// Copies the media pointer without adding a use; AddSoundUse does that separately. The player and
// the playing flag are not copied.
void CsdStateSound::Assign(const CsdStateSound& other) {
  m_testKind = other.m_testKind;
  m_sound = other.m_sound;
  m_operand = other.m_operand;
}

// A new item ends with the use count it came with: 0 rises to 1 during the swap and returns to 0.
// A lasting use comes from AddSoundUse. An existing player is left for PrepareSound to replace.
void CsdStateSound::SetSound(CaaMedia* item) {
  // Keeps the new item alive while the old one goes back to its manager.
  if (item) CsoMedia().SetUseCount(item, CsoMedia().GetUseCount(item) + 1);
  if (m_sound) CsoMedia().ReleaseMedia(m_sound);
  m_sound = item;
  DropSoundUse();
}

void CsdStateSound::AddSoundUse() {
  if (m_sound) CsoMedia().SetUseCount(m_sound, CsoMedia().GetUseCount(m_sound) + 1);
}

// Lowers the count but not below 0, and keeps m_sound, unlike ReleaseSound.
void CsdStateSound::DropSoundUse() {
  if (!m_sound) return;
  const int32_t count = CsoMedia().GetUseCount(m_sound);
  CsoMedia().SetUseCount(m_sound, count > 0 ? count - 1 : 0);
}

void CsdStateSound::ForgetSound(const CaaMedia* item) {
  if (item && m_sound == item) ReleaseSound();
}

// Clearing the pointer makes a second call harmless, which the destructors rely on.
void CsdStateSound::ReleaseSound() {
  if (m_sound) CsoMedia().ReleaseMedia(m_sound);
  m_sound = nullptr;
}

// Deletes the player as well, so PrepareSound must run before this entry can sound again.
void CsdStateSound::StopSound() {
  if (!m_player) return;
  CsoMedia().Stop(m_player);
  CsoMedia().DeletePlayer(m_player);
  m_player = nullptr;
  m_playing = 0;
}

// A player belongs to one media item. If the sound was changed since, the old player is replaced;
// otherwise it is reused.
void CsdStateSound::PrepareSound() {
  if (!m_sound) return;
  if (m_player && CsoMedia().GetPlayerMedia(m_player) != m_sound) {
    CsoMedia().DeletePlayer(m_player);
    m_player = nullptr;
  }
  if (!m_player) m_player = CsoMedia().CreateSoundPlayer(m_sound);
}

void CsdStateSound::Pause() {
  if (m_playing && m_player) CsoMedia().Pause(m_player, true);
}

void CsdStateSound::Resume() {
  if (m_playing && m_player) CsoMedia().Pause(m_player, false);
}

// m_playing remembers that the test held at the last step, so a sound starts once per change. For
// "greater than 10" and readings 8, 12, 15, 9, it starts at 12, carries on at 15 and stops at 9.
void CsdStateSound::Update(const CsdDevice& device) {
  const bool edge = IsEdgeTest(m_testKind);
  if (TestHolds(device, m_testKind, m_operand)) {
    if (m_playing) return;
    m_playing = 1;
    if (m_player) CsoMedia().Play(m_player, !edge);
  } else if (m_playing) {
    m_playing = 0;
    // An edge sound plays to its end.
    if (!edge && m_player) CsoMedia().Stop(m_player);
  }
}

// Fills every slot, and slots are emptied only in the destructor, so the other methods use the
// entries without null checks.
CsdStateSounds::CsdStateSounds() {
  for (int32_t i = 0; i < kEntries; ++i) m_entries[i] = new CsdStateSound(kEntryTests[i]);
}

CsdStateSounds::~CsdStateSounds() {
  StopSounds();
  for (CsdStateSound*& entry : m_entries) {
    delete entry;
    entry = nullptr;
  }
}

void CsdStateSounds::Serialize(CxxArchive& archive) {
  // Storing counts as schema 143, which passes every check below and writes all 18 entries in
  // index order.
  const uint32_t schema = archive.IsStoring() ? 143 : CsoArchiveSchema(archive);
  auto entry = [&](int32_t i) { m_entries[i]->Serialize(archive); };
  for (int32_t i = 0; i <= 6; ++i) entry(i);
  // Documents up to 108 hold entries 0 to 6, 8 and 9. Later schemas add entry 7 from 128, 16 from
  // 131 and 17 from 136; entries that are not read keep their contents.
  if (schema <= 108) {
    entry(8);
    entry(9);
    return;
  }
  if (schema >= 128) entry(7);
  for (int32_t i = 8; i <= 15; ++i) entry(i);
  if (schema >= 131) entry(16);
  if (schema >= 136) entry(17);
}

void CsdStateSounds::Assign(const CsdStateSounds& other) {
  for (int32_t i = 0; i < kEntries; ++i) m_entries[i]->Assign(*other.m_entries[i]);
}

bool CsdStateSounds::UsesObject(const CsoObject* object) const {
  for (const CsdStateSound* entry : m_entries)
    if (entry->UsesObject(object)) return true;
  return false;
}

void CsdStateSounds::ForgetObject(const CsoObject* object) {
  for (CsdStateSound* entry : m_entries) entry->ForgetObject(object);
}

bool CsdStateSounds::RemapObjects(const CsoObjectArray& oldObjects,
                                  const CsoObjectArray& newObjects) {
  bool changed = false;
  // The |= operator does not short-circuit, so the remaining entries are remapped even after one
  // has changed.
  for (CsdStateSound* entry : m_entries) changed |= entry->RemapObjects(oldObjects, newObjects);
  return changed;
}

// The reverse of kEntryTests. Tests 10 to 17 lie two places lower, so 12 gives entry 10; test 1
// and kinds without an entry give 0, so the result is a valid index.
int32_t CsdStateSounds::EntryForTest(int32_t testKind) {
  switch (testKind) {
    case 2:
      return 1;
    case 3:
      return 2;
    case 4:
      return 3;
    case 7:
      return 4;
    case 8:
      return 5;
    case 9:
      return 6;
    case 18:
      return 7;
    case 19:
      return 16;
    case 20:
      return 17;
    default:
      if (testKind >= 10 && testKind <= 17) return testKind - 2;
      return 0;
  }
}

CsdStateSound& CsdStateSounds::SoundForTest(int32_t testKind) {
  return *m_entries[EntryForTest(testKind)];
}

const CsdStateSound& CsdStateSounds::SoundForTestConst(int32_t testKind) const {
  return *m_entries[EntryForTest(testKind)];
}

void CsdStateSounds::AddSoundUses() {
  for (CsdStateSound* entry : m_entries) entry->AddSoundUse();
}

void CsdStateSounds::ReleaseSounds() {
  for (CsdStateSound* entry : m_entries) entry->DropSoundUse();
}

// Releases the media and clears the pointers. Players are left to StopSound or to the entry's
// destructor.
void CsdStateSounds::StopSounds() {
  for (CsdStateSound* entry : m_entries) entry->ReleaseSound();
}

bool CsdStateSounds::UsesMedia(const CaaMedia* item) const {
  for (const CsdStateSound* entry : m_entries)
    if (entry->UsesSound(item)) return true;
  return false;
}

void CsdStateSounds::ForgetMedia(const CaaMedia* item) {
  for (CsdStateSound* entry : m_entries) entry->ForgetSound(item);
}

void CsdStateSounds::PrepareSounds() {
  for (CsdStateSound* entry : m_entries) entry->PrepareSound();
}

// An entry without a player is skipped, so PrepareSounds has to run before the steps or nothing is
// heard.
void CsdStateSounds::OnStep(const CsdDevice& device) {
  for (CsdStateSound* entry : m_entries)
    if (entry->GetSound() && entry->GetPlayer()) entry->Update(device);
}

// This deletes the players, so the next run needs PrepareSounds again.
void CsdStateSounds::OnRunReset() {
  for (CsdStateSound* entry : m_entries)
    if (entry->GetSound() && entry->GetPlayer()) entry->StopSound();
}

void CsdStateSounds::PauseSounds() {
  for (CsdStateSound* entry : m_entries)
    if (entry->GetSound()) entry->Pause();
}

void CsdStateSounds::ResumeSounds() {
  for (CsdStateSound* entry : m_entries)
    if (entry->GetSound()) entry->Resume();
}

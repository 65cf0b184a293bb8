/*
 * Supplies the default behaviour shared by simulated devices: saving and loading, run state, the
 * wording of tests, and the on-delay. A phrase is looked up in the device's own slot first, then
 * from the board, then in the table row of its kind, then in row 0; DescribeTest gathers the texts
 * for its markers and ExpandPhrase fills them in. The delay words are set by StartDelay, advanced
 * by later StartDelay or UpdateDelay calls, and read through m_held by the default GoesOn,
 * GoesOff, StaysOn and StaysOff. Run start and run stop both reset these words, and the state
 * sounds follow the same run hooks.
 */
#include "scene/devices/device.h"

#include "scene/kinds/device_kind_table.h"
#include "scene/objects/scene_archive.h"
#include "scene/services/board_services.h"
#include "scene/services/system_services.h"
#include "scene/values/value_texts.h"

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned.
bool StartsWith(const std::u16string& s, const char16_t* prefix) {
  return s.rfind(prefix, 0) == 0;
}

// Replaces the first occurrence of `pattern`; false when there is none.
bool ReplaceFirst(std::u16string& s, const char16_t* pattern, const char16_t* with) {
  const size_t at = s.find(pattern);
  if (at == std::u16string::npos) return false;
  s.replace(at, std::char_traits<char16_t>::length(pattern), with);
  return true;
}

bool IsNonEntityType(int32_t type) {
  return !CsoObject::IsEntityType(type);
}

// The archive order of the phrases after the fallback and phrases 1-9.
void SerializePhraseTail(CxxArchive& archive, CxxTString* phrases, uint32_t schema) {
  auto pass = [&](int32_t n) {
    if (archive.IsStoring())
      phrases[n].Write(archive);
    else
      phrases[n].Read(archive);
  };
  // Slots that an older archive doesn't hold are emptied, so GetPhraseText falls back to the
  // default wording instead of showing what the slot held before loading.
  auto empty = [&](int32_t from, int32_t to) {
    for (int32_t n = from; n <= to; ++n) phrases[n].Clear();
  };
  // Each schema limit fixes how many phrases are in the stream. Reading one too many or too few
  // would shift everything stored after them.
  if (schema <= 108) {
    pass(10);
    pass(11);
    empty(12, 20);
    return;
  }
  if (schema <= 127) {
    for (int32_t n = 10; n <= 17; ++n) pass(n);
    empty(18, 20);
    return;
  }
  // Above schema 127, phrase 18 comes before 10-17. A schema 129 archive, for example, holds 18,
  // then 10 to 17, and leaves 19 and 20 empty.
  pass(18);
  for (int32_t n = 10; n <= 17; ++n) pass(n);
  if (schema <= 130) {
    empty(19, 20);
    return;
  }
  pass(19);
  if (schema <= 135) {
    empty(20, 20);
    return;
  }
  pass(20);
}

}  // namespace

CsdDevice::~CsdDevice() = default;

// The base part, the sounds, the six run words and the phrases form one fixed sequence. The
// storing and loading branches must list the words in the same order and with the same signedness.
void CsdDevice::Serialize(CxxArchive& archive) {
  CsoEntity::Serialize(archive);
  m_sounds.Serialize(archive);
  if (archive.IsStoring()) {
    CsoPutI32(archive, m_onRequest);
    CsoPutU32(archive, m_delayStart);
    CsoPutU32(archive, m_delayLength);
    CsoPutI32(archive, m_timing);
    CsoPutI32(archive, m_held);
    CsoPutI32(archive, m_pending);
  } else {
    m_onRequest = CsoGetI32(archive);
    m_delayStart = CsoGetU32(archive);
    m_delayLength = CsoGetU32(archive);
    m_timing = CsoGetI32(archive);
    m_held = CsoGetI32(archive);
    m_pending = CsoGetI32(archive);
  }
  // Storing takes 143, which is above every limit in SerializePhraseTail, so all phrases are
  // written and the clearing branches, which would wipe the live phrases, are not reached.
  const uint32_t schema = archive.IsStoring() ? 143 : CsoArchiveSchema(archive);
  for (int32_t n = 0; n <= 9; ++n) {
    if (archive.IsStoring())
      m_phrases[n].Write(archive);
    else
      m_phrases[n].Read(archive);
  }
  SerializePhraseTail(archive, m_phrases, schema);
}

void CsdDevice::InitDefaults(const CsoCreateInfo& info) {
  CsoEntity::Initialise(info);
  static constexpr int32_t kOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 18,
                                       10, 11, 12, 13, 14, 15, 16, 17, 19, 20};
  // A fresh device's phrases are empty already; clearing them again only tells the modules
  // and the devices sharing a pin phrase, which a copy's own state overrides at once.
  if (!info.copy)
    for (int32_t n : kOrder) ChangePhrase(n, nullptr);
  // Without an owner there is no system to ask, so the delay length stays as it was, 0 on a fresh
  // device.
  if (GetOwner()) {
    m_delayLength = CsoSystem().GetDefaultOnDelay(GetOwner());
    SetDecimalPlaces(CsoSystem().GetDefaultDecimalPlaces(GetOwner()));
  }
}

void CsdDevice::Detach() {
  CsoSystem().CloseDialogs();
  m_sounds.StopSounds();
  CsoEntity::Detach();
}

// The delay length is a setting and survives. The old start time may stay too, because it is read
// only while m_timing is set, and a new request overwrites it first.
void CsdDevice::ClearRunWords() {
  m_onRequest = 0;
  m_timing = 0;
  m_held = 0;
  m_pending = 0;
}

void CsdDevice::OnRunStart() {
  ClearRunWords();
  SetChanged();
  m_sounds.PrepareSounds();
  CsoObject::OnRunStart();
}

void CsdDevice::OnTick() {
  m_sounds.OnStep(*this);
  CsoObject::OnTick();
}

void CsdDevice::OnRunStop() {
  ClearRunWords();
  SetChanged();
  m_sounds.OnRunReset();
  CsoObject::OnRunStop();
}

bool CsdDevice::UsesObject(const CsoObject* object) const {
  return CsoObject::UsesObject(object) || m_sounds.UsesObject(object);
}

void CsdDevice::ForgetObject(const CsoObject* object) {
  CsoObject::ForgetObject(object);
  m_sounds.ForgetObject(object);
}

// Both calls are made before the results are joined; writing them directly around || would skip
// the sounds whenever the base had already remapped something.
bool CsdDevice::RemapObjects(const CsoObjectArray& oldObjects, const CsoObjectArray& newObjects) {
  const bool a = CsoObject::RemapObjects(oldObjects, newObjects);
  const bool b = m_sounds.RemapObjects(oldObjects, newObjects);
  return a || b;
}

bool CsdDevice::UsesMedia(const CaaMedia* item) const {
  return CsoEntity::UsesMedia(item) || m_sounds.UsesMedia(item);
}

void CsdDevice::ForgetMedia(CaaMedia* item) {
  CsoEntity::ForgetMedia(item);
  m_sounds.ForgetMedia(item);
}

// Copies the raw slots, not the effective texts, so an empty slot stays empty and the copy goes on
// using defaults. It bypasses ChangePhrase, so no module or other device is told.
void CsdDevice::AssignDevice(const CsdDevice& other) {
  AssignEntity(other);
  m_sounds.Assign(other.m_sounds);
  m_onRequest = other.m_onRequest;
  m_delayStart = other.m_delayStart;
  m_delayLength = other.m_delayLength;
  m_timing = other.m_timing;
  m_held = other.m_held;
  m_pending = other.m_pending;
  for (int32_t i = 0; i < kPhraseSlots; ++i) m_phrases[i] = other.m_phrases[i];
}

CxxTString CsdDevice::GetPhrase(int32_t n) const {
  if (const char16_t* board = CsoBoard().GetTestPhrase(this, n)) return CxxTString(board);
  return DefaultPhraseOrBase(n, GetKind());
}

CxxTString CsdDevice::DefaultPhrase(int32_t n, int32_t kind) {
  return CxxTString(CsdKindTable::Row(kind)[CsdKindTable::PhraseEntry(n)]);
}

CxxTString CsdDevice::DefaultPhraseOrBase(int32_t n, int32_t kind) {
  CxxTString phrase = DefaultPhrase(n, kind);
  return phrase.IsEmpty() ? DefaultPhrase(n, 0) : phrase;
}

// An empty slot means "use the default". A number outside 1-20 reads slot 0, but GetPhrase still
// receives the number as given.
CxxTString CsdDevice::GetPhraseText(int32_t n) const {
  const CxxTString& stored = m_phrases[Slot(n)];
  return stored.IsEmpty() ? GetPhrase(n) : stored;
}

void CsdDevice::SetPhrase(int32_t n, const CxxTString& text) {
  m_phrases[Slot(n)] = text;
}

// Null or empty text returns the phrase to its default. The comparison is with the effective text,
// so passing the default wording while the slot is empty stores nothing. The changed mark and the
// module refresh happen even when the text is the same.
void CsdDevice::ChangePhrase(int32_t n, const char16_t* text) {
  const CxxTString newText(text ? text : u"");
  const CxxTString old = GetPhraseText(n);
  const bool oldHasPin = old.Contains(u"%w");
  SetChanged();
  if (GetOwner()) CsoSystem().RefreshModuleTexts(GetOwner(), this);
  if (newText == old) return;
  SetPhrase(n, newText);
  // The old text counts as well as the new one: dropping %w affects the devices that shared the
  // phrase just as adding it does. That is why oldHasPin is taken before the slot is overwritten.
  if ((oldHasPin || newText.Contains(u"%w")) && GetOwner())
    CsoSystem().ForEachDevice(GetOwner(), this, n);
}

// Only phrases containing %w can match, and the first match ends the search. A match also marks
// this device changed and refreshes its module texts, so this is more than a query. The
// all-phrases number covers 1-20 and leaves out the fallback slot 0.
bool CsdDevice::SamePhrases(CsdDevice* other, int32_t n) {
  if (other == this) return true;
  if (!other) return false;
  const int32_t from = n == CsdAllPhrases ? 1 : n;
  const int32_t to = n == CsdAllPhrases ? 20 : n;
  for (int32_t k = from; k <= to; ++k) {
    const CxxTString mine = GetPhraseText(k);
    if (mine.Contains(u"%w") && mine == other->GetPhraseText(k)) {
      SetChanged();
      if (GetOwner()) CsoSystem().RefreshModuleTexts(GetOwner(), this);
      return true;
    }
  }
  return false;
}

// An empty entry for this kind falls back to row 0. The format gets a single string argument, so
// table entries must expect exactly that.
void CsdDevice::FormatPinPhrase(CxxTString& out) const {
  const char16_t* format = CsdKindTable::Row(GetKind())[CsdKindEntryPin];
  if (!format[0]) format = CsdKindTable::Row(0)[CsdKindEntryPin];
  out.Format(format, GetPinText().c_str());
}

void CsdDevice::DefaultPinPhrase(CxxTString& out, int32_t kind) {
  const char16_t* format = CsdKindTable::Row(kind)[CsdKindEntryPin];
  if (!format[0]) format = CsdKindTable::Row(0)[CsdKindEntryPin];
  out.Format(format, u"?");
}

// Builds the value text from a referenced object's name in brackets, from the port format for
// ports, or from the overridable ValueToText.
void CsdDevice::DescribeTest(CxxTString& out, int32_t n, const CsdDeviceValue& operand,
                             bool shortForm) const {
  const CxxTString phrase = GetPhraseText(n);
  CxxTString value;
  if (CsoObject* ref = operand.GetReference()) {
    if (IsNonEntityType(ref->GetObjectType()))
      value = u"(?)";
    else
      value = CxxTString(u"(") + ref->GetName() + CxxTString(u")");
  } else if (GetObjectType() == CsoTypeOutPort || GetObjectType() == CsoTypeInPort) {
    operand.FormatPortText(value, this, false, true);
  } else {
    ValueToText(value, operand);
  }
  CxxTString name = GetDisplayName();
  CxxTString base = GetBaseName();
  // Both names get the suffix, so the test in ExpandPhrase that compares them still gives the same
  // answer.
  if (GetObjectType() == CsoTypeGate && base == GetKindName()) {
    name += u" output";
    base += u" output";
  }
  CxxTString pin;
  // The pin is worded only if another device of the same owner has the same phrase, ignoring case.
  // Otherwise pin stays empty and %w vanishes from the sentence.
  if (const CsoObjectArray* objects = CsoSystem().GetObjects(GetOwner())) {
    for (int32_t i = 0; i < objects->GetSize(); ++i) {
      const auto* other = dynamic_cast<const CsdDevice*>(objects->GetAt(i));
      if (!other || other == this || !other->IsDevice()) continue;
      const CxxTString theirs = other->GetPhraseText(n);
      if (theirs.GetLength() == phrase.GetLength() && theirs.CompareNoCase(phrase.c_str()) == 0) {
        FormatPinPhrase(pin);
        break;
      }
    }
  }
  ExpandPhrase(out, phrase, name, base, pin, value, shortForm);
}

void CsdDevice::ExpandPhrase(CxxTString& out, const CxxTString& phrase, const CxxTString& name,
                             const CxxTString& baseName, const CxxTString& pinPhrase,
                             const CxxTString& valueText, bool shortForm) {
  std::u16string p = phrase.Std();
  if (shortForm) {
    // At most one subject is removed: "the %u goes on %w" becomes "goes on %w", and the next step
    // leaves "goes on".
    for (const char16_t* subject : {u"it ", u"the %u ", u"the micro:bit ", u"%u "}) {
      if (StartsWith(p, subject)) {
        p.erase(0, std::char_traits<char16_t>::length(subject));
        break;
      }
    }
    // The first pattern found ends the chain, so the longer ones must come first. Trying " %w"
    // earlier would turn "on %w is %v" into "on is %v" instead of "on is".
    if (!ReplaceFirst(p, u" %w is %v", u" is") && !ReplaceFirst(p, u" %v %w", u"") &&
        !ReplaceFirst(p, u" %w %v", u"") && !ReplaceFirst(p, u" %w", u""))
      ReplaceFirst(p, u" %v", u"");
  }
  CxxTString text(p);
  // A device with a name of its own loses the article: "the %u is on" gives "Bob is on" for name
  // Bob and base lamp, but "the lamp is on" when both are lamp. This must run before %u is
  // replaced.
  if (!(name == baseName) && !name.Contains(u" at ")) text.Replace(u"the %u", u"%u");
  text.Replace(u"%u", name.c_str());
  text.Replace(u"%n", baseName.c_str());
  text.Replace(u"%w", pinPhrase.c_str());
  text.Replace(u"%v", valueText.c_str());
  while (text.Contains(u"  ")) text.Replace(u"  ", u" ");
  // Needs a space on both sides and runs before trimming, so a text that begins or ends with "push
  // button" keeps it.
  text.Replace(u" push button ", u" button ");
  text.TrimLeft();
  text.TrimRight();
  out = text;
}

uint32_t CsdDevice::GetEntryChars(CsdEntryFormat& format) const {
  format.allowedChars = u"01";
  format.style = 0x8000;
  return 0x8000;
}

// Toggles between the two allowed characters and ignores the step; any text other than "0" becomes
// "0".
void CsdDevice::StepEntryText(CxxTString& text, int32_t step) const {
  text = text == u"0" ? u"1" : u"0";
}

CsdDeviceValue& CsdDevice::GetOnValue(CsdDeviceValue& value) const {
  value.SetState(1);
  return value;
}

void CsdDevice::ValueToText(CxxTString& out, const CsdDeviceValue& value) const {
  value.FormatText(out, this);
}

// Accepts any text and yields a cleared value; kinds with editable values override it.
bool CsdDevice::TextToValue(CsdDeviceValue& value, const CxxTString& text) const {
  value.Clear();
  return true;
}

void CsdDevice::GetValueText(CxxTString& out) const {
  CsdDeviceValue value;
  GetValue(value);
  ValueToText(out, value);
}

// Adds the number kind to those already set, so the caller's other kinds remain.
CsdDeviceValue& CsdDevice::GetReferenceValue(CsdDeviceValue& value) const {
  value.SetKinds(value.GetKinds() | CsdValueNumber);
  value.SetNumberField(IsOn() ? 1.0 : 0.0);
  return value;
}

bool CsdDevice::DiffersFromValue(const CsdDeviceValue& value) const {
  CsdDeviceValue mine;
  GetValue(mine);
  return mine.IsDifferent(value);
}

uint32_t CsdDevice::RunClock() const {
  return GetOwner() ? CsoSystem().GetRunClock(GetOwner()) : 0;
}

// A request restarts the delay even if one is running. With length 500 and a request at 1000, a
// call at 1400 changes nothing, one at 1500 sets m_held and ends the timing, and the next call
// without a request clears m_held. With length 0 the request itself sets m_held.
void CsdDevice::StartDelay(bool request) {
  const uint32_t now = RunClock();
  m_onRequest = request ? 1 : 0;
  if (request) {
    m_delayStart = now;
    m_timing = 1;
    m_held = 0;
  }
  if (m_timing) {
    if (AaTickDiff(m_delayStart, now) >= m_delayLength) {
      m_held = 1;
      m_timing = 0;
    }
  } else {
    m_held = 0;
  }
}

// Takes the same step as StartDelay(false): m_held lasts from the call that finds the delay over
// until the next one.
void CsdDevice::UpdateDelay() {
  m_onRequest = 0;
  if (!m_timing) {
    m_held = 0;
    return;
  }
  if (AaTickDiff(m_delayStart, RunClock()) >= m_delayLength) {
    m_held = 1;
    m_timing = 0;
  }
}

void CsdDevice::EditPhrases() {
  if (CsoSystem().EditDeviceTexts(this) && GetOwner())
    CsoSystem().NoteObjectEdited(GetOwner(), this);
}

bool CsdDevice::EditSounds() {
  return CsoSystem().EditObjectSound(this);
}

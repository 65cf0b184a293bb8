/*
 * Moves numbers, length prefixes and object graphs through the Read/Write and TryRead/TryWrite
 * transfers, swapping byte order when m_swapping is set. Put/Get methods use the transfers without
 * a result; the Try and Word/Dword ones use those that answer a count. Each class and object gets
 * an index when first seen, in a store map when writing and a load table when reading, and later
 * mentions are just that index. Both sides must therefore add entries in the same order. Most
 * failures leave a code in m_error and answer false; the OrFail and version calls also pass it to
 * Fail.
 */
#include "base/persist/archive.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "base/persist/class_registry.h"
#include "base/text/tstring.h"

// Archived numbers are little-endian; the transfers move them in machine order.
static_assert(std::endian::native == std::endian::little);

namespace {

uint16_t Swap16(uint16_t v) {
  // The operands widen to int, so the cast drops the extra bits: 0x1234 gives 0x123412, cut to
  // 0x3412.
  return static_cast<uint16_t>((v >> 8) | (v << 8));
}
uint32_t Swap32(uint32_t v) {
  return __builtin_bswap32(v);
}

// Values of the 16-bit word that opens an object record. 1 to 0x7FFE refer back to an object and
// 0x8001 to 0xFFFE to a class. 0x7FFF says that a 32-bit index follows, with its top bit marking a
// class.
constexpr uint16_t kNullTag = 0x0000;
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint32_t kBigClassTag = 0x80000000u;

}  // namespace

CxxArchive::CxxArchive() = default;
CxxArchive::~CxxArchive() = default;

// The seven transfers of the base: nothing moves.

void CxxArchive::Reset() {
  // Forgets all indices and the state of the object being read. The byte order, direction and
  // growth step are not touched.
  ResetTables();
  m_error = kArchiveOk;
  m_objectSchema = kNoSchema;
  m_currentClass = nullptr;
  m_currentClassName.clear();
  m_depth = 0;
}

int32_t CxxArchive::GetStatus() const {
  return 0;
}
size_t CxxArchive::TryRead(void*, size_t, size_t count) {
  // Claims success without filling the buffer, so readers that start from a zeroed local, such as
  // ReadWord, deliver 0.
  return count;
}
size_t CxxArchive::TryWrite(const void*, size_t, size_t count) {
  return count;
}
void CxxArchive::Read(void*, size_t, size_t) {}
void CxxArchive::Write(const void*, size_t, size_t) {}
void CxxArchive::Fail(int32_t) {}
uint64_t CxxArchive::BytesLeft() const {
  return kUnknownSize;
}

// Transfer primitives

size_t CxxArchive::WriteWord(uint16_t value) {
  if (m_swapping) value = Swap16(value);
  return TryWrite(&value, sizeof value, 1);
}

size_t CxxArchive::ReadWord(uint16_t& value) {
  // Read into a local, so `value` is unchanged when the transfer fails.
  uint16_t raw = 0;
  if (TryRead(&raw, sizeof raw, 1) != 1) return 0;
  value = m_swapping ? Swap16(raw) : raw;
  return 1;
}

size_t CxxArchive::WriteDword(uint32_t value) {
  if (m_swapping) value = Swap32(value);
  return TryWrite(&value, sizeof value, 1);
}

size_t CxxArchive::ReadDword(uint32_t& value) {
  uint32_t raw = 0;
  if (TryRead(&raw, sizeof raw, 1) != 1) return 0;
  value = m_swapping ? Swap32(raw) : raw;
  return 1;
}

size_t CxxArchive::WriteCount(uint32_t count) {
  // 0xFFFF is the mark for the long form and cannot be a short count: 0xFFFE takes two bytes,
  // 0xFFFF takes six.
  if (count < 0xFFFF) return WriteWord(static_cast<uint16_t>(count));
  if (WriteWord(0xFFFF) != 1) return 0;
  return WriteDword(count);
}

size_t CxxArchive::ReadCount(uint32_t& count) {
  uint16_t word = 0;
  if (ReadWord(word) != 1) return 0;
  if (word != 0xFFFF) {
    count = word;
    return 1;
  }
  return ReadDword(count);
}

namespace {
// The length prefix, through either the failing or the answering transfers.
template <class PutByteFn, class PutWordFn, class PutDwordFn>
bool PutStringLength(uint32_t length, bool wide, PutByteFn putByte, PutWordFn putWord,
                     PutDwordFn putDword) {
  // The wide mark is 0xFF and the word 0xFFFE, followed by the length in its normal form. That is
  // why 0xFFFE cannot be a word length below: 5 is one byte, 300 is 0xFF and a word, and 0xFFFE is
  // 0xFF, the word 0xFFFF and a dword.
  if (wide) {
    if (!putByte(0xFF) || !putWord(0xFFFE)) return false;
  }
  if (length < 0xFF) return putByte(static_cast<uint8_t>(length));
  if (!putByte(0xFF)) return false;
  if (length < 0xFFFE) return putWord(static_cast<uint16_t>(length));
  return putWord(0xFFFF) && putDword(length);
}

template <class GetByteFn, class GetWordFn, class GetDwordFn>
bool GetStringLength(uint32_t& length, bool& wide, GetByteFn getByte, GetWordFn getWord,
                     GetDwordFn getDword) {
  wide = false;
  uint8_t b = 0;
  uint16_t w = 0;
  if (!getByte(b)) return false;
  if (b < 0xFF) {
    length = b;
    return true;
  }
  if (!getWord(w)) return false;
  if (w == 0xFFFE) {
    // The mark carries no length, so a complete prefix is read again from its first byte.
    wide = true;
    if (!getByte(b)) return false;
    if (b < 0xFF) {
      length = b;
      return true;
    }
    if (!getWord(w)) return false;
  }
  if (w < 0xFFFF) {
    length = w;
    return true;
  }
  uint32_t d = 0;
  if (!getDword(d)) return false;
  length = d;
  return true;
}
}  // namespace

void CxxArchive::WriteStringLength(uint32_t length, bool wide) {
  PutStringLength(
      length, wide,
      [this](uint8_t b) {
        PutByte(b);
        // Write gives no result to test, so the prefix is written to its end whatever happens.
        return true;
      },
      [this](uint16_t w) {
        if (m_swapping)
          WriteSwapped(&w, 2, 1);
        else
          Write(&w, 2, 1);
        return true;
      },
      [this](uint32_t d) {
        PutInt(d);
        return true;
      });
}

void CxxArchive::ReadStringLength(uint32_t& length, bool& wide) {
  // Zeroed first, as the getters below report success in every case.
  length = 0;
  GetStringLength(
      length, wide,
      [this](uint8_t& b) {
        GetByte(b);
        return true;
      },
      [this](uint16_t& w) {
        w = 0;
        if (m_swapping)
          ReadSwapped(&w, 2, 1);
        else
          Read(&w, 2, 1);
        return true;
      },
      [this](uint32_t& d) {
        GetInt(d);
        return true;
      });
}

bool CxxArchive::TryWriteStringLength(uint32_t length, bool wide) {
  return PutStringLength(
      length, wide, [this](uint8_t b) { return TryPutByte(b) == 1; },
      [this](uint16_t w) { return WriteWord(w) == 1; },
      [this](uint32_t d) { return WriteDword(d) == 1; });
}

bool CxxArchive::TryReadStringLength(uint32_t& length, bool& wide) {
  return GetStringLength(
      length, wide, [this](uint8_t& b) { return TryGetByte(&b) == 1; },
      [this](uint16_t& w) { return ReadWord(w) == 1; },
      [this](uint32_t& d) { return ReadDword(d) == 1; });
}

void CxxArchive::CopyReversed(void* dst, const void* src, size_t n) {
  // Source and destination must not overlap, because bytes are written before all of them have
  // been read.
  auto* d = static_cast<uint8_t*>(dst);
  const auto* s = static_cast<const uint8_t*>(src);
  for (size_t i = 0; i < n; ++i) d[i] = s[n - 1 - i];
}

void CxxArchive::ReadSwapped(void* p, size_t size, size_t count) {
  // Elements above 8 bytes are refused in all four swapping transfers, and nothing moves; the
  // three that go through a buffer have room for 8.
  if (size > 8) return;
  Read(p, size, count);
  auto* bytes = static_cast<uint8_t*>(p);
  // Reverses each element by itself, so the order of the elements stays the same.
  for (size_t i = 0; i < count; ++i) std::reverse(bytes + i * size, bytes + (i + 1) * size);
}

void CxxArchive::WriteSwapped(const void* p, size_t size, size_t count) {
  if (size > 8) return;
  const auto* bytes = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < count; ++i) {
    // The caller's data is const, so each element is reversed in a copy and sent separately.
    uint8_t element[8];
    CopyReversed(element, bytes + i * size, size);
    Write(element, size, 1);
  }
}

size_t CxxArchive::ReadSwappedTry(void* p, size_t size, size_t count) {
  if (size > 8) return 0;
  auto* bytes = static_cast<uint8_t*>(p);
  for (size_t i = 0; i < count; ++i) {
    uint8_t element[8];
    // One element at a time keeps the answer exact: i whole elements were stored and the failed
    // one is untouched.
    if (TryRead(element, size, 1) != 1) return i;
    CopyReversed(bytes + i * size, element, size);
  }
  return count;
}

size_t CxxArchive::WriteSwappedTry(const void* p, size_t size, size_t count) {
  if (size > 8) return 0;
  const auto* bytes = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < count; ++i) {
    uint8_t element[8];
    CopyReversed(element, bytes + i * size, size);
    if (TryWrite(element, size, 1) != 1) return i;
  }
  return count;
}

size_t CxxArchive::TryPutByte(uint8_t value) {
  return TryWrite(&value, 1, 1);
}
size_t CxxArchive::TryGetByte(uint8_t* value) {
  return TryRead(value, 1, 1);
}

// Value operators

void CxxArchive::PutByte(uint8_t value) {
  Write(&value, 1, 1);
}
void CxxArchive::GetByte(uint8_t& value) {
  uint8_t b = 0;
  Read(&b, 1, 1);
  value = b;
}
void CxxArchive::PutBool(bool value) {
  PutByte(value ? 1 : 0);
}
void CxxArchive::GetBool(bool& value) {
  uint8_t b = 0;
  GetByte(b);
  // Any byte other than 0 reads as true, although PutBool writes only 0 or 1.
  value = b != 0;
}
CxxArchive& CxxArchive::WriteBool(bool value) {
  PutBool(value);
  return *this;
}
CxxArchive& CxxArchive::ReadBool(bool& value) {
  GetBool(value);
  return *this;
}

void CxxArchive::PutInt(uint32_t value) {
  if (m_swapping)
    WriteSwapped(&value, 4, 1);
  else
    Write(&value, 4, 1);
}
void CxxArchive::PutInt(int32_t value) {
  // The cast keeps the bits, so -1 travels as 0xFFFFFFFF and GetInt turns it back.
  PutInt(static_cast<uint32_t>(value));
}
void CxxArchive::GetInt(uint32_t& value) {
  uint32_t v = 0;
  if (m_swapping)
    ReadSwapped(&v, 4, 1);
  else
    Read(&v, 4, 1);
  value = v;
}
void CxxArchive::GetInt(int32_t& value) {
  uint32_t v = 0;
  GetInt(v);
  value = static_cast<int32_t>(v);
}
CxxArchive& CxxArchive::WriteInt(int32_t value) {
  PutInt(value);
  return *this;
}
CxxArchive& CxxArchive::WriteInt(uint32_t value) {
  PutInt(value);
  return *this;
}
CxxArchive& CxxArchive::ReadInt(int32_t& value) {
  GetInt(value);
  return *this;
}
CxxArchive& CxxArchive::ReadInt(uint32_t& value) {
  GetInt(value);
  return *this;
}

void CxxArchive::PutDouble(double value) {
  if (m_swapping)
    WriteSwapped(&value, 8, 1);
  else
    Write(&value, 8, 1);
}
void CxxArchive::GetDouble(double& value) {
  double v = 0;
  if (m_swapping)
    ReadSwapped(&v, 8, 1);
  else
    Read(&v, 8, 1);
  value = v;
}
CxxArchive& CxxArchive::WriteDouble(double value) {
  PutDouble(value);
  return *this;
}
CxxArchive& CxxArchive::ReadDouble(double& value) {
  GetDouble(value);
  return *this;
}

CxxArchive& CxxArchiveWriteInt(CxxArchive& archive, int32_t value) {
  return archive.WriteInt(value);
}
CxxArchive& CxxArchiveReadInt(CxxArchive& archive, int32_t& value) {
  return archive.ReadInt(value);
}

// Tables

void CxxArchive::EnsureLoadTable() {
  if (m_loadTable) return;
  // The table is completed before it is stored, so running out of memory leaves the member null,
  // not half made. Slot 0 is a placeholder: index 0 means a null object, and real entries start at
  // 1.
  auto table = std::make_unique<LoadTable>();
  table->reserve(m_growthStep);
  table->push_back(LoadEntry{});
  m_loadTable = std::move(table);
}

void CxxArchive::EnsureStoreMap() {
  if (m_storeMap) return;
  auto map = std::make_unique<StoreMap>();
  // Null takes index 0, matching the placeholder in the load table, so the first stored pointer
  // gets 1.
  map->emplace(nullptr, 0);
  m_storeMap = std::move(map);
}

void CxxArchive::ResetTables() {
  m_loadTable.reset();
  m_storeMap.reset();
  m_schemaMap.reset();
}

uint32_t CxxArchive::GetLoadCount() const {
  return m_loadTable ? static_cast<uint32_t>(m_loadTable->size()) : 0;
}

uint32_t CxxArchive::GetStoreCount() const {
  return m_storeMap ? static_cast<uint32_t>(m_storeMap->size()) : 0;
}

bool CxxArchive::AddLoadedEntry(const LoadEntry& entry) {
  try {
    EnsureLoadTable();
    if (m_loadTable->size() == m_loadTable->capacity()) {
      // At least the growth step, and geometric beyond it so that long streams load
      // in linear time.
      size_t grow = std::max<size_t>(m_growthStep, m_loadTable->capacity() / 2);
      m_loadTable->reserve(m_loadTable->capacity() + grow);
    }
    m_loadTable->push_back(entry);
    return true;
  } catch (const std::bad_alloc&) {
    m_error = kArchiveNoMemory;
    return false;
  }
}

bool CxxArchive::AddStoredEntry(const void* p) {
  try {
    EnsureStoreMap();
    if (m_storeMap->size() >= kMaxStoreEntries) {
      m_error = kArchiveBadSchema;
      return false;
    }
    // The size before insertion is the new index. Callers look the pointer up first, since emplace
    // would leave an existing key with its old index.
    uint32_t index = static_cast<uint32_t>(m_storeMap->size());
    m_storeMap->emplace(p, index);
    return true;
  } catch (const std::bad_alloc&) {
    m_error = kArchiveNoMemory;
    return false;
  }
}

bool CxxArchive::FindStoredIndex(const void* p, uint32_t& index) const {
  if (!m_storeMap) return false;
  auto it = m_storeMap->find(p);
  if (it == m_storeMap->end()) return false;
  index = it->second;
  return true;
}

CxxDynamic* CxxArchive::FindTypeCreator(const char* type) {
  // Looks up by the type name that typeid gives, not by the registered class name that goes into
  // the stream.
  CxxDynamic* creator = CxxDynamic::FindByTypeName(type);
  if (!creator) m_error = kArchiveBadClass;
  return creator;
}

bool CxxArchive::FindLoadedClassIndex(const CxxDynamic& creator, uint32_t& index) const {
  if (!m_loadTable) return false;
  // A linear search that starts after the placeholder; object entries are passed over even when
  // they have the same creator.
  for (size_t i = 1; i < m_loadTable->size(); ++i) {
    const LoadEntry& e = (*m_loadTable)[i];
    if (e.isClass && e.creator == &creator) {
      index = static_cast<uint32_t>(i);
      return true;
    }
  }
  return false;
}

uint32_t CxxArchive::GetLoadedSchema(const CxxDynamic& creator) const {
  // The map holds only classes whose stream schema differs from the current one, so a class
  // missing from it has the creator's own schema.
  if (m_schemaMap) {
    auto it = m_schemaMap->find(&creator);
    if (it != m_schemaMap->end()) return it->second;
  }
  return creator.GetSchema();
}

bool CxxArchive::AcceptSchema(CxxDynamic& creator, uint32_t schema) {
  try {
    if (schema == creator.GetSchema()) {
      // A matching schema removes an earlier override, which GetLoadedSchema would otherwise still
      // return.
      if (m_schemaMap) m_schemaMap->erase(&creator);
      return true;
    }
    if (!creator.AcceptsOtherSchema()) {
      m_error = kArchiveBadSchema;
      return false;
    }
    if (!m_schemaMap) m_schemaMap = std::make_unique<SchemaMap>();
    (*m_schemaMap)[&creator] = schema;
    return true;
  } catch (const std::bad_alloc&) {
    m_error = kArchiveNoMemory;
    return false;
  }
}

bool CxxArchive::GetLoadedObject(uint32_t index, void*& object, CxxDynamic*& creator) {
  if (!m_loadTable || index >= m_loadTable->size()) {
    m_error = kArchiveBadObjectIndex;
    return false;
  }
  const LoadEntry& e = (*m_loadTable)[index];
  // A class entry also has a non-null object field, its creator, so isClass must be tested too. An
  // object that was discarded has a null pointer here.
  if (!e.object || e.isClass) {
    m_error = kArchiveEmptyObject;
    return false;
  }
  object = e.object;
  creator = e.creator;
  return true;
}

bool CxxArchive::GetLoadedClass(uint32_t index, CxxDynamic*& creator) {
  // Slot 0 is never a class, so the tag word 0x8000 is refused here.
  if (!m_loadTable || index == 0 || index >= m_loadTable->size()) {
    m_error = kArchiveBadClassTag;
    return false;
  }
  const LoadEntry& e = (*m_loadTable)[index];
  if (!e.isClass || !e.creator) {
    m_error = kArchiveEmptyClass;
    return false;
  }
  creator = e.creator;
  return true;
}

// Tags and class records

bool CxxArchive::ReadTag(uint32_t& index, bool& isClass, bool& newClass) {
  uint16_t word = 0;
  isClass = newClass = false;
  index = 0;
  if (ReadWord(word) != 1) {
    m_error = kArchiveTransfer;
    return false;
  }
  // Tested before the class bit, which 0xFFFF also contains, and the big mark comes before the
  // plain index. Examples: 0x0005 is object 5, 0x8003 is class 3, and 0x7FFF followed by
  // 0x80010000 is class 0x10000.
  if (word == kNewClassTag) {
    newClass = true;
    return true;
  }
  if (word == kBigObjectTag) {
    uint32_t big = 0;
    if (ReadDword(big) != 1) {
      m_error = kArchiveTransfer;
      return false;
    }
    isClass = (big & kBigClassTag) != 0;
    index = big & ~kBigClassTag;
    return true;
  }
  isClass = (word & kClassTag) != 0;
  index = word & ~kClassTag;
  return true;
}

bool CxxArchive::WriteObjectTag(uint32_t index) {
  // An index of 0x7FFF or more takes the long form, because that word is the big mark itself.
  bool ok = index < kBigObjectTag ? WriteWord(static_cast<uint16_t>(index)) == 1
                                  : WriteWord(kBigObjectTag) == 1 && WriteDword(index) == 1;
  if (!ok) m_error = kArchiveTransfer;
  return ok;
}

bool CxxArchive::WriteClassTag(uint32_t index) {
  // The largest short class index, 0x7FFE, becomes 0xFFFE and so never meets the new-class tag
  // 0xFFFF.
  bool ok = index < kBigObjectTag
                ? WriteWord(static_cast<uint16_t>(kClassTag | index)) == 1
                : WriteWord(kBigObjectTag) == 1 && WriteDword(kBigClassTag | index) == 1;
  if (!ok) m_error = kArchiveTransfer;
  return ok;
}

bool CxxArchive::WriteNewClassTag() {
  if (WriteWord(kNewClassTag) == 1) return true;
  m_error = kArchiveTransfer;
  return false;
}

bool CxxArchive::WriteClassName(const CxxDynamic& creator) {
  const char* name = creator.GetName();
  size_t length = std::strlen(name);
  if (length > 0xFFFF) {
    m_error = kArchiveBadClass;
    return false;
  }
  // The record is a schema word, a length word and the name without a terminator; ReadClassRecord
  // and ReadNamedRecord depend on this layout.
  bool ok = WriteWord(static_cast<uint16_t>(creator.GetSchema())) == 1 &&
            WriteWord(static_cast<uint16_t>(length)) == 1 && TryWrite(name, 1, length) == length;
  if (!ok) m_error = kArchiveTransfer;
  return ok;
}

bool CxxArchive::ReadTwoWords(uint16_t& first, uint16_t& second) {
  return ReadWord(first) == 1 && ReadWord(second) == 1;
}

bool CxxArchive::ReadFixedString(char* buffer, size_t n) {
  // The buffer needs n + 1 bytes. After a short read it holds an empty string, not part of a name.
  bool ok = TryRead(buffer, 1, n) == n;
  buffer[ok ? n : 0] = 0;
  return ok;
}

bool CxxArchive::ReadClassRecord(CxxDynamic*& creator, uint32_t& schema) {
  uint16_t schema16 = 0, length = 0;
  // The length comes from the stream, so it is compared with the bytes left before a buffer of
  // that size is made.
  if (!ReadTwoWords(schema16, length) || length > BytesLeft()) {
    m_error = kArchiveTransfer;
    return false;
  }
  // One byte extra for the terminator that ReadFixedString writes; the resize below removes it
  // again.
  std::string name(length + 1u, '\0');
  if (!ReadFixedString(name.data(), length)) {
    m_error = kArchiveTransfer;
    return false;
  }
  name.resize(length);
  // A name with a zero byte inside is no registered name.
  creator = name.find('\0') == std::string::npos ? CxxDynamic::FindByName(name.c_str()) : nullptr;
  if (!creator) {
    m_error = kArchiveBadClass;
    return false;
  }
  schema = schema16;
  return true;
}

bool CxxArchive::WriteClass(CxxDynamic& creator) {
  if (creator.GetSchema() == 0xFFFF) {
    m_error = kArchiveBadSchema;
    return false;
  }
  uint32_t index = 0;
  // A known class is written as its index alone. A new one is entered after its record and before
  // the object, the order in which ReadObjectRecord adds them.
  if (FindStoredIndex(&creator, index)) return WriteClassTag(index);
  return WriteNewClassTag() && WriteClassName(creator) && AddStoredEntry(&creator);
}

// Object records

bool CxxArchive::WriteObject(const void* object, const char* type) {
  try {
    EnsureStoreMap();
  } catch (const std::bad_alloc&) {
    m_error = kArchiveNoMemory;
    return false;
  }
  if (!object) {
    if (WriteWord(kNullTag) == 1) return true;
    m_error = kArchiveTransfer;
    return false;
  }
  uint32_t index = 0;
  if (FindStoredIndex(object, index)) return WriteObjectTag(index);
  CxxDynamic* creator = FindTypeCreator(type);
  if (!creator) return false;
  // The object is entered before its body is written, so a body that leads back to it writes a
  // reference and does not recurse. In a fresh archive the first object makes its class 1 and
  // itself 2; a second of that class writes 0x8001 and becomes 3; the first one again is just
  // 0x0002.
  if (!WriteClass(*creator) || !AddStoredEntry(object)) return false;
  creator->SerializeObject(*this, const_cast<void*>(object));
  return true;
}

namespace {
// Restores the archive's reading state however the body of an object ends.
struct BodyScope {
  BodyScope(uint32_t& schemaField, CxxDynamic*& classField, uint32_t& depthField)
      : schema(schemaField), currentClass(classField), depth(depthField), saved(schemaField) {
    // `saved` already holds the outer schema here, because the scope is built before the new one
    // is set.
    ++depth;
  }
  ~BodyScope() {
    // The schema returns to the outer object's value, but the current class becomes null, also
    // after a nested object.
    currentClass = nullptr;
    schema = saved;
    --depth;
  }
  uint32_t& schema;
  CxxDynamic*& currentClass;
  uint32_t& depth;
  uint32_t saved;
};
}  // namespace

bool CxxArchive::ReadObject(void*& object) {
  CxxDynamic* creator = nullptr;
  size_t made = 0;
  return ReadObjectRecord(object, creator, made);
}

bool CxxArchive::ReadObjectOfType(void*& object, const char* type) {
  CxxDynamic* creator = nullptr;
  size_t made = 0;
  if (!ReadObjectRecord(object, creator, made)) return false;
  // A null object fits every type; otherwise the type names must be equal, so a derived class is
  // not accepted.
  if (!object || (creator && std::strcmp(creator->GetTypeName(), type) == 0)) return true;
  object = nullptr;
  m_error = kArchiveBadClass;
  // For a back-reference `made` is 0 and this does nothing, so an object that an earlier reader
  // took is not deleted.
  DiscardLoadedEntry(made);
  return false;
}

void CxxArchive::DiscardLoadedEntry(size_t index) {
  if (!m_loadTable || index == 0 || index >= m_loadTable->size()) return;
  LoadEntry& e = (*m_loadTable)[index];
  if (e.isClass || !e.object || !e.creator) return;
  void* object = e.object;
  // The slot stays, since removing it would shift later indices. It is cleared before the
  // deletion, so a second discard finds nothing to free.
  e.object = nullptr;
  e.creator->DeleteObject(object);
}

// `made` is the load-table index of the object this record made, 0 for a null object or
// a back-reference (those belong to whoever took them first).
bool CxxArchive::ReadObjectRecord(void*& object, CxxDynamic*& objectCreator, size_t& made,
                                  const NewObjectCheck* acceptNew) {
  object = nullptr;
  objectCreator = nullptr;
  made = 0;
  try {
    EnsureLoadTable();
  } catch (const std::bad_alloc&) {
    m_error = kArchiveNoMemory;
    return false;
  }
  uint32_t index = 0;
  bool isClass = false, newClass = false;
  if (!ReadTag(index, isClass, newClass)) return false;
  if (!isClass && !newClass) {
    if (index == 0) return true;
    return GetLoadedObject(index, object, objectCreator);
  }
  CxxDynamic* creator = nullptr;
  uint32_t schema = 0;
  // A new class is entered before its object, and its schema must be accepted first. For a class
  // seen earlier the schema comes from the tables.
  if (newClass) {
    if (!ReadClassRecord(creator, schema) || !AcceptSchema(*creator, schema) ||
        !AddLoadedEntry(LoadEntry{creator, creator, true}))
      return false;
  } else {
    if (!GetLoadedClass(index, creator)) return false;
    schema = GetLoadedSchema(*creator);
  }
  // Each nested object is read by a recursive call, so this limit bounds how much stack a stream
  // can use.
  if (m_depth >= kMaxObjectDepth) {
    m_error = kArchiveTransfer;
    return false;
  }
  void* fresh = creator->CreateObject();
  // No error code is set here; ReadCxObjectOrFail takes a missing code to mean that memory ran
  // out.
  if (!fresh) return false;
  // Entered before its body is read, so references back to it from inside the body resolve. They
  // may see an object that is only partly filled.
  if (!AddLoadedEntry(LoadEntry{fresh, creator, false})) {
    creator->DeleteObject(fresh);
    return false;
  }
  // Remembered now, because reading the body may add more entries after this one.
  const size_t entry = m_loadTable->size() - 1;
  // The check sees the object as created, before its body is read, and only for new objects. One
  // that is no CxObject is refused.
  if (acceptNew) {
    const CxObject* root = creator->ToCxObject(fresh);
    if (!root || !(*acceptNew)(*root)) {
      m_error = kArchiveBadClass;
      DiscardLoadedEntry(entry);
      return false;
    }
  }
  try {
    // The scope ends before the catch block runs, so the depth and schema are already restored
    // when the object is deleted.
    BodyScope scope(m_objectSchema, m_currentClass, m_depth);
    m_objectSchema = schema;
    m_currentClass = creator;
    m_currentClassName = creator->GetName();
    creator->SerializeObject(*this, fresh);
  } catch (...) {
    // The load is over and nobody got the object: it is ours to free, once.
    DiscardLoadedEntry(entry);
    throw;
  }
  object = fresh;
  objectCreator = creator;
  made = entry;
  return true;
}

bool CxxArchive::WriteCxObject(const CxObject* object) {
  if (!object) return WriteObject(nullptr, typeid(CxObject).name());
  // The cast to void gives the address of the complete object, so an object reached through
  // different base classes has one key and is stored once. typeid likewise names its real class.
  return WriteObject(dynamic_cast<const void*>(object), typeid(*object).name());
}

bool CxxArchive::ReadCxObject(CxObject*& object) {
  size_t made = 0;
  return ReadCxObjectEntry(object, made);
}

bool CxxArchive::ReadCxObjectIf(CxObject*& object, const NewObjectCheck& acceptNew) {
  size_t made = 0;
  return ReadCxObjectEntry(object, made, &acceptNew);
}

bool CxxArchive::ReadCxObjectEntry(CxObject*& object, size_t& made,
                                   const NewObjectCheck* acceptNew) {
  object = nullptr;
  void* raw = nullptr;
  CxxDynamic* creator = nullptr;
  if (!ReadObjectRecord(raw, creator, made, acceptNew)) return false;
  if (!raw) return true;
  // The raw pointer is the complete object's address; only its creator can turn it into the right
  // CxObject pointer.
  object = creator->ToCxObject(raw);
  if (!object) {
    m_error = kArchiveBadClass;
    DiscardLoadedEntry(made);
    made = 0;
    return false;
  }
  return true;
}

bool CxxArchive::ReadCxObjectOrFail(CxObject*& object) {
  return ReadCxObjectOrFail(object, nullptr);
}

bool CxxArchive::ReadCxObjectOrFail(CxObject*& object, const NewObjectCheck& acceptNew) {
  size_t made = 0;
  // An empty check is passed on as null, which accepts every class.
  if (ReadCxObjectEntry(object, made, acceptNew ? &acceptNew : nullptr)) return true;
  // A creator that made nothing leaves no code of its own: it ran out of memory.
  if (m_error == kArchiveOk) m_error = kArchiveNoMemory;
  Fail(m_error);
  return false;
}

// Class versions

uint32_t CxxArchive::SerializeVersion(CxxDynamic& creator) {
  return SerializeVersionImpl(creator, false);
}

uint32_t CxxArchive::SerializeVersionLenient(CxxDynamic& creator) {
  return SerializeVersionImpl(creator, true);
}

uint32_t CxxArchive::SerializeVersionImpl(CxxDynamic& creator, bool lenient) {
  // The old code is set aside so that the tests below see only this call's failure; it is put back
  // on success.
  int32_t before = m_error;
  m_error = kArchiveOk;
  bool ok = true;
  uint32_t schema = 0;
  try {
    if (m_storing) {
      EnsureStoreMap();
      uint32_t index = 0;
      if (creator.GetSchema() == 0xFFFF) {
        m_error = kArchiveBadSchema;
        ok = false;
      } else if (!FindStoredIndex(&creator, index)) {
        ok = WriteClassName(creator) && AddStoredEntry(&creator);
      }
      schema = creator.GetSchema();
    } else {
      EnsureLoadTable();
      uint32_t index = 0;
      if (!FindLoadedClassIndex(creator, index)) {
        CxxDynamic* named = nullptr;
        uint32_t streamSchema = 0;
        ok = ReadClassRecord(named, streamSchema);
        // Without a tag there is no way to pick another class: the record must name the one asked
        // for.
        if (ok && named != &creator) {
          m_error = kArchiveTransfer;
          ok = false;
        }
        ok = ok && AcceptSchema(creator, streamSchema) &&
             AddLoadedEntry(LoadEntry{&creator, &creator, true});
      }
      if (ok) schema = GetLoadedSchema(creator);
    }
  } catch (const std::bad_alloc&) {
    m_error = kArchiveNoMemory;
    ok = false;
  }
  // Checked in both directions. With a minimum of 2 and a current schema of 5, 3 passes and 1 or 6
  // fails.
  if (ok && (schema < creator.GetMinSchema() || schema > creator.GetSchema())) {
    m_error = kArchiveBadSchema;
    ok = false;
  }
  if (ok) {
    m_error = before;
    return schema;
  }
  // The lenient form passes over a bad schema only, answering 0 with the code left in m_error;
  // other failures still reach Fail.
  if (!(lenient && m_error == kArchiveBadSchema)) Fail(m_error);
  return 0;
}

bool CxxArchive::ReadNamedRecord(const char* name) {
  if (!name) {
    m_error = kArchiveBadClass;
    return false;
  }
  CxxDynamic* registered = CxxDynamic::FindByName(name);
  uint32_t index = 0;
  size_t nameLength = std::strlen(name);
  // A class that is already in the table is refused, since a second entry would shift the indices
  // that follow.
  if ((registered && FindLoadedClassIndex(*registered, index)) || nameLength > 0xFFFF) {
    m_error = kArchiveBadClass;
    return false;
  }
  // Holds one candidate record: schema at 0, length at 2 and name at 4, so 7 bytes for a
  // three-letter name.
  std::string window(nameLength + 4, '\0');
  if (TryRead(window.data(), 1, window.size()) != window.size()) {
    m_error = kArchiveBadClass;
    return false;
  }
  auto word = [this](const std::string& w, size_t at) {
    uint16_t v =
        static_cast<uint16_t>(static_cast<uint8_t>(w[at]) | (static_cast<uint8_t>(w[at + 1]) << 8));
    return m_swapping ? Swap16(v) : v;
  };
  // Moves through the stream one byte at a time until length and name both match, which finds the
  // record at any offset. The bytes passed over are lost.
  while (!(word(window, 2) == nameLength && window.compare(4, nameLength, name) == 0)) {
    uint8_t next = 0;
    if (TryGetByte(&next) != 1) {
      m_error = kArchiveBadClass;
      return false;
    }
    window.erase(0, 1);
    window.push_back(static_cast<char>(next));
  }
  uint32_t schema = word(window, 0);
  if (!registered) {
    m_error = kArchiveBadClass;
    return false;
  }
  try {
    EnsureLoadTable();
  } catch (const std::bad_alloc&) {
    m_error = kArchiveNoMemory;
    return false;
  }
  return AcceptSchema(*registered, schema) &&
         AddLoadedEntry(LoadEntry{registered, registered, true});
}

uint32_t CxxArchive::GetObjectSchema() {
  uint32_t schema = m_objectSchema;
  // The schema can be taken once per object body; a second call gets kNoSchema. BodyScope gives an
  // outer body back whatever it had, which is kNoSchema if it was already taken.
  m_objectSchema = kNoSchema;
  return schema;
}

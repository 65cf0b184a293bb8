#pragma once
// The binary object archive in the MFC CArchive object format: object tags, class
// records with schema numbers, back-references and length-prefixed strings, over seven
// byte-transfer operations that a concrete archive supplies.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/persist/archive_error.h"
#include "base/persist/object.h"

class CxxDynamic;
class CxxTString;

class CxxArchive {
 public:
  // One load-table entry: an object made by `creator`, or the class `creator` itself.
  // Keeping the kind lets a back-reference to a class (or a class tag naming an
  // object) be refused instead of handed out.
  struct LoadEntry {
    void* object = nullptr;
    CxxDynamic* creator = nullptr;
    bool isClass = false;
  };
  using LoadTable = std::vector<LoadEntry>;
  using StoreMap = std::map<const void*, uint32_t>;
  using SchemaMap = std::map<const CxxDynamic*, uint32_t>;

  static constexpr uint32_t kNoSchema = 0xFFFFFFFFu;
  static constexpr uint32_t kGrowthStep = 64;
  static constexpr uint32_t kMaxStoreEntries = 0x3FFFFFFE;
  // Object records nested deeper than this end the read: only a damaged stream does it.
  static constexpr uint32_t kMaxObjectDepth = 1000;
  static constexpr uint64_t kUnknownSize = UINT64_MAX;

  CxxArchive();
  CxxArchive(const CxxArchive&) = delete;
  CxxArchive& operator=(const CxxArchive&) = delete;
  virtual ~CxxArchive();

  void* GetContext() const { return m_context; }
  void SetContext(void* context) { m_context = context; }
  bool IsStoring() const { return m_storing; }
  bool IsLoading() const { return !m_storing; }
  void SetStoring(bool storing) { m_storing = storing; }
  bool IsSwapping() const { return m_swapping; }
  void SetSwapping(bool swapping) { m_swapping = swapping; }
  // Named in the messages of the exceptions a concrete archive raises.
  const std::u16string& GetFileName() const { return m_fileName; }
  void SetFileName(const std::u16string& name) { m_fileName = name; }

  // The seven transfer operations.
  virtual void Reset();
  virtual int32_t GetStatus() const;
  virtual size_t TryRead(void* p, size_t size, size_t count);
  virtual size_t TryWrite(const void* p, size_t size, size_t count);
  virtual void Read(void* p, size_t size, size_t count);
  virtual void Write(const void* p, size_t size, size_t count);
  virtual void Fail(int32_t code);
  // Bytes still to come while loading, or kUnknownSize. Every count and length taken
  // from the stream is checked against it before anything is allocated.
  virtual uint64_t BytesLeft() const;

  // Transfer primitives; each answers the number of values moved (1 on success).
  size_t WriteWord(uint16_t value);
  size_t ReadWord(uint16_t& value);
  size_t WriteDword(uint32_t value);
  size_t ReadDword(uint32_t& value);
  size_t WriteCount(uint32_t count);
  size_t ReadCount(uint32_t& count);
  void WriteStringLength(uint32_t length, bool wide);
  void ReadStringLength(uint32_t& length, bool& wide);
  bool TryWriteStringLength(uint32_t length, bool wide);
  bool TryReadStringLength(uint32_t& length, bool& wide);
  // These four always reverse each element: they are the swap-mode half of a transfer,
  // and the callers choose them by IsSwapping.
  void ReadSwapped(void* p, size_t size, size_t count);
  void WriteSwapped(const void* p, size_t size, size_t count);
  size_t ReadSwappedTry(void* p, size_t size, size_t count);
  size_t WriteSwappedTry(const void* p, size_t size, size_t count);
  size_t TryPutByte(uint8_t value);
  size_t TryGetByte(uint8_t* value);
  static void CopyReversed(void* dst, const void* src, size_t n);
  static uint16_t HighWord(uint32_t value) { return static_cast<uint16_t>(value >> 16); }
  static int32_t PassInt(int32_t value) { return value; }
  static float PassFloat(float value) { return value; }
  static double PassDouble(double value) { return value; }

  // Value operators of the classes' archive operations (failing transfers).
  void PutByte(uint8_t value);
  void GetByte(uint8_t& value);
  void PutBool(bool value);
  void GetBool(bool& value);
  CxxArchive& WriteBool(bool value);
  CxxArchive& ReadBool(bool& value);
  void PutInt(int32_t value);
  void PutInt(uint32_t value);
  void GetInt(int32_t& value);
  void GetInt(uint32_t& value);
  CxxArchive& WriteInt(int32_t value);
  CxxArchive& WriteInt(uint32_t value);
  CxxArchive& ReadInt(int32_t& value);
  CxxArchive& ReadInt(uint32_t& value);
  void PutDouble(double value);
  void GetDouble(double& value);
  CxxArchive& WriteDouble(double value);
  CxxArchive& ReadDouble(double& value);

  // Whether a record may make this new object, asked before its body is read.
  using NewObjectCheck = std::function<bool(const CxObject& fresh)>;

  // Object records. `type` is the run-time type name of the object's dynamic class.
  // Neither calls Fail: they set the error and answer false.
  bool WriteObject(const void* object, const char* type);
  bool ReadObject(void*& object);
  // The same for objects rooted in CxObject: the dynamic type and the most-derived
  // address are taken from the object; a record of a class that is not a CxObject is
  // refused with error 10.
  bool WriteCxObject(const CxObject* object);
  bool ReadCxObject(CxObject*& object);
  // Reads one object and ends the load through Fail when the record is bad; answers
  // false then (when Fail returns).
  bool ReadCxObjectOrFail(CxObject*& object);
  // The same, offering a new object to `acceptNew` first (see ReadCxObjectIf).
  bool ReadCxObjectOrFail(CxObject*& object, const NewObjectCheck& acceptNew);
  // The same for a typed pointer: a record of another class is error 10. A new object of
  // another class is refused before its body is read.
  template <class T>
  bool ReadObjectAs(T*& object);
  // Reads one object record, offering a new object to `acceptNew` before its body is
  // read (back-references are not offered). A refused object is freed unread and the
  // answer is false with error 10: a record of the wrong class never reads, makes or
  // frees anything of the load.
  bool ReadCxObjectIf(CxObject*& object, const NewObjectCheck& acceptNew);
  // The same for a class outside the CxObject root, named by its run-time type name:
  // a record of another class is error 10 and what it made is freed.
  bool ReadObjectOfType(void*& object, const char* type);

  uint32_t SerializeVersion(CxxDynamic& creator);
  uint32_t SerializeVersionLenient(CxxDynamic& creator);
  bool ReadNamedRecord(const char* name);

  uint32_t GetObjectSchema();
  void SetObjectSchema(uint32_t schema) { m_objectSchema = schema; }
  CxxDynamic* GetCurrentClass() const { return m_currentClass; }
  const std::string& GetCurrentClassName() const { return m_currentClassName; }

  int32_t GetError() const { return m_error; }
  void SetError(int32_t error) { m_error = error; }
  uint32_t GetLoadCount() const;
  uint32_t GetStoreCount() const;
  const LoadTable* GetLoadTable() const { return m_loadTable.get(); }
  const StoreMap* GetStoreMap() const { return m_storeMap.get(); }
  const SchemaMap* GetSchemaMap() const { return m_schemaMap.get(); }
  void SetLoadTable(std::unique_ptr<LoadTable> table) { m_loadTable = std::move(table); }
  void SetStoreMap(std::unique_ptr<StoreMap> map) { m_storeMap = std::move(map); }
  void SetSchemaMap(std::unique_ptr<SchemaMap> map) { m_schemaMap = std::move(map); }

 protected:
  // Internal steps: each answers success and sets the error on failure.
  bool ReadTag(uint32_t& index, bool& isClass, bool& newClass);
  bool WriteObjectTag(uint32_t index);
  bool WriteClassTag(uint32_t index);
  bool WriteNewClassTag();
  bool WriteClassName(const CxxDynamic& creator);
  bool ReadClassRecord(CxxDynamic*& creator, uint32_t& schema);
  bool WriteClass(CxxDynamic& creator);
  bool GetLoadedObject(uint32_t index, void*& object, CxxDynamic*& creator);
  bool GetLoadedClass(uint32_t index, CxxDynamic*& creator);
  bool FindLoadedClassIndex(const CxxDynamic& creator, uint32_t& index) const;
  uint32_t GetLoadedSchema(const CxxDynamic& creator) const;
  bool AcceptSchema(CxxDynamic& creator, uint32_t schema);
  bool AddLoadedEntry(const LoadEntry& entry);
  bool AddStoredEntry(const void* p);
  bool FindStoredIndex(const void* p, uint32_t& index) const;
  CxxDynamic* FindTypeCreator(const char* type);
  void ResetTables();
  bool ReadTwoWords(uint16_t& first, uint16_t& second);
  bool ReadFixedString(char* buffer, size_t n);

 private:
  bool ReadObjectRecord(void*& object, CxxDynamic*& creator, size_t& made,
                        const NewObjectCheck* acceptNew = nullptr);
  bool ReadCxObjectEntry(CxObject*& object, size_t& made,
                         const NewObjectCheck* acceptNew = nullptr);
  // Frees the object a failed read made and clears its entry, so that neither a later
  // back-reference nor whoever walks the table reaches it again.
  void DiscardLoadedEntry(size_t index);
  uint32_t SerializeVersionImpl(CxxDynamic& creator, bool lenient);
  void EnsureLoadTable();
  void EnsureStoreMap();

  void* m_context = nullptr;
  bool m_storing = false;
  bool m_swapping = false;
  CxxDynamic* m_currentClass = nullptr;
  std::string m_currentClassName;
  int32_t m_error = kArchiveOk;
  uint32_t m_objectSchema = kNoSchema;
  uint32_t m_growthStep = kGrowthStep;
  uint32_t m_depth = 0;
  std::unique_ptr<LoadTable> m_loadTable;
  std::unique_ptr<StoreMap> m_storeMap;
  std::unique_ptr<SchemaMap> m_schemaMap;
  std::u16string m_fileName;
};

CxxArchive& CxxArchiveWriteInt(CxxArchive& archive, int32_t value);
CxxArchive& CxxArchiveReadInt(CxxArchive& archive, int32_t& value);

CxxArchive& operator<<(CxxArchive& archive, const CxxTString& text);
CxxArchive& operator>>(CxxArchive& archive, CxxTString& text);

// Rectangles (left, top, right, bottom) and points or sizes (x, y / cx, cy) as signed
// 32-bit values through the failing transfers; any type with those members will do.
template <class Rect>
void CxxArchiveWriteRect(CxxArchive& archive, const Rect& r) {
  archive.PutInt(static_cast<int32_t>(r.left));
  archive.PutInt(static_cast<int32_t>(r.top));
  archive.PutInt(static_cast<int32_t>(r.right));
  archive.PutInt(static_cast<int32_t>(r.bottom));
}
template <class Rect>
void CxxArchiveReadRect(CxxArchive& archive, Rect& r) {
  int32_t v[4] = {0, 0, 0, 0};
  for (auto& x : v) archive.GetInt(x);
  r.left = v[0];
  r.top = v[1];
  r.right = v[2];
  r.bottom = v[3];
}
template <class Point>
void CxxArchiveWritePoint(CxxArchive& archive, const Point& p) {
  if constexpr (requires { p.x; }) {
    archive.PutInt(static_cast<int32_t>(p.x));
    archive.PutInt(static_cast<int32_t>(p.y));
  } else {
    archive.PutInt(static_cast<int32_t>(p.cx));
    archive.PutInt(static_cast<int32_t>(p.cy));
  }
}
template <class Point>
void CxxArchiveReadPoint(CxxArchive& archive, Point& p) {
  int32_t a = 0, b = 0;
  archive.GetInt(a);
  archive.GetInt(b);
  if constexpr (requires { p.x; }) {
    p.x = a;
    p.y = b;
  } else {
    p.cx = a;
    p.cy = b;
  }
}

template <class T>
bool CxxArchive::ReadObjectAs(T*& object) {
  object = nullptr;
  CxObject* read = nullptr;
  size_t made = 0;
  // A new object is cast once, when it is checked; only back-references are cast after.
  const CxObject* checked = nullptr;
  T* cast = nullptr;
  const NewObjectCheck ofClass = [&checked, &cast](const CxObject& fresh) {
    checked = &fresh;
    cast = dynamic_cast<T*>(const_cast<CxObject*>(&fresh));
    return cast != nullptr;
  };
  if (!ReadCxObjectEntry(read, made, &ofClass)) return false;
  if (!read) return true;
  object = read == checked ? cast : dynamic_cast<T*>(read);
  if (!object) {
    m_error = kArchiveBadClass;
    DiscardLoadedEntry(made);
    return false;
  }
  return true;
}

// Arbitrary bytes through the archive reader: object records, class records, named
// record search, strings and containers, in both byte orders and both count forms.
// Every input must end in a clean read or an archive error: never a crash, a hang or
// an allocation the input does not pay for.
#include <cstddef>
#include <cstdint>

#include "base/persist/archive.h"
#include "base/persist/archive_schema.h"
#include "base/persist/class_registry.h"
#include "base/persist/class_startup.h"
#include "base/persist/memory_archive.h"
#include "base/persist/object_array.h"
#include "base/persist/object_list.h"
#include "base/text/tstring.h"

namespace {

CxxDynamic& HolderCreator();

// A model-like class: its own version record, values of every kind, two containers
// and a typed link.
class FuzzHolder : public CxObject {
 public:
  void Serialize(CxxArchive& ar) override {
    uint32_t schema = ar.SerializeVersion(HolderCreator());
    if (ar.IsStoring()) return;
    ar >> m_name;
    ar.GetInt(m_number);
    ar.GetDouble(m_value);
    ar.GetBool(m_flag);
    m_items.Serialize(ar);
    if (schema >= 2) m_more.Serialize(ar);
    FuzzHolder* link = nullptr;
    if (!ar.ReadObjectAs(link)) ar.Fail(ar.GetError() ? ar.GetError() : kArchiveNoMemory);
  }

 private:
  CxxTString m_name;
  int32_t m_number = 0;
  double m_value = 0;
  bool m_flag = false;
  CxObArray m_items;
  CxObList m_more;
};

CxxDynamic& HolderCreator() {
  static CxxDynamicCreator<FuzzHolder> creator("FuzzHolder", 2, 1);
  return creator;
}

class FixedSchema final : public AppArchiveSchemaService {
 public:
  uint32_t schema = kAppArchiveSchemaCurrent;
  uint32_t GetArchiveSchema(const CxxArchive&) override { return schema; }
};

int g_document = 0;

void FreeLoaded(const CxxArchive& ar) {
  if (!ar.GetLoadTable()) return;
  for (const auto& e : *ar.GetLoadTable())
    if (e.object && !e.isClass) e.creator->DeleteObject(e.object);
}

}  // namespace

// First byte: bit 0 an old document (16-bit counts), bit 1 swap mode, bits 2-3 what
// is read: object records, a named record then records, strings, or arrays.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    CxxRegisterPersistentClasses();
    HolderCreator();
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  static FixedSchema service;
  const uint8_t mode = data[0];
  service.schema = (mode & 1) ? 121 : kAppArchiveSchemaCurrent;
  AppSetArchiveSchemaService(&service);

  CxxMemoryArchive in(data + 1, size - 1);
  in.SetContext(&g_document);
  in.SetSwapping((mode & 2) != 0);
  try {
    const int what = (mode >> 2) & 3;
    if (what == 1 && !in.ReadNamedRecord("FuzzHolder")) in.Fail(in.GetError());
    for (int i = 0; i < 64 && in.BytesLeft() > 0; ++i) {
      if (what == 2) {
        CxxTString text;
        in >> text;
      } else if (what == 3) {
        CxObArray array;
        array.Serialize(in);
      } else {
        CxObject* object = nullptr;
        in.ReadCxObjectOrFail(object);
      }
    }
  } catch (const CxxArchiveException&) {
    // The expected end of a damaged stream.
  }
  FreeLoaded(in);
  AppSetArchiveSchemaService(nullptr);
  return 0;
}

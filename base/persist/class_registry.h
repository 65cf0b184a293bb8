#pragma once
// The class registry: one creator per registered class name, in one list whose head is
// the creator made last (last in, first found).
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "base/persist/object.h"

class CxxArchive;

class CxxDynamic {
 public:
  CxxDynamic();
  CxxDynamic(const CxxDynamic&) = delete;
  CxxDynamic& operator=(const CxxDynamic&) = delete;
  virtual ~CxxDynamic();

  virtual const char* GetName() const = 0;
  virtual const char* GetTypeName() const = 0;
  virtual uint32_t GetSchema() const = 0;
  virtual uint32_t GetMinSchema() const = 0;
  virtual bool AcceptsOtherSchema() const = 0;
  virtual void* CreateObject() const = 0;
  virtual void SerializeObject(CxxArchive& archive, void* object) const = 0;
  // The creator knows the class of what it made: it can view it as its CxObject root
  // (null for classes outside that root) and delete it as what it is.
  virtual CxObject* ToCxObject(void* object) const = 0;
  virtual void DeleteObject(void* object) const = 0;

  // Takes the creator out of the list; a creator not in the list changes nothing.
  void Unlink();
  CxxDynamic* GetNext() const { return m_next; }
  static CxxDynamic* GetHead();

  static CxxDynamic* FindByName(const char* name);
  static CxxDynamic* FindByTypeName(const char* type);
  static void* CreateByTypeName(const char* type);

 private:
  CxxDynamic* m_next = nullptr;
};

// How a creator runs the archive operation of its class; the document class and any
// class whose root declares another operation specialise it.
template <class T>
struct CxxArchiveOperation {
  static void Run(CxxArchive& archive, T& object) { object.Serialize(archive); }
};

template <class T>
class CxxDynamicCreator final : public CxxDynamic {
 public:
  CxxDynamicCreator(const char* name, uint32_t schema, uint32_t minSchema)
      : m_name(name), m_schema(schema), m_minSchema(minSchema) {}

  const char* GetName() const override { return m_name.c_str(); }
  const char* GetTypeName() const override { return typeid(T).name(); }
  uint32_t GetSchema() const override { return m_schema; }
  uint32_t GetMinSchema() const override { return m_minSchema; }
  bool AcceptsOtherSchema() const override { return true; }
  void* CreateObject() const override { return new (std::nothrow) T; }
  void SerializeObject(CxxArchive& archive, void* object) const override {
    CxxArchiveOperation<T>::Run(archive, *static_cast<T*>(object));
  }
  CxObject* ToCxObject(void* object) const override {
    if constexpr (std::is_base_of_v<CxObject, T>)
      return static_cast<T*>(object);
    else
      return nullptr;
  }
  void DeleteObject(void* object) const override { delete static_cast<T*>(object); }

 private:
  std::string m_name;
  uint32_t m_schema;
  uint32_t m_minSchema;
};

// The run-time type name of an object's dynamic class, as creators answer it.
inline const char* CxxTypeNameOf(const CxObject& object) {
  return typeid(object).name();
}

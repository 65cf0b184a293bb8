#pragma once
// The base of every content part of a system: it knows the system that owns it. The
// system itself is a root whose owner stays empty.
#include "base/persist/object.h"

class CscSystem;
class CscSystemDocument;

class CcdRoot : public CxObject {
 public:

  // A hook with one argument that no part uses yet.
  virtual void Hook(void* argument) {}
  virtual void Reset() {}
  virtual void Init() {}
  virtual void AfterLoad() {}

  CscSystem* GetSystem() const { return m_system; }
  void SetSystem(CscSystem* system) { m_system = system; }
  // The owning system's document, or none.
  CscSystemDocument* GetDocument() const;

 protected:
  CscSystem* m_system = nullptr;
};

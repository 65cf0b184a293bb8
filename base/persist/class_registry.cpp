#include "base/persist/class_registry.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {
CxxDynamic* g_head = nullptr;

// Type names seen by address, so that storing an object costs one look-up rather than a
// name comparison with every creator. Any change to the list forgets them. Kept for the
// whole run: creators unlink themselves as the program ends.
struct TypeNameCache {
  std::mutex lock;
  std::unordered_map<const char*, CxxDynamic*> found;
};

TypeNameCache& Cache() {
  static auto* cache = new TypeNameCache;
  return *cache;
}

void ForgetTypeNames() {
  TypeNameCache& cache = Cache();
  std::lock_guard<std::mutex> hold(cache.lock);
  cache.found.clear();
}
}  // namespace

CxxDynamic::CxxDynamic() : m_next(g_head) {
  g_head = this;
  ForgetTypeNames();
}

CxxDynamic::~CxxDynamic() {
  Unlink();
}

void CxxDynamic::Unlink() {
  for (CxxDynamic** link = &g_head; *link; link = &(*link)->m_next) {
    if (*link == this) {
      *link = m_next;
      m_next = nullptr;
      ForgetTypeNames();
      return;
    }
  }
}

CxxDynamic* CxxDynamic::GetHead() {
  return g_head;
}

CxxDynamic* CxxDynamic::FindByName(const char* name) {
  if (!name) return nullptr;
  for (CxxDynamic* c = g_head; c; c = c->m_next)
    if (std::strcmp(c->GetName(), name) == 0) return c;
  return nullptr;
}

CxxDynamic* CxxDynamic::FindByTypeName(const char* type) {
  if (!type) return nullptr;
  TypeNameCache& cache = Cache();
  std::lock_guard<std::mutex> hold(cache.lock);
  // The address may since hold another name (a caller's own buffer): the name decides.
  auto it = cache.found.find(type);
  if (it != cache.found.end() && std::strcmp(it->second->GetTypeName(), type) == 0)
    return it->second;
  for (CxxDynamic* c = g_head; c; c = c->m_next) {
    if (std::strcmp(c->GetTypeName(), type) == 0) {
      cache.found[type] = c;
      return c;
    }
  }
  return nullptr;
}

void* CxxDynamic::CreateByTypeName(const char* type) {
  CxxDynamic* c = FindByTypeName(type);
  return c ? c->CreateObject() : nullptr;
}

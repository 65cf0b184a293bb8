#include "base/persist/class_registry.h"

#include <cstring>

namespace {
CxxDynamic* g_head = nullptr;
}  // namespace

CxxDynamic::CxxDynamic() : m_next(g_head) {
  g_head = this;
}

CxxDynamic::~CxxDynamic() {
  Unlink();
}

void CxxDynamic::Unlink() {
  for (CxxDynamic** link = &g_head; *link; link = &(*link)->m_next) {
    if (*link == this) {
      *link = m_next;
      m_next = nullptr;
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
  for (CxxDynamic* c = g_head; c; c = c->m_next)
    if (std::strcmp(c->GetTypeName(), type) == 0) return c;
  return nullptr;
}

void* CxxDynamic::CreateByTypeName(const char* type) {
  CxxDynamic* c = FindByTypeName(type);
  return c ? c->CreateObject() : nullptr;
}

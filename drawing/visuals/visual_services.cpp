#include "drawing/visuals/visual_services.h"

#include "media/items/media.h"
#include "media/items/media_manager.h"

namespace {
CsvShellServices g_defaults;
CsvShellServices* g_installed = nullptr;
}  // namespace

void CsvShellServices::ReleaseMedia(CaaMediaManager* manager, CaaMedia*& item) {
  if (!item) return;
  // The list that holds the item now: a system that moved into another document (a file
  // is read into a document of its own first) leaves the visuals' remembered manager
  // behind.
  if (CaaMediaManager* owner = item->GetManager()) manager = owner;
  if (manager)
    manager->ReleaseMedia(item);
  item = nullptr;
}

CsvShellServices& CsvShell() {
  return g_installed ? *g_installed : g_defaults;
}

CsvShellServices* CsvSetShellServices(CsvShellServices* services) {
  CsvShellServices* previous = g_installed;
  g_installed = services;
  return previous;
}

bool CsvShellInstalled() { return g_installed != nullptr; }

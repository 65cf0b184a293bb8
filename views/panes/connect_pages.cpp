/*
 * Holds the process-wide board face: the installed object if there is one, otherwise a built-in
 * default with one page.
 */
#include "views/panes/connect_pages.h"

namespace {
CcvConnectPages g_default;
CcvConnectPages* g_pages = nullptr;
}  // namespace

CcvConnectPages& CcvPages() {
  return g_pages ? *g_pages : g_default;
}

CcvConnectPages* CcvSetConnectPages(CcvConnectPages* pages) {
  CcvConnectPages* before = g_pages;
  g_pages = pages;
  return before;
}

bool CcvPagesInstalled() { return g_pages != nullptr; }

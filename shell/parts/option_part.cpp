/*
 * Keeps a document's option set apart from its copy of the application defaults. Edits go to the
 * document set first and reach the defaults and the application only on request. Only the document
 * set is archived; loading takes the defaults afresh from the application.
 */
#include "shell/parts/option_part.h"

#include "base/persist/archive.h"
#include "shell/forwarders/app_forwarders.h"

namespace {
CcdPreferencesEditor g_preferencesEditor = nullptr;
}  // namespace

CcdPreferencesEditor CcdSetPreferencesEditor(CcdPreferencesEditor editor) {
  CcdPreferencesEditor old = g_preferencesEditor;
  g_preferencesEditor = editor;
  return old;
}

void CcdOption::Init() {
  m_document = *AppGetOptionData();
  m_default = *AppGetOptionData();
}

void CcdOption::Serialize(CxxArchive& archive) {
  m_document.Serialize(archive);
  if (archive.IsLoading()) m_default = *AppGetOptionData();
}

void CcdOption::CopyFrom(const CcdOption& other) {
  if (this == &other) return;
  m_document = other.m_document;
  m_default = other.m_default;
}

int32_t CcdOption::EditPreferences() {
  if (!g_preferencesEditor) return 0;
  bool saveAsDefault = false;
  // The editor works directly on the document set, so there is nothing to copy back; a false
  // answer leaves the defaults alone.
  if (!g_preferencesEditor(m_document, saveAsDefault)) return 0;
  if (saveAsDefault) {
    m_default = m_document;
    AppSetOptionData(m_default);
  }
  return 1;
}

void CcdOption::SetRadio(int32_t group, int32_t sender, bool asDefault) {
  m_document.m_radioGroup = group;
  m_document.m_radioSender = sender;
  if (!asDefault) return;
  m_default.m_radioGroup = group;
  m_default.m_radioSender = sender;
  AppSetOptionData(m_default);
}

void CcdOption::PublishDefaults() {
  AppSetOptionData(m_default);
}

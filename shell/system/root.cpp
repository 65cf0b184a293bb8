/*
 * Finds a part's document through its owning system, or null without an owner.
 */
#include "shell/system/root.h"

#include "shell/system/system_document.h"

CscSystemDocument* CcdRoot::GetDocument() const { return CscSystemDocumentOf(m_system); }

#include "shell/system/root.h"

#include "shell/system/system_document.h"

CWrenDoc* CcdRoot::GetDocument() const { return CscSystemDocumentOf(m_system); }

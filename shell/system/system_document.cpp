#include "shell/system/system_document.h"

CWrenDoc* CscSystemDocumentOf(const CscSystem* system) { return nullptr; }

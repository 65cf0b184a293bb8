#pragma once
// Until the system root exists the owning document of a system is unknown.
class CscSystem;
class CWrenDoc;

CWrenDoc* CscSystemDocumentOf(const CscSystem* system);

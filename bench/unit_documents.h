#pragma once
// The benches' documents of units of three objects: a push button, a light and a module
// whose sentence switches the light on while the button is pressed. Built through the
// model on whatever services the bench program installed.
#include <cstdint>
#include <filesystem>
#include <memory>

class CWrenDoc;

// A new document of about `objects` objects; null when it could not be built.
std::unique_ptr<CWrenDoc> BuildUnitDocument(int32_t objects);

// The file of such a document, built, saved and closed once, so that, as in the program,
// the document loaded is the only one open when it is closed. With KORVANE_BENCH_DOCUMENTS
// naming a folder the files are kept there and taken from there by later runs (building a
// large one takes long; two builds measured side by side read the same files); else they
// are temporary. Empty when it could not be made.
std::filesystem::path UnitDocumentFile(int32_t objects);

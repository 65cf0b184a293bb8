#pragma once
// Modules: the program and the libraries whose file names and resources the routines use.
// A module record carries its file path (system form, "\" separators), its string table
// and its named resources. The application fills the program module's tables at start-up;
// a resource library is a shared library exporting the entry points below.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/routines/global_memory.h"

struct AaModuleInfo;
using HMODULE = AaModuleInfo*;

// Entry points a resource library exports (C linkage). Either may be missing.
//   const char16_t* AaResourceString(unsigned id);          null when the id has no text
//   const void* AaResourceData(const char16_t* name, const char16_t* type, uint32_t* size);
using AaResourceStringEntry = const char16_t* (*)(unsigned id);
using AaResourceDataEntry = const void* (*)(const char16_t* name, const char16_t* type,
                                            uint32_t* size);

// A module record with the given file path and empty tables; freed with AaModuleDestroy.
HMODULE AaModuleCreate(std::u16string_view path);
void AaModuleDestroy(HMODULE module);
void AaModuleSetString(HMODULE module, unsigned id, std::u16string_view text);
void AaModuleSetResource(HMODULE module, std::u16string_view name, std::u16string_view type,
                         std::vector<uint8_t> bytes);
// The module's file path; a null module is the running program's executable.
std::u16string AaModuleFileName(HMODULE module);
// The text of a string id in that module only; false when it has none.
bool AaModuleFindString(HMODULE module, unsigned id, std::u16string* out);
// The name of an integer resource id, "#<id>".
std::u16string AaResourceId(unsigned id);

bool AaSetResourceModule(HMODULE h);
void AaSetProgramInstance(HMODULE h);
void AaSetResourceInstance(HMODULE h);
HMODULE AaGetProgramInstance();
HMODULE AaGetResourceInstance();
// A null `file` names the program's path with the part from its last "." (or, without one,
// its end) replaced by "R" and the platform's library extension.
bool AaLoadResourceDll(const char16_t* file);
void AaFreeResourceModule();
// Forgets the program, resource and library modules, so tests start afresh.
void AaResetModulesForTesting();

// The text of a string id searched as AaLoadStringRes does; false when no module has it.
bool AaFindStringRes(HMODULE module, unsigned id, std::u16string* out);

// Rotating result buffers: valid until four more calls of the same routine.
const char16_t* AaLoadStringRes(HMODULE module, unsigned id);
const char* AaLoadStringResA(HMODULE module, unsigned id);

// Null module: the resource module. The data stays valid until AaFreeResource(*out).
const void* AaLoadResourceData(HMODULE module, const char16_t* name, const char16_t* type,
                               HGLOBAL* out, int* size);
void AaFreeResource(HGLOBAL resource);
// The size of a resource found in the module; 0 when it has none.
int AaResourceSize(HMODULE module, const char16_t* name, const char16_t* type);

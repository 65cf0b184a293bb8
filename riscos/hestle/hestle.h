#pragma once
// Hestle: the utility library the other five bind at run time - library binding, length-
// prefixed heap blocks, messages through the host's handler, boxes, tokens, path pieces,
// whole-file loading and saving, unique file names and a single-instance test.
#include <cstdint>

#include "platform/global_memory.h"
#include "riscos/format/win_types.h"
#include "riscos/format/draw_format.h"

typedef void* HMODULE;
typedef void (*FARPROC)();
#ifndef KORVANE_HWND_DEFINED
#define KORVANE_HWND_DEFINED
typedef struct GdiWindow* HWND;
#endif
typedef struct GdiDC* HDC;

// A library's message texts by id; passed where the original took a module instance.
struct HestleStringEntry {
  int32_t id;
  const char* text;
};
struct HestleStringTable {
  const HestleStringEntry* entries;
  int32_t count;
};
typedef const HestleStringTable* HINSTANCE;

// Message kinds handed to the host's handler.
enum HestleMessageKind : int32_t {
  kHestleError = 0,        // MB_ICONERROR
  kHestleInformation = 1,  // MB_ICONINFORMATION
  kHestleQuestion = 2,     // MB_YESNO | MB_ICONQUESTION: answer IDYES or IDNO
  kHestleTrace = 3,        // debug output; the result is ignored
};
inline constexpr int32_t IDYES = 6;
inline constexpr int32_t IDNO = 7;

// The host shows messages; the libraries never open windows themselves. Without a handler
// nothing is shown and questions take the default button (IDYES).
typedef int32_t (*HestleMessageHandler)(int32_t kind, const char* caption, const char* text);
// Window placement belongs to the host too; without it OpenDBox only does nothing.
typedef void (*HestleWindowHandler)(HWND window, int32_t placement, BOOL show);

// Where the library file names are resolved: a name without a folder is looked for only
// in the folder Hestle itself was loaded from (the program folder), never on a search path.
inline constexpr const char* kHestleLibraryVersion = "RISCOS_1";
inline constexpr int32_t kHestleTableSize = 43;

extern "C" {
void Hestle_SetMessageHandler(HestleMessageHandler handler);
void Hestle_SetWindowHandler(HestleWindowHandler handler);

BOOL LoadFNs(HMODULE hestle, void** table);
BOOL LoadDLL(const char* file, HMODULE* module);
BOOL LoadFN(const char* name, FARPROC* entry, HMODULE module);
void GlobalFree0(HGLOBAL* handle);

void* Alloc(int32_t n);
void* AllocB(int32_t n);
int32_t AllocLen(const void* p);
void* AllocEnd(void* p);
void* AllocCopy(const void* source, int32_t n);
void* AllocCopyZS(const char* s);
void* Free(void* p);
void* ReAlloc(void* p, int32_t n);
void* ReAllocB(void* p, int32_t n);

void ReportError(const char* caption, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void Say(const char* caption, const char* format, ...) __attribute__((format(printf, 2, 3)));
int32_t Ask(const char* caption, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ReportLastError(const char* caption, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void tracef(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TraceLastError(const char* text);

double DegToRad(double degrees);
double RadToDeg(double radians);
BOOL PointInBox(const int32_t point[2], const int32_t box[4]);
int32_t* SetInvalidBBox(int32_t box[4]);
BOOL BoxInBox(const int32_t inner[4], const int32_t outer[4]);
int32_t* BoxUnion(int32_t box[4], const int32_t other[4]);
void NormaliseBox(int32_t box[4]);
BOOL BoxesOverlap(const int32_t a[4], const int32_t b[4]);
int32_t WALen(int32_t n);
DrawTransform* SetIdentityMatrix(DrawTransform* matrix);

char* NextToken(const char* buffer, int32_t length, char** cursor, const char* separators);
char* LoadStringV(HINSTANCE instance, int32_t id, char* buffer, int32_t size,
                  const char* default_text, ...);
BOOL GetParentDir(const char* path, char* out, int32_t size);
const char* GetLeafName(const char* path);

BOOL FileExists(const char* name);
void* AllocLoad(const char* name);
HGLOBAL GlobalAllocLoad(const char* name, int32_t* size);
BOOL SaveMem(const void* data, int32_t bytes, const char* name);
BOOL MakeUniqueFileName(const char* folder, const char* stem, const char* extension, char* out,
                        int32_t size);

int32_t GetWindowsVersion();
void OpenDBox(HWND dialog, int32_t placement, void* reserved);
void CloseW(HWND window);
void DrawRectangle(HDC dc, COLORREF pen, COLORREF brush, const int32_t box[4]);
void Pause(uint32_t ms);
BOOL AlreadyRunning(const char* name);
}

// The binding table's order: slot i receives the i-th name.
inline constexpr const char* kHestleTableNames[kHestleTableSize] = {
    "LoadDLL",        "LoadFN",          "GlobalFree0",     "Alloc",          "AllocB",
    "AllocCopy",      "AllocCopyZS",     "AllocLen",        "AllocEnd",       "Free",
    "ReAlloc",        "ReAllocB",        "ReportError",     "Say",            "Ask",
    "ReportLastError", "tracef",         "DegToRad",        "RadToDeg",       "PointInBox",
    "SetInvalidBBox", "BoxInBox",        "BoxUnion",        "NormaliseBox",   "BoxesOverlap",
    "WALen",          "SetIdentityMatrix", "NextToken",     "LoadStringV",    "GetParentDir",
    "GetLeafName",    "FileExists",      "AllocLoad",       "GlobalAllocLoad", "SaveMem",
    "MakeUniqueFileName", "GetWindowsVersion", "OpenDBox",  "CloseW",         "DrawRectangle",
    "Pause",          "AlreadyRunning",  "TraceLastError",
};

// Slots of the table, for callers that bind Hestle through it.
enum HestleSlot : int32_t {
  kHestleLoadDLL = 0,
  kHestleLoadFN = 1,
  kHestleReportError = 12,
  kHestleSay = 13,
  kHestleAsk = 14,
  kHestleReportLastError = 15,
  kHestleTracef = 16,
};
typedef BOOL (*HestleLoadDLLFn)(const char*, HMODULE*);
typedef BOOL (*HestleLoadFNFn)(const char*, FARPROC*, HMODULE);
typedef void (*HestleReportErrorFn)(const char*, const char*, ...);
typedef BOOL (*HestleLoadFNsFn)(HMODULE, void**);

#pragma once
// Plain helpers on a Draw diagram in a moveable block: checks before use, a bounded walk
// over its objects, its boxes, and the transforms that place a box of Draw units (46080 per
// inch) in a device rectangle, plain or turned.
#include <cstdint>
#include <string>

#include "media/picture/fit_transform.h"
#include "riscos/format/draw_format.h"

// Left and bottom at the largest int32, right and top at the smallest.
inline constexpr DrawBox kCaaDrawEmptyBox{kDrawEmptyLow, kDrawEmptyLow, kDrawEmptyHigh,
                                          kDrawEmptyHigh};

void CaaDrawFitTransform(const DrawBox& box, const RECT& target, int32_t dpiX, int32_t dpiY,
                         CaaFitMode mode, double factor, DrawTransform& out);
void CaaDrawRotatedFitTransform(const DrawBox& box, const RECT& target, int32_t dpiX, int32_t dpiY,
                                CaaFitMode mode, double factor, DrawTransform& out, double angle);
// For transforms without turning.
void CaaDrawApplyTransform(const DrawTransform& t, const DrawBox& box, RECT& out);

void CaaDrawDiagInit(DrawDiag& d);
void* CaaDrawDiagLock(DrawDiag& d);
void CaaDrawDiagUnlock(DrawDiag& d);
void CaaDrawDiagFree(DrawDiag& d);
bool CaaDrawDiagAlloc(DrawDiag& d, int32_t bytes);
void* CaaDrawDiagAllocLock(DrawDiag& d, int32_t bytes);
int32_t CaaDrawDiagSize(const DrawDiag& d);
bool CaaDrawDiagRealloc(DrawDiag& d, int32_t bytes);
bool CaaDrawDiagCopyFrom(DrawDiag& d, const void* bytes, int32_t n);

// -1 when the block is missing, cannot be locked or the object's words lie outside it.
int32_t CaaDrawFileObjectSize(DrawDiag& d, int32_t offset);
int32_t CaaDrawFileObjectType(DrawDiag& d, int32_t offset);

bool CaaDrawKnownType(int32_t type);
bool CaaDrawBoxedType(int32_t type);

// Whether Quillon bound the libraries it needs when it was loaded; when not, the message
// its binding failure has for the user (caption and text, in UTF-8; a caption may be empty).
bool CaaDrawLibrariesBound(std::string& caption, std::string& text);

// 0 for a block that is not a Draw file; otherwise what the library's check answers.
int32_t CaaDrawFileVerify(HWND owner, DrawDiag& d, int32_t recomputeBox, int32_t buildFontTable,
                          int32_t askForFonts, int32_t scratch);

// Answers a negative value to end the walk, 0 to skip the object (and a group's children),
// anything else to go on (into a group's children).
using CaaDrawObjectCallback = int32_t (*)(DrawDiag& d, int32_t offset, int32_t end, void* user);
// start < 0: the first object; end < 0: the diagram's size. The walk ends early, with -1,
// at an object whose size is below 8 (24 for boxed types), not a multiple of 4, or reaches
// past its group or the end.
int32_t CaaDrawFileForEachObject(DrawDiag& d, int32_t start, int32_t end,
                                 CaaDrawObjectCallback callback, void* user);
int32_t CaaDrawFileForEachTagged(DrawDiag& d, int32_t offset, CaaDrawObjectCallback callback,
                                 void* user);

DrawBox CaaDrawFileHeaderBox(DrawDiag& d);
DrawBox CaaDrawFileVisibleBox(DrawDiag& d, int32_t start, int32_t end);
// On a locked diagram of `size` bytes.
void CaaDrawFileRecomputeBoxes(uint8_t* diagram, int32_t size, int32_t start, int32_t end,
                               DrawBox& out);
void CaaDrawFileRecomputeHeaderBox(DrawDiag& d);

#pragma once
// Marrowick: edits Draw diagrams at the object level - new diagrams, inserting and deleting
// objects, DIB objects, font registration, bounding boxes, 16.16 transforms (plain text and
// sprites become their transformed forms when rotated or sheared), appending diagrams and
// the style setters. Every entry point obeys the DrawDiag block contract: one that changes
// the length reallocates the block and writes the new handle and size back.
#include <cstdint>

#include "platform/gdi/gdi_types.h"
#include "riscos/format/draw_format.h"

#define MARROWICK_EXPORT extern "C" __attribute__((visibility("default")))

// TRUE once Quillon and Loomfen and every entry point Marrowick needs of them are bound at
// load. While it is FALSE every entry point that needs them fails.
MARROWICK_EXPORT BOOL Marrowick_IsBound(void);

// Diagram and objects.
MARROWICK_EXPORT BOOL DrawObj_NewDiag(DrawDiag* diagram, const char* creator, const int32_t* box);
MARROWICK_EXPORT int32_t DrawObj_Offset(DrawDiag* diagram, int32_t offset);
MARROWICK_EXPORT BOOL DrawObj_Add(DrawDiag* diagram, int32_t offset, const void* object,
                                  BOOL widen);
MARROWICK_EXPORT BOOL DrawObj_Delete(DrawDiag* diagram, int32_t offset, int32_t bytes, BOOL rebind);
MARROWICK_EXPORT BOOL DrawObj_UpdateDiagBbox(DrawDiag* diagram, const void* object);
MARROWICK_EXPORT BOOL DrawObj_RebindDiag(DrawDiag* diagram);
MARROWICK_EXPORT BOOL DrawObj_RebindGroup(DrawDiag* diagram, int32_t offset);
MARROWICK_EXPORT BOOL DrawObj_GetBbox(DrawDiag* diagram, int32_t offset, int32_t box[4]);
MARROWICK_EXPORT BOOL DrawObj_SetBbox(DrawDiag* diagram, int32_t offset, const int32_t box[4]);
MARROWICK_EXPORT int32_t DrawObj_FindNthObject(DrawDiag* diagram, int32_t type, int32_t n);
MARROWICK_EXPORT BOOL DrawObj_GetOptions(DrawDiag* diagram, void* options);
MARROWICK_EXPORT BOOL DrawObj_SetOptions(DrawDiag* diagram, const void* options);
MARROWICK_EXPORT BOOL DrawObj_AddDIB(DrawDiag* diagram, int32_t reserved, HGLOBAL dib, BOOL widen,
                                     int32_t box[4]);
MARROWICK_EXPORT int32_t DrawObj_RegisterFont(DrawDiag* diagram, const LOGFONTA* font,
                                              int32_t* growth);

// Transforms.
MARROWICK_EXPORT BOOL DrawObj_Transform(DrawDiag* diagram, int32_t offset, const DrawTransform* m,
                                        int32_t* growth);
MARROWICK_EXPORT BOOL DrawObj_TransformDiag(DrawDiag* diagram, const DrawTransform* m);
MARROWICK_EXPORT BOOL DrawObj_AppendDiag(DrawDiag* destination, DrawDiag* source,
                                         const DrawTransform* m, int32_t* first);

// Style setters over 0-terminated object lists (groups apply to everything inside them).
MARROWICK_EXPORT BOOL DrawObj_SetOutlineColour(DrawDiag* diagram, const int32_t* list,
                                               COLORREF colour, BOOL none);
MARROWICK_EXPORT BOOL DrawObj_SetFillColour(DrawDiag* diagram, const int32_t* list, COLORREF colour,
                                            BOOL none);
MARROWICK_EXPORT BOOL DrawObj_SetPathWidth(DrawDiag* diagram, const int32_t* list, int32_t width);
MARROWICK_EXPORT BOOL DrawObj_SetPathJoin(DrawDiag* diagram, const int32_t* list, int32_t join);
MARROWICK_EXPORT BOOL DrawObj_SetPathWindingRule(DrawDiag* diagram, const int32_t* list,
                                                 BOOL even_odd);
MARROWICK_EXPORT BOOL DrawObj_SetStartCap(DrawDiag* diagram, const int32_t* list, int32_t cap,
                                          int32_t width, int32_t length);
MARROWICK_EXPORT BOOL DrawObj_SetEndCap(DrawDiag* diagram, const int32_t* list, int32_t cap,
                                        int32_t width, int32_t length);
// The list must be ascending; later offsets in it move with the objects before them.
MARROWICK_EXPORT BOOL DrawObj_SetPathPattern(DrawDiag* diagram, int32_t* list,
                                             const int32_t* pattern);
MARROWICK_EXPORT BOOL DrawObj_SetFontColour(DrawDiag* diagram, const int32_t* list, COLORREF colour,
                                            BOOL none);
MARROWICK_EXPORT BOOL DrawObj_SetFontSize(DrawDiag* diagram, const int32_t* list, int32_t xsize,
                                          int32_t ysize, int32_t reserved1, int32_t reserved2,
                                          int32_t reserved3);
// Offsets in the list beyond the font tables move by the bytes the tables grow.
MARROWICK_EXPORT BOOL DrawObj_SetFont(DrawDiag* diagram, int32_t* list, const LOGFONTA* font,
                                      int32_t reserved1, int32_t reserved2, int32_t reserved3);

// Entry-point types for libraries that bind Marrowick by name.
typedef BOOL (*DrawObjRebindGroupFn)(DrawDiag*, int32_t);
typedef BOOL (*DrawObjTransformFn)(DrawDiag*, int32_t, const DrawTransform*, int32_t*);
typedef BOOL (*DrawObjAddFn)(DrawDiag*, int32_t, const void*, BOOL);
typedef BOOL (*DrawObjDeleteFn)(DrawDiag*, int32_t, int32_t, BOOL);

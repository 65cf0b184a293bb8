#pragma once
// Quillon: verifies and draws RISC OS Draw diagrams on a device context. Every export is a
// plain C function; quillon_exports.md lists them with the ordinals callers bind by.
#include <cstdint>

#include "platform/gdi/gdi_types.h"
#include "riscos/format/draw_format.h"

struct DrawJoinCap;

// Colour-mapping flags of Draw_SetColourMapping.
enum DrawColourMapping : int32_t {
  kDrawMapNone = 1,
  kDrawMapNearest = 2,
  kDrawMapSingleColour = 4,
  kDrawMapNoFill = 8,
  kDrawMapNoOutline = 16,
  kDrawMapDrawTransparent = 32,
  kDrawMapGroupDash = 64,
  kDrawMapThinOutline = 128,
};

extern "C" {
// Loading: TRUE once Hestle, Spindrel and Loomfen and every entry point Quillon needs of
// them are bound. The host checks it right after loading and refuses to start on FALSE;
// while it is FALSE every entry point that needs them does no work and fails.
BOOL Quillon_IsBound(void);
// When Quillon is unbound: the message the binding failure would have shown (caption and
// text, cut to the buffers). FALSE when there is none.
BOOL Quillon_LoadMessage(char* caption, int32_t caption_size, char* text, int32_t text_size);
// Fonts that verification (asking for fonts) met without a mapping, oldest first, each once;
// verification itself never asks the user. A host that wants the user's choices in the
// Windows font table verifies with ask_for_fonts only, takes the names, asks with Loomfen's
// FontMap_GetEquivalentLogFont and adds the answers with FontMap_Add, then verifies with
// build_font_table. FALSE when the queue is empty; the name is cut to size - 1 bytes.
BOOL Draw_TakeUnknownFont(char* name, int32_t size);

BOOL LoadFNs(void* quillon, void** table);

// Rendering.
BOOL Draw_RenderDiag(DrawDiag* diagram, HDC dc, const int32_t* clip, const DrawTransform* view,
                     DrawError* error);
BOOL Draw_Render(HDC dc, const void* bytes, uint32_t size, const int32_t* clip,
                 const DrawTransform* view, DrawError* error);
BOOL Draw_RenderRange(DrawDiag* diagram, HDC dc, const int32_t* clip, const DrawTransform* view,
                      int32_t first, int32_t last, DrawError* error);
HMETAFILE Draw_RenderDiagInMetaFile(DrawDiag* diagram, const int32_t* clip,
                                    const DrawTransform* view);
int32_t Draw_SetMetaFileDPI(int32_t dpi);
int32_t Draw_SetColourMapping(int32_t flags, COLORREF colour);

// Diagram queries.
BOOL Draw_GetDiagBbox(DrawDiag* diagram, int32_t box[4]);
BOOL Draw_FirstRenderable(DrawDiag* diagram, int32_t* offset);
BOOL Draw_ObjectHasBbox(int32_t type);
BOOL Draw_VerifyDiag(HWND owner, DrawDiag* diagram, int32_t reserved1, BOOL build_font_table,
                     BOOL ask_for_fonts, int32_t reserved2);

// Colours.
COLORREF DrawToColorRef(uint32_t colour);
uint32_t ColorRefToDraw(COLORREF colour);

// Matrices and numbers.
void Draw_TransformPoint(const int32_t src[2], int32_t dst[2], const DrawTransform* m);
void Draw_TransformPoints(const int32_t* src, int32_t* dst, const DrawTransform* m,
                          int32_t count);
void Draw_TransformX(const int32_t src[2], int32_t dst[2], const DrawTransform* m);
void Draw_TransformY(const int32_t src[2], int32_t dst[2], const DrawTransform* m);
void Draw_MatrixMultiply(const DrawTransform* first, const DrawTransform* second,
                         DrawTransform* result);
void Draw_InverseTransform(const DrawTransform* m, DrawTransform* inverse);
// Exported only as `round@RISCOS_1` (a non-default symbol version, so it never stands in for
// the C library's round): outside Quillon bind it with dlvsym(handle, "round", "RISCOS_1") or
// Hestle's LoadFN; inside Quillon call it by this name.
int32_t Draw_Round(double x);
double Draw_DoubleToFptyp(uint32_t high, uint32_t low);
double Draw_FptypToDouble(uint32_t high, uint32_t low);

// Buffers.
BOOL Draw_AllocBuffer(DrawBuffer* buffer, int32_t bytes);
BOOL Draw_LockBuffer(DrawBuffer* buffer);
void Draw_UnlockBuffer(DrawBuffer* buffer);
HGLOBAL Draw_FreeBuffer(DrawBuffer* buffer);
BOOL Draw_ExtendBuffer(DrawBuffer* buffer, int32_t bytes);
BOOL IsValidMemmove(void* destination, const void* source, int32_t bytes);

// Paths (draw_path*, path_thicken*).
BOOL DrawPath_Init(void);
void DrawPath_End(void);
BOOL Draw_Stroke(HDC dc, const int32_t* path, uint32_t flags, const DrawTransform* m,
                 int32_t flatness, int32_t width, const DrawJoinCap* join_cap,
                 const int32_t* dash, DrawError* error);
int32_t Draw_TransformPath(const int32_t* source, int32_t* destination, const DrawTransform* m);
BOOL Draw_PathBbox(const int32_t* path, uint32_t flags, int32_t width, const int32_t* dash,
                   const DrawJoinCap* join_cap, int32_t box[4], DrawError* error);
BOOL Draw_SetPathBbox(void* object);
int32_t Path_HeaderSize(const void* object);
int32_t Draw_FlattenPath(const int32_t* source, int32_t** destination, int32_t tolerance,
                         uint32_t flags);

// Text (draw_text*).
BOOL DrawText_Init(void);
void DrawText_SetFontTablePointers(const void* diagram);
BOOL Draw_SetFontTables(DrawDiag* diagram);
BOOL Draw_GetLogFont(int32_t number, LOGFONTA* font);
int32_t Draw_SetLogFontSize(int32_t xsize, int32_t ysize, const DrawTransform* m, LOGFONTA* font);
int32_t Draw_TextDescent(HWND window, const LOGFONTA* font, const DrawTransform* m);
void Draw_GetAccurateTextBbox(HWND window, DrawDiag* diagram, int32_t offset,
                              const DrawTransform* m, const DrawTransform* inverse,
                              int32_t box[4]);
void Draw_SetAccurateTextBbox(HWND window, DrawDiag* diagram, int32_t offset,
                              const DrawTransform* m, const DrawTransform* inverse);
BOOL Draw_SetTextBbox(DrawDiag* diagram, int32_t offset);
void Draw_GetTextSlab(HWND window, DrawDiag* diagram, int32_t offset, const DrawTransform* m,
                      const DrawTransform* inverse, int32_t corners[8]);
void Draw_GetTextBaseline(HWND window, DrawDiag* diagram, int32_t offset,
                          const DrawTransform* m, const DrawTransform* inverse, int32_t ends[4]);
double Draw_GetRiscOSToWindowsTextWidthFactor(void);

// Sprites.
void Draw_GetSpriteSlab(DrawDiag* diagram, int32_t offset, int32_t corners[8]);
BOOL Draw_SetSpriteBbox(DrawDiag* diagram, int32_t offset);
}

// Function types for callers that bind Quillon at run time.
typedef BOOL (*QuillonIsBoundFn)(void);
typedef BOOL (*DrawRenderDiagFn)(DrawDiag*, HDC, const int32_t*, const DrawTransform*,
                                 DrawError*);
typedef int32_t (*DrawSetColourMappingFn)(int32_t, COLORREF);
typedef COLORREF (*DrawToColorRefFn)(uint32_t);
typedef BOOL (*DrawVerifyDiagFn)(HWND, DrawDiag*, int32_t, BOOL, BOOL, int32_t);
typedef int32_t (*DrawRoundFn)(double);

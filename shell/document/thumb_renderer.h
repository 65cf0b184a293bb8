#pragma once
// The document thumbnail: the Scene view, the current content view or one picture drawn
// fitted on white into a 32-bit off-screen bitmap, then turned into a JPEG picture at
// quality 90. Saving uses the scene rendering (CcdThumb::Render); tests may install a
// renderer of their own in its place.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

class CaaMedia;
class CcdView;
class CWrenDoc;

class CdwThumbRenderer {
 public:
  static constexpr int32_t kDefaultWidth = 286;
  static constexpr int32_t kDefaultHeight = 154;
  static constexpr int32_t kQuality = 90;

  CdwThumbRenderer();
  CdwThumbRenderer(const CdwThumbRenderer&) = delete;
  CdwThumbRenderer& operator=(const CdwThumbRenderer&) = delete;
  virtual ~CdwThumbRenderer();

  // The document's scene as a JPEG picture on white (286 by 154 when a size is below 1),
  // owned by the caller; false when there is no scene or its bounds are empty.
  virtual bool RenderSceneToGlobal(CWrenDoc& document, CaaMedia*& picture, int32_t width,
                                   int32_t height);

  CWrenDoc* GetDocument() const { return m_document; }
  void SetDocument(CWrenDoc* document) { m_document = document; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }

  // The three renderings; the caller owns the picture that comes back.
  bool RenderSceneToGlobal(CaaMedia*& out, int32_t width, int32_t height);
  bool RenderViewToGlobal(CaaMedia*& out, int32_t width, int32_t height);
  bool RenderMediaToGlobal(CaaMedia*& out, int32_t width, int32_t height, CaaMedia* picture);

  bool CreateSurface();
  // The scene background's size, else the union of the Scene visuals counted in bounds.
  void SceneBounds(RECT& out) const;
  bool DrawScene();
  void DrawView(int32_t width, int32_t height);
  // Ends drawing and turns the pixels into a JPEG picture.
  bool CopyToGlobal(CaaMedia*& out);

 private:
  void SetSize(int32_t width, int32_t height);
  // Draws the list's picture of the bounds fitted into the surface.
  void DrawFitted(CcdView* list, const RECT& bounds);
  void ReleaseSurface();

  CWrenDoc* m_document = nullptr;
  int32_t m_width = kDefaultWidth;
  int32_t m_height = kDefaultHeight;
  uint32_t m_byteSize = 0;
  HBITMAP m_section = nullptr;
  void* m_bits = nullptr;
  BITMAPINFOHEADER m_header{};
  HGDIOBJ m_previous = nullptr;
  HDC m_memory = nullptr;
};

// Installs the renderer (not owned; null restores the scene renderer) and answers the one
// installed before.
CdwThumbRenderer* CdwSetThumbRenderer(CdwThumbRenderer* renderer);
CdwThumbRenderer& CdwGetThumbRenderer();

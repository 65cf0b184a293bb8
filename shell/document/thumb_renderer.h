#pragma once
// The off-screen renderer of a document's scene, a service of the drawing layer. With
// nothing installed it renders nothing, and the document's thumbnail stays empty.
#include <cstdint>

class CaaMedia;
class CWrenDoc;

class CdwThumbRenderer {
 public:
  static constexpr int32_t kDefaultWidth = 286;
  static constexpr int32_t kDefaultHeight = 154;

  virtual ~CdwThumbRenderer() = default;
  // The document's scene view as a JPEG picture on white (286 by 154 when a size is below
  // 1), registered in the document's media list; false when there is no scene or its
  // bounds are empty.
  virtual bool RenderSceneToGlobal(CWrenDoc& document, CaaMedia*& picture, int32_t width,
                                   int32_t height) {
    return false;
  }
};

// Installs the renderer (not owned; null restores the one that renders nothing) and
// answers the one installed before.
CdwThumbRenderer* CdwSetThumbRenderer(CdwThumbRenderer* renderer);
CdwThumbRenderer& CdwGetThumbRenderer();

#pragma once
// The interface stored with a document ("CqtaDocFace", schema 1). While an interface face
// object exists, its choice is what the document stores.
#include <cstdint>

#include "boards/drivers/face_spec.h"

class CxxArchive;

class CqtaDocFace {
 public:
  virtual ~CqtaDocFace() = default;

  virtual void Serialize(CxxArchive& archive);
  // Copies the current interface face's spec into the document's, when there is one.
  void TakeCurrentSpec();

  CqtaFaceSpec spec;
  int32_t reserved[2] = {0, 0};
};

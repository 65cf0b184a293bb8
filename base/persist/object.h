#pragma once
// Root of every persistent model class: one virtual operation, the archive operation.
class CxxArchive;

class CxObject {
 public:
  // Virtual so that an object is always deleted as what it is, also through this root
  // (the array's DiscardAndRethrow does so).
  virtual ~CxObject() = default;
  virtual void Serialize(CxxArchive& archive);
};

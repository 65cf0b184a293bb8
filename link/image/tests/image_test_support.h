#pragma once
// A program built in code for the image tests: devices and modules made in a test system
// (each registers itself in the system's object list, in creation order), sentences added
// to modules, and the compile of the whole list with the options of a document.
#include <cstdint>
#include <memory>
#include <vector>

#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_array.h"
#include "flowchart/sentences/line_output.h"
#include "flowchart/tests/run_harness.h"
#include "link/byte_routines.h"
#include "link/image/image_compiler.h"
#include "link/image/image_layout.h"
#include "link/image/image_validator.h"

struct DetachAndDelete {
  void operator()(CsoObject* object) const {
    object->Detach();
    delete object;
  }
};

class Program {
 public:
  Program() = default;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program() {
    // Modules go first: their sentences may point at the devices.
    modules_.clear();
    devices_.clear();
  }

  template <class T>
  T* Add(int32_t type, int32_t kind) {
    auto* device = new T;
    CsoCreateInfo info;
    info.system = &system;
    info.objectType = type;
    info.kind = kind;
    device->Initialise(info);
    devices_.emplace_back(device);
    return device;
  }

  // A module whose first sentence has the kind.
  CsmModule* Module(int32_t firstKind = 1) {
    std::unique_ptr<CsmModule, DetachAndDelete> m(new CsmModule);
    CsoCreateInfo info;
    info.system = &system;
    info.objectType = CsoTypeModule;
    info.variant = firstKind;
    m->Initialise(info);
    m->GetLineAt(0)->SetKind(firstKind, true);
    modules_.push_back(std::move(m));
    return modules_.back().get();
  }

  static CsmLine* Sentence(CsmModule* m, int32_t kind) {
    CsmLineCreate create;
    create.module = m;
    create.kind = kind;
    create.noAttach = 1;
    CsmLine* line = m->Lines()->AppendLine(create);
    line->SetKind(kind, true);
    return line;
  }

  CmbImageSource Source() const {
    CmbImageSource s;
    s.objects = &system.objects;
    s.radioGroup = radioGroup;
    s.sendSerialId = sendSerialId;
    s.boardId = boardId;
    return s;
  }

  // The compiled block as bytes; empty with the reason in `error` on failure.
  std::vector<uint8_t> Compile() {
    error.Clear();
    CmbImagePtr block = CmbImageCompiler::Build(Source(), error);
    if (!block) return {};
    return std::vector<uint8_t>(block.get(), block.get() + CmbImageSize(block.get()));
  }

  FakeSystemServices services;
  CscSystem system;
  int32_t radioGroup = 0;
  bool sendSerialId = false;
  int32_t boardId = 53;
  CxxTString error;

 private:
  std::vector<std::unique_ptr<CsoObject, DetachAndDelete>> devices_;
  std::vector<std::unique_ptr<CsmModule, DetachAndDelete>> modules_;
};

// Record n of a table of the image.
inline const uint8_t* RecordAt(const std::vector<uint8_t>& image, size_t start, size_t size,
                               int32_t n) {
  return image.data() + start + size * static_cast<size_t>(n);
}

inline CmbImageOffsets OffsetsOf(const std::vector<uint8_t>& image) {
  return CmbImageLayout(CmbImageHeaderCounts(image.data()));
}

inline float F32At(const uint8_t* p) {
  uint32_t bits = CmbGetU32(p);
  float f;
  static_assert(sizeof f == sizeof bits);
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

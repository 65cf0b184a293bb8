#pragma once
// Builds a sample through the model as a user would: objects from the creation codes of
// the catalogue, sentences set kind by kind, conditions and actions on the devices.
#include <cstdint>
#include <initializer_list>

#include "flowchart/conditions/conditions.h"
#include "flowchart/sentences/line.h"

class CWrenDoc;
class CscSystem;
class CsdDevice;
class CsmModule;

class SampleBuilder {
 public:
  explicit SampleBuilder(CWrenDoc& doc);

  // A device or value object of the catalogue code with the user's title; null on failure.
  CsdDevice* Device(int32_t code, const char16_t* title);
  // A module of the catalogue code with the user's title.
  CsmModule* Module(int32_t code, const char16_t* title);
  // Sentence n of the module, adding sentences up to it, of the kind (set afresh when the
  // sentence had another).
  CsmLine* Sentence(CsmModule* module, int32_t n, int32_t kind);
  // The scene caption that explains the sample.
  bool Note(const char16_t* text);
  // Gives the device's scene picture these frames (off first), as the Pictures dialog does,
  // from the files of the sample pictures folder; the document carries them inside it.
  void Pictures(CsdDevice* device, std::initializer_list<const char*> files);
  // Stands the devices' scene pictures one under the other, from where the first stands.
  void Column(std::initializer_list<CsdDevice*> devices);

  // Conditions: "when <device> <test> [operand]", "for <ms>", "until <device> <test>".
  static void When(CsmBiCondition& condition, CsdDevice* device, int32_t test,
                   const char16_t* operand = nullptr);
  static void For(CsmBiCondition& condition, uint32_t ms);

  // Records the build as one change, so that the document knows its content.
  void Finish(CsmModule* module);

  CscSystem* System() const { return m_system; }
  bool Failed() const { return m_failed; }

 private:
  CWrenDoc& m_doc;
  CscSystem* m_system;
  bool m_failed = false;
};

/*
 * Turns the steps of a sample into calls on a document's system: objects from creation codes,
 * sentences, conditions, captions and pictures. Device, Module and Sentence return null and set
 * m_failed when they cannot deliver, and the flag is never cleared, so a build function can run to
 * its end and have the result judged once through Failed. When and For only fill in the condition
 * they are given. Finish comes last for a module, once its sentences are complete.
 */
#include "tools/samples/sample_builder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "base/files/file_spec.h"
#include "base/routines/native_path.h"
#include "drawing/visuals/device_visuals.h"
#include "drawing/visuals/visual_base.h"
#include "flowchart/module/module.h"
#include "scene/devices/device.h"
#include "scene/objects/caption.h"
#include "shell/document/document.h"
#include "shell/parts/content_views.h"
#include "shell/parts/media_list.h"
#include "shell/system/system.h"

namespace {
constexpr int32_t kMargin = 24;
constexpr int32_t kNoteWidth = 432;
constexpr int32_t kNoteHeight = 72;
constexpr int32_t kColumnGap = 4;
}  // namespace

SampleBuilder::SampleBuilder(CWrenDoc& doc) : m_doc(doc), m_system(doc.GetSystem()) {
  // Without a system the build has failed from the start; the steps test m_system themselves
  // before using it.
  if (!m_system) m_failed = true;
}

CsdDevice* SampleBuilder::Device(int32_t code, const char16_t* title) {
  // The cast turns down both a code that creates nothing and one that creates something other than
  // a device, such as a module code.
  auto* device = m_system ? dynamic_cast<CsdDevice*>(m_system->CreateObjectByCode(code)) : nullptr;
  if (!device) {
    m_failed = true;
    return nullptr;
  }
  device->SetTitle(CxxTString(title));
  return device;
}

CsmModule* SampleBuilder::Module(int32_t code, const char16_t* title) {
  auto* module = m_system ? dynamic_cast<CsmModule*>(m_system->CreateObjectByCode(code)) : nullptr;
  if (!module) {
    m_failed = true;
    return nullptr;
  }
  module->SetTitle(CxxTString(title));
  return module;
}

CsmLine* SampleBuilder::Sentence(CsmModule* module, int32_t n, int32_t kind) {
  if (!module) {
    m_failed = true;
    return nullptr;
  }
  while (module->GetLineCount() <= n) module->AddLine();
  // The loop has brought the count to at least n + 1: asking for sentence 2 of a module that has
  // one adds two.
  CsmLine* line = module->GetLineAt(n);
  if (!line) {
    m_failed = true;
    return nullptr;
  }
  // A module made for a kind already holds that sentence with its content; keep it.
  if (line->GetKind() != kind) line->SetKind(kind, true);
  return line;
}

bool SampleBuilder::Note(const char16_t* text) {
  auto* caption = m_system ? dynamic_cast<CsoCaption*>(m_system->NewSceneCaption()) : nullptr;
  if (!caption) {
    m_failed = true;
    return false;
  }
  caption->SetText(CxxTString(text));
  // Below everything else, wide enough for a few lines of text.
  for (CcdView* view : {static_cast<CcdView*>(&m_system->GetScene()),
                        static_cast<CcdView*>(&m_system->GetSymbol())}) {
    // The caption has its own visual in each view, so it is placed once in the scene and once in
    // the symbol view, each time against that view's items.
    CsvRootVisual* note = view->FindItem(caption);
    if (!note) continue;
    int32_t bottom = 0;
    for (int32_t i = 0; i < view->GetItemCount(); ++i) {
      const CsvRootVisual* other = view->GetItem(i);
      // The note itself is left out, or its present position would push it further down.
      if (other && other != note) bottom = std::max<int32_t>(bottom, other->GetRect().bottom);
    }
    // With the lowest item ending at 300 the note spans 324 to 396 down and 24 to 456 across; in a
    // view with nothing else it starts at 24.
    note->MoveTo(
        RECT{kMargin, bottom + kMargin, kMargin + kNoteWidth, bottom + kMargin + kNoteHeight},
        nullptr);
    note->CommitRect(nullptr);
  }
  return true;
}

void SampleBuilder::Pictures(CsdDevice* device, std::initializer_list<const char*> files) {
  // The build names the folder; the pictures are drawn with the rest of the art.
  const char* folder = std::getenv("KORVANE_SAMPLE_PICTURES");
  CcdMedia* media = m_system ? m_system->GetDocumentPart() : nullptr;
  auto* visual = device && m_system
                     ? dynamic_cast<CsvDeviceVisual*>(m_system->GetScene().FindItem(device))
                     : nullptr;
  if (!folder || !media || !visual) {
    m_failed = true;
    return;
  }
  CsvMedia& frames = visual->Media();
  // Clears the frames the device came with, so that none of them is left behind the new ones.
  frames.ReleaseAllFrames();
  int32_t index = 0;
  for (const char* name : files) {
    CxxFileSpec spec;
    spec.SetPath(AaSystemPath((std::filesystem::path(folder) / name).string()).c_str());
    CaaMedia* picture = media->AddFromFile(spec, true, false);
    if (!picture) m_failed = true;
    // The index moves on even when a file could not be added, so the files after it keep their
    // frame numbers.
    CsvSetPictureAt(frames, index++, picture);
  }
  visual->SetDefaultSize();
}

void SampleBuilder::Column(std::initializer_list<CsdDevice*> devices) {
  if (!m_system) return;
  CcdView& scene = m_system->GetScene();
  int32_t top = 0, left = 0;
  bool first = true;
  for (CsdDevice* device : devices) {
    CsvRootVisual* visual = device ? scene.FindItem(device) : nullptr;
    if (!visual) {
      m_failed = true;
      continue;
    }
    const RECT r = visual->GetRect();
    // The first device that has a visual fixes the left edge and the top; one without a visual is
    // recorded as a failure and leaves no gap.
    if (first) top = r.top, left = r.left, first = false;
    const int32_t h = r.bottom - r.top;
    // Only the position changes, the size is kept. Pictures 40 and 60 high from a top of 100 take
    // 100 to 140 and 144 to 204, and the next starts at 208.
    visual->MoveTo(RECT{left, top, left + (r.right - r.left), top + h}, nullptr);
    visual->CommitRect(nullptr);
    top += h + kColumnGap;
  }
}

void SampleBuilder::When(CsmBiCondition& condition, CsdDevice* device, int32_t test,
                         const char16_t* operand) {
  // Only condition 0 of the pair is filled in, here and in For.
  condition.SetOp(CsmOpFirst);
  CsmCondition* first = condition.GetCondition(0);
  first->SetKind(CsmKindInput);
  first->SetDevice(device);
  first->SetTestKind(test);
  // Tests such as "is on" need no operand, so a null leaves the condition's operand untouched.
  if (operand) first->SetOperand(nullptr, CxxTString(operand));
}

void SampleBuilder::For(CsmBiCondition& condition, uint32_t ms) {
  condition.SetOp(CsmOpFirst);
  CsmCondition* first = condition.GetCondition(0);
  first->SetKind(CsmKindTime);
  first->SetTime(ms);
}

// Sentence texts and links are renewed before the change is recorded, so that the document is told
// of the finished module. A null module is passed over, because Module has already recorded that
// failure.
void SampleBuilder::Finish(CsmModule* module) {
  if (!module) return;
  for (int32_t i = 0; i < module->GetLineCount(); ++i)
    if (CsmLine* line = module->GetLineAt(i)) line->UpdateText();
  module->RebuildLinks();
  m_doc.ApplyChange(module, 141);
}

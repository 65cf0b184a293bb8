// A program saved and opened again reads as it did: every kind of sentence, and a switch
// sentence driving every kind of output the sentences take.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_array.h"
#include "flowchart/sentences/line_output.h"
#include "scene/values/device_value.h"
#include "scene/values/led_pattern.h"
#include "shell/document/document.h"
#include "shell/system/system.h"
#include "shell/tests/document/document_fixture.h"

namespace {

using document_test::DocumentTest;

constexpr int32_t kModule = 1;
// The last kind is included: the kinds run from 0 to 15, which makes 16 sentences.
constexpr int32_t kLastSentenceKind = 15;

// The creation characters of the outputs that a switch sentence can drive.
struct OutputCase {
  int32_t code;
  const char* name;
};
// Code 71 stands here twice, so the name is what tells the two LED cases apart; the test compares
// it to decide which one gets a picture.
constexpr OutputCase kOutputs[] = {
    {71, "LEDs, empty picture"}, {71, "LEDs, a picture"}, {76, "piezo sounder"},
    {32, "motor"},               {77, "dimmable LED"},    {80, "servo"},
    {84, "radio sender"},        {27, "light"},           {28, "buzzer"},
    {34, "sign"},                {33, "buggy"},           {62, "OUT port"},
};

// Takes the display texts as they are stored and does not rebuild them. A caller that wants fresh
// texts has to call UpdateText on the lines first.
std::vector<std::u16string> Texts(const CsmModule& module) {
  std::vector<std::u16string> texts;
  for (int32_t i = 0; i < module.GetLineCount(); ++i)
    texts.push_back(module.GetLineAt(i)->GetDisplayText().Std());
  return texts;
}

// Gives null when the system holds no module or more than one, so a load that drops or doubles the
// module fails the caller's null check.
CsmModule* OnlyModule(CWrenDoc& doc) {
  const CsoObjectArray& modules = doc.GetSystem()->GetEntity().GetModules();
  return modules.GetSize() == 1 ? dynamic_cast<CsmModule*>(modules.GetAt(0)) : nullptr;
}

class DocumentSentences : public DocumentTest {};

TEST_F(DocumentSentences, EverySentenceKindAndEveryOutputKindSavesAndOpensWithItsText) {
  CWrenDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CscSystem& system = *doc.GetSystem();
  auto* module = dynamic_cast<CsmModule*>(system.CreateObjectByCode(kModule));
  ASSERT_NE(module, nullptr);

  // Sentence 0 switches every output on; one more sentence of every kind follows.
  CsmLine* outputs = module->GetCurrentLine();
  ASSERT_NE(outputs, nullptr);
  outputs->SetKind(1, true);
  for (const OutputCase& c : kOutputs) {
    CsoObject* device = system.CreateObjectByCode(c.code);
    ASSERT_NE(device, nullptr) << c.name;
    CsmLineOutput* action = outputs->Outputs().AddTarget(device);
    ASSERT_NE(action, nullptr) << c.name;
    if (std::string(c.name) == "LEDs, a picture") {
      CsdDeviceValueLEDs* content = action->Value().GetLEDs();
      ASSERT_NE(content, nullptr);
      // The image is written straight into the value, so the sentence text is brought up to date
      // later by the UpdateText loop.
      content->m_image = 0x00A5F1u;
    }
  }
  for (int32_t kind = 0; kind <= kLastSentenceKind; ++kind) {
    // AddLine has to make the new sentence the current one, since the kind is set through
    // GetCurrentLine. Sentence 0 is taken already, so kind k ends up at line k + 1.
    module->AddLine();
    module->GetCurrentLine()->SetKind(kind, true);
  }
  for (int32_t i = 0; i < module->GetLineCount(); ++i) module->GetLineAt(i)->UpdateText();
  const std::vector<std::u16string> before = Texts(*module);
  // 16 sentences of kinds 0 to 15 and sentence 0 make 17, which is 15 + 2.
  ASSERT_EQ(before.size(), size_t{kLastSentenceKind + 2});
  ASSERT_EQ(outputs->Outputs().GetCount(), static_cast<int32_t>(std::size(kOutputs)));

  ASSERT_TRUE(doc.OnSaveDocument(folder.System("program.wqs")));
  EXPECT_TRUE(host.saveErrors.empty());

  CWrenDoc loaded;
  ASSERT_TRUE(loaded.OnOpenDocument(folder.System("program.wqs")));
  CsmModule* read = OnlyModule(loaded);
  ASSERT_NE(read, nullptr);
  // Compared before any UpdateText, so this checks the texts as they came from the file.
  EXPECT_EQ(Texts(*read), before);
  ASSERT_EQ(read->GetLineAt(0)->Outputs().GetCount(), static_cast<int32_t>(std::size(kOutputs)));
  // What was read makes the same texts again, not only the stored ones.
  for (int32_t i = 0; i < read->GetLineCount(); ++i) read->GetLineAt(i)->UpdateText();
  EXPECT_EQ(Texts(*read), before);
  for (int32_t kind = 0; kind <= kLastSentenceKind; ++kind)
    EXPECT_EQ(read->GetLineAt(kind + 1)->GetKind(), kind);
}

}  // namespace

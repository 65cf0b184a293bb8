// What the started program does through its installed services: a sentence that needs a
// value device gets one, linked to its module, and loses it with the sentence; a piezo
// sounder plays its tune in a run on the screen until the run stops.
#include <gtest/gtest.h>

#include <string>

#include "app/logic/doc_commands.h"
#include "app/tests/main_window_fixture.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_output.h"
#include "flowchart/sentences/line_parts.h"
#include "media/tune/tune_player.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/devices/value_device.h"
#include "scene/values/device_value.h"
#include "shell/catalogue/catalogue.h"
#include "shell/system/entity.h"
#include "shell/system/system.h"
#include "uikit/testing/window_test.h"

namespace {

using namespace korvane::testing;

CscSystem& System() { return *Doc().GetSystem(); }

bool InSystem(const CsoObject* object) {
  const CsoObjectArray& objects = System().GetEntity().GetObjects();
  for (int32_t i = 0; i < objects.GetSize(); ++i)
    if (objects.GetAt(i) == object) return true;
  return false;
}

class ProgramServices : public MainWindowTest {
 protected:
  void TearDown() override {
    if (System().GetRunMode() != CscSystem::kDesign) Doc().SetModeDesign();
    Doc().SetModified(false);
  }
};

TEST_F(ProgramServices, ASentenceKindWithAValueDeviceMakesAndLinksItAndDeletingTheSentenceDropsIt) {
  struct Case {
    int32_t kind;
    const char* name;
  };
  const Case cases[] = {
      {CsmLineKindTimer, "timer"},     {CsmLineKindCounter, "counter"},
      {CsmLineKindMemory, "memory"},   {CsmLineKindLogger, "logger"},
      {CsmLineKindMessage, "message"}, {CsmLineKindMusic, "music"},
      {CsmLineKindResult, "result"},   {CsmLineKindSetter, "setter"},
  };
  auto* module = dynamic_cast<CsmModule*>(System().CreateObjectByCode(13));
  ASSERT_NE(module, nullptr);
  Doc().ApplyChange(module, 141);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Add sentence, then its kind, as the module's menu does: by the tile's creation code.
    module->AddLine();
    const int32_t lines = module->GetLineCount();
    ASSERT_GE(lines, 2);
    ASSERT_TRUE(module->SetCurrentLineKind(CsoCatalogue::CodeOfVariant(c.kind), 1));
    CsmLine* line = module->GetCurrentLine();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetKind(), c.kind);
    CsmLineValue* operand = line->GetOperand();
    ASSERT_NE(operand, nullptr);
    CsdValue* device = operand->GetDevice();
    ASSERT_NE(device, nullptr) << "no value device was made";
    EXPECT_TRUE(InSystem(device));
    EXPECT_TRUE(System().GetEntity().FindLink(module, device)) << "not linked to its module";
    module->DeleteLine();
    EXPECT_EQ(module->GetLineCount(), lines - 1);
    EXPECT_FALSE(InSystem(device)) << "left behind by its sentence";
  }
}

TEST_F(ProgramServices, APiezoTunePlaysInARunAndStopEndsIt) {
  auto* piezo = dynamic_cast<CsdPiezoTune*>(System().CreateObjectByCode('L'));
  ASSERT_NE(piezo, nullptr);
  Doc().ApplyChange(piezo, 141);
  ASSERT_TRUE(App().OnCommand(kCmdRun));
  ASSERT_TRUE(WaitFor([] { return System().GetRunMode() == CscSystem::kRun; }));
  // As a sentence that plays a tune sets it.
  CsdDeviceValue value;
  value.SetNumberAndText(1, 120, u"C D E F G A B");
  piezo->SetValue(value);
  ASSERT_TRUE(WaitFor([&] { return piezo->GetPlayer() && piezo->GetPlayer()->IsPlaying(); }));
  ASSERT_TRUE(App().OnCommand(kCmdStop));
  EXPECT_TRUE(WaitFor([&] { return !piezo->GetPlayer()->IsPlaying(); }));
}

}  // namespace

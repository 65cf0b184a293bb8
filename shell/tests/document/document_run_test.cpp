/*
 * Runs documents on a clock that the tests move by hand and checks what happens step by step. The
 * fixture installs a tick source that returns a global, so an idle call sees exactly the time the
 * test has given it. One test builds a button, a light and a one-sentence module, notes when
 * button and light change, and compares this trace with that of the saved and reopened document.
 * The others record the hints that listeners get from a step and check that the idle guard stops
 * nested calls and is cleared after an exception.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "platform/mmtime.h"
#include "scene/devices/device.h"
#include "scene/values/device_value.h"
#include "shell/document/document.h"
#include "shell/system/system.h"
#include "shell/tests/document/document_fixture.h"

namespace {

using document_test::DocumentTest;
using document_test::HintRecorder;

// Time in milliseconds as the document sees it. It moves only when a test adds to it, so the
// traces do not depend on the speed of the machine.
uint32_t g_now = 0;
uint32_t VirtualClock() {
  return g_now;
}

// The creation characters of the catalogue: a push button, a light and a module.
constexpr int32_t kPushButton = 14;
constexpr int32_t kLight = 27;
constexpr int32_t kModule = 1;

class DocumentRun : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // Set before the tick source is installed, so the time left by an earlier test is not seen.
    g_now = 1000;
    PlatSetTickSource(&VirtualClock);
  }
  void TearDown() override {
    PlatSetTickSource(nullptr);
    DocumentTest::TearDown();
  }

  // "When the button is pressed switch on the light for 2 seconds".
  static void Build(CWrenDoc& doc) {
    // An ASSERT macro returns from the function it stands in, which is why Build has to be void. A
    // failure ends Build, and the caller goes on with its next statement.
    ASSERT_TRUE(doc.OnNewDocument());
    CscSystem* system = doc.GetSystem();
    auto* button = dynamic_cast<CsdDevice*>(system->CreateObjectByCode(kPushButton));
    auto* light = dynamic_cast<CsdDevice*>(system->CreateObjectByCode(kLight));
    auto* module = dynamic_cast<CsmModule*>(system->CreateObjectByCode(kModule));
    ASSERT_TRUE(button && light && module);
    CsmLine* line = module->GetLineAt(0);
    ASSERT_NE(line, nullptr);
    line->SetKind(CsmLineKindSwitchWhen, true);
    line->StartCondition().SetOp(CsmOpFirst);
    CsmCondition* pressed = line->StartCondition().GetCondition(0);
    pressed->SetKind(CsmKindInput);
    pressed->SetDevice(button);
    pressed->SetTestKind(CsdTestIsOn);
    line->Outputs().AddTarget(light);
    line->EndCondition().SetOp(CsmOpFirst);
    line->EndCondition().GetCondition(0)->SetKind(CsmKindTime);
    line->EndCondition().GetCondition(0)->SetTime(2000);
    module->RebuildLinks();
    doc.ApplyChange(module, 141);
  }

  // Looks the device up by type instead of keeping the pointers from Build, so that Trace also
  // works on a reopened document, whose objects are new. Empty slots are skipped; the result is
  // null if nothing matches or the match is not a CsdDevice.
  static CsdDevice* Find(CWrenDoc& doc, int32_t objectType) {
    const CsoObjectArray& objects = doc.GetSystem()->GetEntity().GetObjects();
    for (int32_t i = 0; i < objects.GetSize(); ++i)
      if (objects.GetAt(i) && objects.GetAt(i)->GetObjectType() == objectType)
        return dynamic_cast<CsdDevice*>(objects.GetAt(i));
    return nullptr;
  }

  // Runs for 6 s in steps of 100 ms: the button is pressed from 0.5 s to 0.8 s. The
  // trace holds the run clock at every change of button or light ("B1", "L1" ...). A
  // value set during a run takes effect at the device's next tick: the button's at once
  // (devices tick before modules), the light's one step after the sentence sets it.
  static std::vector<std::string> Trace(CWrenDoc& doc) {
    std::vector<std::string> trace;
    // 1 and 3 are object types, not the creation characters 14 and 27 that Build uses for the same
    // two devices.
    CsdDevice* button = Find(doc, 1);
    CsdDevice* light = Find(doc, 3);
    // ASSERT cannot be used in a function that returns a value, so EXPECT records the failure and
    // the return below keeps the null pointer from being used.
    EXPECT_TRUE(button && light);
    if (!button || !light) return trace;
    doc.SetModeRun();
    doc.OnStart();
    bool wasPressed = false, wasLit = false;
    for (int32_t step = 1; step <= 60; ++step) {
      g_now += 100;
      const uint32_t ms = static_cast<uint32_t>(step) * 100;
      if (ms == 500) doc.GetSystem()->SetObjectValue(button, CsdDeviceValue::FromState(1));
      if (ms == 800) doc.GetSystem()->SetObjectValue(button, CsdDeviceValue::FromState(0));
      doc.OnIdle();
      // The run clock counts from the start of the run, not from g_now: in the first run step 5
      // has g_now at 1500 and a clock of 500. This lets a later run on the same g_now give an
      // equal trace.
      const int32_t clock = doc.GetSystem()->GetElapsed();
      if (button->IsOn() != wasPressed) {
        wasPressed = button->IsOn();
        trace.push_back(std::to_string(clock) + (wasPressed ? " B1" : " B0"));
      }
      if (light->IsOn() != wasLit) {
        wasLit = light->IsOn();
        trace.push_back(std::to_string(clock) + (wasLit ? " L1" : " L0"));
      }
    }
    doc.OnStop();
    doc.SetModeDesign();
    return trace;
  }
};

TEST_F(DocumentRun, ButtonSwitchesTheLightOnForTwoSecondsAndTheReloadRunsTheSame) {
  CWrenDoc doc;
  Build(doc);
  const std::vector<std::string> trace = Trace(doc);
  // The sentence starts at 500 and the light follows one step later, at 600. Its 2000 ms end at
  // 2500, which the light shows at 2600. Letting the button go at 800 changes nothing, as the end
  // condition is a time.
  EXPECT_EQ(trace, (std::vector<std::string>{"500 B1", "600 L1", "800 B0", "2600 L0"}));

  // The document is saved after it has run, so the equal trace below also shows that a run leaves
  // nothing in the file that alters the next one.
  ASSERT_TRUE(doc.OnSaveDocument(folder.System("run.wqs")));
  CWrenDoc reloaded;
  ASSERT_TRUE(reloaded.OpenDocumentFile(folder.System("run.wqs")));
  ASSERT_TRUE(reloaded.GetSystem()->IsDesignMode());
  EXPECT_EQ(Trace(reloaded), trace);
}

TEST_F(DocumentRun, EveryIdleStepSendsExactlyOneOfTheStepHints) {
  CWrenDoc doc;
  Build(doc);
  struct Case {
    int32_t mode;
    int32_t hint;
  };
  const Case cases[] = {{CscSystem::kDesign, 3}, {CscSystem::kRun, 0}, {CscSystem::kDesign, 3}};
  for (const Case& c : cases) {
    if (c.mode == CscSystem::kRun) {
      doc.SetModeRun();
      doc.OnStart();
    } else {
      doc.SetModeDesign();
    }
    // Made after the mode change, so that hints sent by the change or by OnStart are not counted.
    // Five idle calls must then give five equal hints and no other.
    HintRecorder hints(doc);
    for (int32_t i = 0; i < 5; ++i) {
      g_now += 100;
      doc.OnIdle();
    }
    EXPECT_EQ(hints.hints, std::vector<int32_t>(5, c.hint)) << c.mode;
  }
  // Stopped in Check or Control mode a step moves nothing and still sends its hint.
  for (int32_t mode : {CscSystem::kCheck, CscSystem::kControl}) {
    doc.GetSystem()->SetRunModeRaw(mode);
    HintRecorder hints(doc);
    doc.StepSystem();
    EXPECT_EQ(hints.hints, std::vector<int32_t>{mode - 1}) << mode;
  }
  doc.GetSystem()->SetRunModeRaw(CscSystem::kDesign);
}

TEST_F(DocumentRun, ANestedIdleCallWhileAStepRunsReturnsAtOnce) {
  CWrenDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  // Calls OnIdle from inside the update that OnIdle itself sends. The test for the first hint
  // keeps this from recursing without end should the guard fail; a nested step that did run would
  // show as a second hint.
  struct Nested final : CWrenDocListener {
    explicit Nested(CWrenDoc& d) : doc(d) {}
    void OnDocumentUpdate(const void*, int32_t hint, CsoObject*) override {
      ++hints;
      if (hints == 1) doc.OnIdle();
    }
    CWrenDoc& doc;
    int32_t hints = 0;
  } nested(doc);
  doc.AddListener(&nested);
  doc.OnIdle();
  doc.RemoveListener(&nested);
  EXPECT_EQ(nested.hints, 1);
  EXPECT_FALSE(doc.IsIdleBusy());
}

TEST_F(DocumentRun, AnExceptionInAStepLeavesTheIdleGuardClear) {
  CWrenDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  struct Throwing final : CWrenDocListener {
    void OnDocumentUpdate(const void*, int32_t, CsoObject*) override {
      throw std::runtime_error("view");
    }
  } throwing;
  doc.AddListener(&throwing);
  // The exception has to reach the caller and clear the guard on its way. A guard left set would
  // make the later OnIdle return at once, and the recorder below would stay empty.
  EXPECT_THROW(doc.OnIdle(), std::runtime_error);
  doc.RemoveListener(&throwing);
  EXPECT_FALSE(doc.IsIdleBusy());
  HintRecorder hints(doc);
  doc.OnIdle();
  EXPECT_EQ(hints.hints, std::vector<int32_t>{3});
}

}  // namespace

// The same program, run by the PC simulation (the system in Run mode) and by the image
// interpreter on the compiled image, on one virtual clock: after every step each device
// shows the same state on both sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "boards/image/image_transfer.h"
#include "boards/tests/image/image_board_fixture.h"
#include "flowchart/conditions/conditions.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_array.h"
#include "flowchart/sentences/line_output.h"
#include "flowchart/sentences/line_parts.h"
#include "link/image/current_image.h"
#include "link/image/image_compiler.h"
#include "link/image/image_runner.h"
#include "link/image/runner_state.h"
#include "platform/mmtime.h"
#include "scene/devices/device.h"
#include "scene/devices/gates.h"
#include "scene/devices/motors.h"
#include "scene/devices/value_device.h"
#include "shell/catalogue/catalogue.h"

namespace {

// The time in milliseconds that both sides read through VirtualNow. Only Compare moves it, so a
// run takes no real waiting and gives the same times on every machine.
uint32_t gNow = 0;
uint32_t VirtualNow() {
  return gNow;
}

// What a program is made of, in the document's own system.
class ProgramBuilder {
 public:
  explicit ProgramBuilder(CscSystem& system) : m_system(system) {}

  // A device of the kind, by its creation code.
  template <class T = CsoObject>
  T* Device(int32_t kind) {
    // The kind is a catalogue number and has to be turned into a creation code first. The result
    // is null when the created object is not a T.
    return dynamic_cast<T*>(m_system.CreateObjectByCode(CsoCatalogue::CodeOfKind(kind)));
  }
  // A module whose first sentence has the kind.
  CsmModule* Module(int32_t firstKind) {
    auto* m = dynamic_cast<CsmModule*>(m_system.CreateObjectByCode(1));
    if (m) m->GetLineAt(0)->SetKind(firstKind, true);
    return m;
  }
  // Adds a sentence to the module and returns it, so that Timed and the part accessors can be
  // chained on the call.
  static CsmLine* Append(CsmModule* m, int32_t kind) {
    CsmLineCreate create;
    create.module = m;
    create.kind = kind;
    create.noAttach = 1;
    CsmLine* line = m->Lines()->AppendLine(create);
    line->SetKind(kind, true);
    return line;
  }
  // A module that counts up on the counter, one every interval (in seconds), for ever.
  CsmLineCounter& CountingByTime(CsdValue* counter, const char16_t* interval) {
    CsmModule* m = Module(CsmLineKindCounter);
    // The sentence never ends, so the counting goes on for the whole run. With u"0.5" and steps of
    // 100 ms the counter moves once in five steps. The part is returned so that a row can still
    // change it, for example its start value.
    CsmLineCounter& c = Timed(m->GetLineAt(0), -1)->CounterPart();
    c.m_mode = 1;
    c.m_interval = interval;
    c.m_operand.SetDevice(counter);
    return c;
  }
  // The condition tests an output device.
  static void OutputTest(CsmCondition& c, CsoObject* device, int32_t test) {
    c.SetKind(CsmKindOutput);
    c.SetDevice(dynamic_cast<CsdDevice*>(device));
    c.SetTestKind(test);
  }
  // Starts at once and ends after ms (never with a negative time).
  static CsmLine* Timed(CsmLine* line, int32_t ms) {
    line->StartCondition().SetOp(CsmOpAlways);
    // The sign is tested before the cast below: as an unsigned time, -1 would become 4294967295
    // ms, an end after some 49 days instead of none.
    if (ms < 0) {
      line->EndCondition().SetOp(CsmOpNever);
    } else {
      line->EndCondition().SetOp(CsmOpFirst);
      line->EndCondition().GetCondition(0)->SetKind(CsmKindTime);
      line->EndCondition().GetCondition(0)->SetTime(static_cast<uint32_t>(ms));
    }
    return line;
  }

 private:
  CscSystem& m_system;
};

// One program to compare. The default of 40 steps of 100 ms covers 4 s of virtual time, and the
// defaults stand last so that a row can leave them out. build is called later, from Compare, so it
// must not refer to locals of the function that made the row.
struct Row {
  const char* what;
  std::function<void(ProgramBuilder&)> build;
  int32_t steps = 40;
  uint32_t stepMs = 100;
};

std::string NumberOrNone(bool has, double v) {
  // An absent number, a NaN and anything of 1e38 or more in size all print as "-", so the two
  // sides may mark a missing number in different ways and still agree.
  if (!has || std::isnan(v) || std::fabs(v) >= 1e38) return "-";
  char text[32];
  // Three decimals absorb small rounding differences between the sides: 2.3333333 and 2.3333335
  // both print 2.333.
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

class SimulationAndBoard : public ::testing::Test {
 protected:
  // SetClock hands back the clock it replaces, which is kept for the destructor. The runner is
  // reached through static calls, so its clock would otherwise outlive this test.
  SimulationAndBoard() : previousClock_(CmbImageRunner::SetClock(&VirtualNow)) {
    PlatSetTickSource(&VirtualNow);
  }
  ~SimulationAndBoard() override {
    // The runner is stopped while the virtual clock is still in place, and only then are the
    // clocks changed back. A row that failed halfway may have left it running.
    CmbImageRunner::Stop();
    CmbImageRunner::SetClock(previousClock_);
    PlatSetTickSource(nullptr);
  }

  // The devices in the order of the document's object list, with modules and other objects left
  // out. ImageLine uses the position in this list as the device number of the image, so the
  // comparison holds only while the compiler numbers the devices in the same order.
  std::vector<CsoObject*> Devices() {
    std::vector<CsoObject*> out;
    const CsoObjectArray& objects = holder.system->GetEntity().GetObjects();
    for (int32_t i = 0; i < objects.GetSize(); ++i)
      if (CsoObject* o = objects.GetAt(i); o && o->IsDevice()) out.push_back(o);
    return out;
  }

  // One line a step: every device's on-state and, for value devices, its number.
  std::string SimulationLine() {
    // A counter that is on and stands at 3 adds "on=3.000 " to the line; a device that is neither
    // on nor off shows "?". ImageLine must write the same form, because the lines are compared as
    // text.
    std::string line;
    for (CsoObject* o : Devices()) {
      auto* d = dynamic_cast<CsdDevice*>(o);
      if (!d) continue;
      line += d->IsOn() ? "on" : d->IsOff() ? "off" : "?";
      if (o->IsValueDevice()) {
        CsdDeviceValue value;
        d->GetValue(value);
        double number = 0;
        bool has = value.GetNumber(number);
        // A use count (messages, sounds) is a state without a number.
        if (!has && value.Has(CsdValueState)) {
          has = true;
          number = value.GetState();
        }
        line += "=" + NumberOrNone(has, number);
      }
      // The action and speed of a buggy stand against the direction and level that the runner
      // holds for it.
      if (auto* buggy = dynamic_cast<CsdBuggy*>(o))
        line += "/" + std::to_string(buggy->GetAction()) + ":" + std::to_string(buggy->GetSpeed());
      if (dynamic_cast<CsdMotor*>(o)) {
        // For a motor the two integers of its value are compared with the runner's direction and
        // level.
        CsdDeviceValue drive;
        d->GetValue(drive);
        line +=
            "/" + std::to_string(drive.GetFirstInt()) + ":" + std::to_string(drive.GetSecondInt());
      }
      line += " ";
    }
    return line;
  }
  std::string ImageLine() {
    std::string line;
    const std::vector<CsoObject*> devices = Devices();
    // Here n is both the index in the list and the number by which the runner knows the device.
    for (int32_t n = 0; n < static_cast<int32_t>(devices.size()); ++n) {
      line += CmbImageRunner::IsOn(n) ? "on" : CmbImageRunner::IsOff(n) ? "off" : "?";
      if (devices[n]->IsValueDevice()) {
        // Integer devices hold their number as the simulation does (a timer in ms); the
        // others as the number conditions read.
        const CmbRunDevice* d = CmbImageRunner::Device(n);
        // An integer device has a marker for no number, which is tested here. The other devices
        // are passed on as having one, so a missing number must arrive as a NaN or a huge value to
        // print as "-".
        if (CmbRunClassOf(CmbRunCode(n)) == CmbRunClass::kInteger)
          line += "=" + NumberOrNone(d->intValue != kCmbRunNoInt, d->intValue);
        else
          line += "=" + NumberOrNone(true, CmbImageRunner::DeviceValue(n));
      }
      // The runner keeps direction and level in the same two fields for motors and buggies, so one
      // branch covers what takes two in SimulationLine.
      if (CmbRunClassOf(CmbRunCode(n)) == CmbRunClass::kMotor ||
          CmbRunClassOf(CmbRunCode(n)) == CmbRunClass::kBuggy) {
        const CmbRunDevice* d = CmbImageRunner::Device(n);
        line += "/" + std::to_string(d->direction) + ":" + std::to_string(d->level);
      }
      line += " ";
    }
    return line;
  }

  // Both runs from the same moment, each step as long on both sides.
  void Compare(const Row& row) {
    // Builds the program once, compiles it, runs the simulation to its end and then the image, and
    // compares the two lists of lines last. A failed assertion returns from this function only, so
    // the caller's loop goes on with its next program.
    ProgramBuilder program(*holder.system);
    row.build(program);
    CxxTString error;
    // The image is compiled from the design, before the simulation moves anything.
    CmbImagePtr image = CmbImageCompiler::Build(CcdImageSourceOf(*holder.system), error);
    ASSERT_NE(image, nullptr) << row.what << ": " << error.ToStdStringUtf8();

    // Both runs begin at this same tick, so times kept as absolute ticks are alike on both sides
    // too.
    const uint32_t start = 5000;
    gNow = start;
    std::vector<std::string> simulation;
    holder.system->SetRunMode(CscSystem::kRun);
    ASSERT_TRUE(holder.system->IsRunning()) << row.what;
    for (int32_t s = 0; s < row.steps; ++s) {
      // The clock moves before the step, here and in the board's loop, so the first line shows the
      // state 100 ms after the start when a step is 100 ms.
      gNow += row.stepMs;
      holder.system->Step();
      // The first line is taken after the first step, so a change inside that step alone does not
      // count for the check below that something changed.
      simulation.push_back(SimulationLine());
    }
    // The simulation ends before the clock is put back to the start; still running, it would see
    // time go backwards.
    holder.system->SetRunMode(CscSystem::kDesign);

    gNow = start;
    std::vector<std::string> board;
    // The image is handed over here and the local pointer is empty afterwards. The runner works on
    // the installed image, so installing comes before its state is allocated and reset, and the
    // modules are started last.
    CmbImageInstall(std::move(image));
    ASSERT_TRUE(CmbImageRunner::AllocState()) << row.what;
    CmbImageRunner::Reset();
    CmbImageRunner::Rewind();
    CmbImageRunner::StartModules();
    for (int32_t s = 0; s < row.steps; ++s) {
      gNow += row.stepMs;
      CmbImageRunner::Step();
      board.push_back(ImageLine());
    }
    CmbImageRunner::Stop();

    // A program that changes nothing would agree trivially.
    ASSERT_NE(std::count(simulation.begin(), simulation.end(), simulation.front()),
              static_cast<std::ptrdiff_t>(simulation.size()))
        << row.what << ": the devices never changed";
    // The loop ends at the first step that differs, as later differences mostly follow from it.
    // Index s is step s + 1, so index 4 is reported as step 5 at 500 ms.
    for (int32_t s = 0; s < row.steps; ++s)
      ASSERT_EQ(simulation[s], board[s])
          << row.what << ", step " << s + 1 << " at " << (s + 1) * row.stepMs << " ms";
  }

  CqtaGlobal global;
  ImageBoardApplication app;
  ImageSystemHolder holder;

 private:
  // Declared after holder, so it is initialised last: the application and the first system are
  // built before the clock is switched.
  CmbRunClock previousClock_;
};

// Each program in a system of its own.
void UseOwnSystem(ImageSystemHolder& holder) {
  // The last program may have failed before it was set back to design mode, so its run is stopped
  // before the system is replaced.
  holder.system->StopRun();
  holder.system = std::make_unique<CscSystem>();
  holder.system->SetDocument(&holder.document);
  // The document's active pointer still names the system just replaced and has to follow the new
  // one.
  holder.document.active = holder.system.get();
}

// Device kinds of the rows.
constexpr int32_t kLight = 7;
constexpr int32_t kMotor = 11;
constexpr int32_t kAndGate = 44;
constexpr int32_t kBuggy = 41;
constexpr int32_t kPositionServo = 76;
constexpr int32_t kMemory = 15;
constexpr int32_t kMessage = 16;
constexpr int32_t kLogger = 12;
constexpr int32_t kSound = 17;
constexpr int32_t kLedDisplay = 67;
constexpr int32_t kPiezo = 72;
constexpr int32_t kRadioTransmitter = 91;
constexpr int32_t kTimer = 13;
constexpr int32_t kCounter = 14;
constexpr int32_t kResult = 61;
constexpr int32_t kVariable = 74;

// The output on for 300 ms by the first sentence, off for 200 ms by the second.
Row OnThenOff(const char* what, int32_t kind) {
  // The kind is captured by value because the lambda runs long after this function has returned;
  // the same goes for the two helpers below.
  return {what, [kind](ProgramBuilder& p) {
            auto* output = p.Device(kind);
            CsmModule* m = p.Module(CsmLineKindSwitch);
            ProgramBuilder::Timed(m->GetLineAt(0), 300)->Outputs().AddTarget(output);
            // This sentence has no target; it only holds the module for its time, during which
            // nothing drives the output.
            ProgramBuilder::Timed(ProgramBuilder::Append(m, CsmLineKindSwitch), 200);
          }};
}

// The output pulsed for ever, on for 300 ms and off for 600 ms.
Row Pulsed(const char* what, int32_t kind) {
  return {what, [kind](ProgramBuilder& p) {
            auto* output = p.Device(kind);
            CsmModule* m = p.Module(CsmLineKindPulse);
            CsmLine* pulse = ProgramBuilder::Timed(m->GetLineAt(0), -1);
            pulse->Outputs().AddTarget(output);
            // The shares give the off time from the on time: 1 to 2 makes 300 * 2 / 1 = 600 ms, a
            // period of 900 ms or nine steps.
            pulse->PulsePart().SetOnTime(300);
            pulse->PulsePart().SetShares(1, 2);
          }};
}

// The device driven in the direction at the level for 500 ms, then left for 300 ms.
Row Driven(const char* what, int32_t kind, int32_t direction, int32_t percent) {
  return {what, [=](ProgramBuilder& p) {
            auto* device = p.Device(kind);
            // A buggy comes with its two motors, which the trace shows too.
            if (auto* buggy = dynamic_cast<CsdBuggy*>(device)) {
              // The assertion leaves only this lambda, and it needs one that returns void.
              ASSERT_NE(buggy->GetMotor(1), nullptr);
            }
            CsmModule* m = p.Module(CsmLineKindSwitch);
            CsmLineOutput* drive =
                ProgramBuilder::Timed(m->GetLineAt(0), 500)->Outputs().AddTarget(device);
            drive->SetDirection(direction);
            drive->SetPercent(percent);
            // The rest without a target makes both sides show what they do with direction and
            // level once the drive has ended.
            ProgramBuilder::Timed(ProgramBuilder::Append(m, CsmLineKindSwitch), 300);
          }};
}

// The programs under comparison, each built into an empty system. The order in which a row creates
// its devices decides their places in the printed line, and the text names the row in a failure.
const Row kRows[] = {
    OnThenOff("a motor on for 300 ms, then off for 200 ms", kMotor),
    {"a timer running for 1.5 s",
     [](ProgramBuilder& p) {
       auto* timer = p.Device<CsdValue>(kTimer);
       CsmModule* m = p.Module(CsmLineKindTimer);
       // The sentence ends after 15 steps, so most of the run compares what the timer shows once
       // nothing drives it.
       CsmLine* line = ProgramBuilder::Timed(m->GetLineAt(0), 1500);
       line->TimerPart().m_operand.SetDevice(timer);
     }},
    Pulsed("a pulse of 300 ms at 1:2", kMotor),
    {"a counter counting up every half second",
     [](ProgramBuilder& p) {
       auto* counter = p.Device<CsdValue>(kCounter);
       // A start value other than zero shows a side that ignores it; one count then comes with
       // every fifth step.
       p.CountingByTime(counter, u"0.5").m_startValue = 2;
     }},
    {"a block repeated three times",
     [](ProgramBuilder& p) {
       auto* motor = p.Device(kMotor);
       CsmModule* m = p.Module(CsmLineKindRepeat);
       CsmLine* repeat = m->GetLineAt(0);
       repeat->StartCondition().SetOp(CsmOpAlways);
       repeat->EndCondition().SetOp(CsmOpRepeat);
       // One pass is 200 ms on and 100 ms off, so three passes take 900 ms or nine steps.
       repeat->EndCondition().SetRepeatCount(3);
       ProgramBuilder::Timed(ProgramBuilder::Append(m, CsmLineKindSwitch), 200)
           ->Outputs()
           .AddTarget(motor);
       ProgramBuilder::Timed(ProgramBuilder::Append(m, CsmLineKindSwitch), 100);
       // A second repeat that never ends, with only a wait of 2 s under it, follows the counted
       // block, so the motor is left alone afterwards.
       ProgramBuilder::Timed(ProgramBuilder::Append(m, CsmLineKindRepeat), -1);
       ProgramBuilder::Timed(ProgramBuilder::Append(m, CsmLineKindSwitch), 2000);
     }},
    {"a module that calls another",
     [](ProgramBuilder& p) {
       auto* motor = p.Device(kMotor);
       CsmModule* caller = p.Module(CsmLineKindCall);
       CsmModule* called = p.Module(CsmLineKindSwitch);
       caller->GetLineAt(0)->StartCondition().SetOp(CsmOpAlways);
       // Both modules are created before this line because the call needs its target to exist. The
       // called module takes 400 ms, longer than the caller's wait of 300 ms.
       caller->GetLineAt(0)->CallPart().m_target = called;
       ProgramBuilder::Timed(ProgramBuilder::Append(caller, CsmLineKindSwitch), 300);
       ProgramBuilder::Timed(called->GetLineAt(0), 400)->Outputs().AddTarget(motor);
     }},
    {"an AND gate of two motors",
     [](ProgramBuilder& p) {
       auto* left = p.Device(kMotor);
       auto* right = p.Device(kMotor);
       auto* gate = p.Device<CsdGate>(kAndGate);
       gate->AddInput(left);
       gate->AddInput(right);
       CsmModule* a = p.Module(CsmLineKindSwitch);
       // In the first pass the left motor is on from 0 to 600 ms and the right one from 300 to 800
       // ms, so the gate has both inputs on only from 300 to 600 ms. The row thus covers each
       // input on alone as well as both together.
       ProgramBuilder::Timed(a->GetLineAt(0), 600)->Outputs().AddTarget(left);
       ProgramBuilder::Timed(ProgramBuilder::Append(a, CsmLineKindSwitch), 400);
       CsmModule* b = p.Module(CsmLineKindSwitch);
       ProgramBuilder::Timed(b->GetLineAt(0), 300);
       ProgramBuilder::Timed(ProgramBuilder::Append(b, CsmLineKindSwitch), 500)
           ->Outputs()
           .AddTarget(right);
     }},
    {"a motor that waits for a counter to pass 3",
     [](ProgramBuilder& p) {
       auto* counter = p.Device<CsdValue>(kCounter);
       auto* motor = p.Device(kMotor);
       p.CountingByTime(counter, u"0.5");
       CsmModule* waiting = p.Module(CsmLineKindSwitchWhen);
       CsmLine* when = ProgramBuilder::Timed(waiting->GetLineAt(0), 300);
       // Timed has just set the start to always, so the start condition is set after it; the other
       // way round it would be overwritten.
       when->StartCondition().SetOp(CsmOpFirst);
       CsmCondition* test = when->StartCondition().GetCondition(0);
       test->SetKind(CsmKindValue);
       test->SetDevice(counter);
       // Greater is strict: the count of 3 does not start the motor, the count of 4 does. Counting
       // from 0 at one every 0.5 s, that is after 2 s, halfway through the run.
       test->SetTestKind(CsdTestGreater);
       test->SetOperand(nullptr, CxxTString(u"3"));
       when->Outputs().AddTarget(motor);
     }},
    {"a counter counting the motor going on",
     [](ProgramBuilder& p) {
       auto* motor = p.Device(kMotor);
       auto* counter = p.Device<CsdValue>(kCounter);
       CsmModule* a = p.Module(CsmLineKindSwitch);
       ProgramBuilder::Timed(a->GetLineAt(0), 200)->Outputs().AddTarget(motor);
       ProgramBuilder::Timed(ProgramBuilder::Append(a, CsmLineKindSwitch), 300);
       CsmModule* b = p.Module(CsmLineKindCounter);
       CsmLineCounter& c = ProgramBuilder::Timed(b->GetLineAt(0), -1)->CounterPart();
       // The test is for the moment of going on. The motor stays on for two steps, yet that must
       // add one to the counter and not two.
       ProgramBuilder::OutputTest(c.m_condition, motor, CsdTestGoesOn);
       c.m_operand.SetDevice(counter);
     }},
    {"a memory remembering the motor on",
     [](ProgramBuilder& p) {
       auto* motor = p.Device(kMotor);
       auto* memory = p.Device<CsdValue>(kMemory);
       CsmModule* a = p.Module(CsmLineKindSwitch);
       ProgramBuilder::Timed(a->GetLineAt(0), 600);
       ProgramBuilder::Timed(ProgramBuilder::Append(a, CsmLineKindSwitch), 300)
           ->Outputs()
           .AddTarget(motor);
       CsmModule* b = p.Module(CsmLineKindMemory);
       // The sentence lasts 1500 ms, longer than the 600 + 300 ms of the other module, so the
       // motor goes on and off again while the memory is still watching it.
       CsmLineMemory& c = ProgramBuilder::Timed(b->GetLineAt(0), 1500)->MemoryPart();
       ProgramBuilder::OutputTest(c.m_condition, motor, CsdTestIsOn);
       c.m_operand.SetDevice(memory);
     }},
    {"a timer counting down from 3 s",
     [](ProgramBuilder& p) {
       auto* timer = p.Device<CsdValue>(kTimer);
       CsmModule* m = p.Module(CsmLineKindTimer);
       // The sentence ends 500 ms before a countdown from 3 s is through, so the timer is left
       // with time remaining instead of at zero.
       CsmLine* line = ProgramBuilder::Timed(m->GetLineAt(0), 2500);
       line->TimerPart().m_countDown = 1;
       line->TimerPart().m_startValue = 3;
       line->TimerPart().m_operand.SetDevice(timer);
     }},
    Driven("a buggy steering left at 80", kBuggy, 7, 80),
    Driven("a motor backwards at 40", kMotor, 3, 40),
    Driven("a position servo at 50", kPositionServo, 2, 50),
    {"a counter reset every 1.2 s",
     [](ProgramBuilder& p) {
       auto* counter = p.Device<CsdValue>(kCounter);
       p.CountingByTime(counter, u"0.3");
       CsmModule* r = p.Module(CsmLineKindSwitch);
       // The reset falls due at 1200 ms, the same moment as the fourth count of 0.3 s. The row
       // therefore also checks that both sides take the two modules in the same order within a
       // step.
       ProgramBuilder::Timed(r->GetLineAt(0), 1200);
       CsmLine* reset = ProgramBuilder::Append(r, CsmLineKindReset);
       reset->StartCondition().SetOp(CsmOpAlways);
       reset->ResetPart().m_target = counter;
     }},
    OnThenOff("a LED display on for 300 ms, then off for 200 ms", kLedDisplay),
    OnThenOff("a piezo sounder on for 300 ms, then off for 200 ms", kPiezo),
    Pulsed("a LED display pulsed for 300 ms at 1:2", kLedDisplay),
    OnThenOff("a radio transmitter on for 300 ms, then off for 200 ms", kRadioTransmitter),
    OnThenOff("a light on for 300 ms, then off for 200 ms", kLight),
    {"assignments: a variable set to 5, then 2 added",
     [](ProgramBuilder& p) {
       auto* variable = p.Device<CsdValue>(kVariable);
       CsmModule* m = p.Module(CsmLineKindSetter);
       CsmLine* set = m->GetLineAt(0);
       set->StartCondition().SetOp(CsmOpAlways);
       set->SetterPart().m_valueMode = 1;
       set->SetterPart().m_number = 5.0;
       set->SetterPart().m_operand.SetDevice(variable);
       CsmLine* add = ProgramBuilder::Append(m, CsmLineKindSetter);
       add->StartCondition().SetOp(CsmOpAlways);
       // Operation 1 adds to the value the variable has, so the 5 of the first sentence becomes 7.
       // The first sentence leaves the operation unset and replaces the value.
       add->SetterPart().m_operation = 1;
       add->SetterPart().m_valueMode = 1;
       add->SetterPart().m_number = 2.0;
       add->SetterPart().m_operand.SetDevice(variable);
       ProgramBuilder::Timed(ProgramBuilder::Append(m, CsmLineKindSwitch), 500);
     }},
    {"a variable given the text 12.5 and a counter 12, then a text that is no number",
     [](ProgramBuilder& p) {
       auto* variable = p.Device<CsdValue>(kVariable);
       auto* counter = p.Device<CsdValue>(kCounter);
       CsmModule* m = p.Module(CsmLineKindSetter);
       // The targets take turns, so each device first gets a text that reads as a number and then
       // one that does not. This covers a device that holds fractions and one that holds integers.
       CsdValue* targets[] = {variable, counter, variable, counter};
       const char16_t* texts[] = {u"12.5", u"12", u"twelve", u"twelve"};
       for (int32_t n = 0; n < 4; ++n) {
         CsmLine* set = n == 0 ? m->GetLineAt(0) : ProgramBuilder::Append(m, CsmLineKindSetter);
         set->StartCondition().SetOp(CsmOpAlways);
         // Mode 3 takes the value from the text, where the assignments above use mode 1 with a
         // number.
         set->SetterPart().m_valueMode = 3;
         set->SetterPart().m_text = texts[n];
         set->SetterPart().m_operand.SetDevice(targets[n]);
       }
       ProgramBuilder::Timed(ProgramBuilder::Append(m, CsmLineKindSwitch), 500);
     }},
    {"a result of the variable's maximum with 3, the variable counting up",
     [](ProgramBuilder& p) {
       auto* variable = p.Device<CsdValue>(kVariable);
       auto* result = p.Device<CsdValue>(kResult);
       CsmModule* count = p.Module(CsmLineKindSetter);
       CsmLine* add = ProgramBuilder::Timed(count->GetLineAt(0), -1);
       add->SetterPart().m_operation = 1;
       add->SetterPart().m_valueMode = 1;
       // From 0, four additions of 0.75 make exactly 3.0 and the fifth makes 3.75. The result
       // therefore stays at 3 for a while before it follows the variable, and both arguments of
       // the maximum are covered.
       add->SetterPart().m_number = 0.75;
       add->SetterPart().m_operand.SetDevice(variable);
       ProgramBuilder::Timed(ProgramBuilder::Append(count, CsmLineKindSwitch), 200);
       CsmModule* m = p.Module(CsmLineKindResult);
       CsmLineResult& r = ProgramBuilder::Timed(m->GetLineAt(0), -1)->ResultPart();
       r.m_first = variable;
       r.m_secondNumber = 3.0;
       r.m_operator = CsdOpMax;
       r.m_operand.SetDevice(result);
     }},
    {"a message and a logger used for 300 ms each",
     [](ProgramBuilder& p) {
       auto* message = p.Device<CsdValue>(kMessage);
       auto* logger = p.Device<CsdValue>(kLogger);
       // Message and logger are used one after the other, so in the first pass one goes off as the
       // other comes on, followed by 200 ms with neither.
       CsmModule* m = p.Module(CsmLineKindMessage);
       ProgramBuilder::Timed(m->GetLineAt(0), 300)->MessagePart().m_operand.SetDevice(message);
       ProgramBuilder::Timed(ProgramBuilder::Append(m, CsmLineKindLogger), 300)
           ->LoggerPart()
           .m_operand.SetDevice(logger);
       ProgramBuilder::Timed(ProgramBuilder::Append(m, CsmLineKindSwitch), 200);
     }},
    {"a message used by two modules at once, its goings on and off counted",
     [](ProgramBuilder& p) {
       auto* message = p.Device<CsdValue>(kMessage);
       auto* on = p.Device<CsdValue>(kCounter);
       auto* off = p.Device<CsdValue>(kCounter);
       CsmModule* a = p.Module(CsmLineKindMessage);
       // In the first pass this use lasts from 0 to 500 ms and the one in module b from 200 to 900
       // ms. When the first ends at 500 ms the message is still in use, so that must not count as
       // going off.
       ProgramBuilder::Timed(a->GetLineAt(0), 500)->MessagePart().m_operand.SetDevice(message);
       ProgramBuilder::Timed(ProgramBuilder::Append(a, CsmLineKindSwitch), 300);
       CsmModule* b = p.Module(CsmLineKindSwitch);
       ProgramBuilder::Timed(b->GetLineAt(0), 200);
       ProgramBuilder::Timed(ProgramBuilder::Append(b, CsmLineKindMessage), 700)
           ->MessagePart()
           .m_operand.SetDevice(message);
       // Its value as a number: 1 while used, however many use it.
       CsmModule* r = p.Module(CsmLineKindResult);
       CsmLineResult& sum = ProgramBuilder::Timed(r->GetLineAt(0), -1)->ResultPart();
       sum.m_first = message;
       sum.m_secondNumber = 0.5;
       sum.m_operand.SetDevice(p.Device<CsdValue>(kResult));
       CsdValue* counters[] = {on, off};
       const int32_t tests[] = {CsdTestGoesOn, CsdTestGoesOff};
       // Goings on and off have a counter each, so an extra change in one direction shows by
       // itself.
       for (int32_t n = 0; n < 2; ++n) {
         CsmModule* c = p.Module(CsmLineKindCounter);
         CsmLineCounter& count = ProgramBuilder::Timed(c->GetLineAt(0), -1)->CounterPart();
         ProgramBuilder::OutputTest(count.m_condition, message, tests[n]);
         count.m_operand.SetDevice(counters[n]);
       }
     }},
    {"a sound played for 400 ms",
     [](ProgramBuilder& p) {
       auto* sound = p.Device<CsdValue>(kSound);
       CsmModule* m = p.Module(CsmLineKindMusic);
       ProgramBuilder::Timed(m->GetLineAt(0), 400)->MusicPart().m_operand.SetDevice(sound);
       ProgramBuilder::Timed(ProgramBuilder::Append(m, CsmLineKindSwitch), 300);
     }},
};

TEST_F(SimulationAndBoard, EveryDeviceShowsTheSameStateAtEveryStep) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    // A fresh system for each row keeps the devices and modules of earlier rows out of the image
    // and out of the lines.
    UseOwnSystem(holder);
    Compare(row);
  }
}

TEST_F(SimulationAndBoard, EveryCalculationOperatorGivesTheSameResult) {
  // The operators are passed by number, 0 to 9. The sides are compared with each other and not
  // with an expected result, so a mistake common to both would not show here.
  for (int32_t op = 0; op < 10; ++op) {
    SCOPED_TRACE(op);
    UseOwnSystem(holder);
    const Row row{"a calculation of 7 and 2",
                  [op](ProgramBuilder& p) {
                    auto* result = p.Device<CsdValue>(kResult);
                    CsmModule* m = p.Module(CsmLineKindResult);
                    CsmLineResult& r = ProgramBuilder::Timed(m->GetLineAt(0), 300)->ResultPart();
                    // The operands are unequal, so for an operator that depends on their order a
                    // side that swapped them would differ.
                    r.m_firstNumber = 7.0;
                    r.m_secondNumber = 2.0;
                    r.m_operator = op;
                    r.m_operand.SetDevice(result);
                    // The wait gives the result device a time when nothing calculates it; Compare
                    // fails a run whose lines are all alike.
                    ProgramBuilder::Timed(ProgramBuilder::Append(m, CsmLineKindSwitch), 200);
                  },
                  10};
    Compare(row);
  }
}

}  // namespace

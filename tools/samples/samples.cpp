// The samples, one row each: where it goes, its note, how it is built and how it is proved.
#include "flowchart/module/module.h"
#include "scene/devices/device.h"
#include "scene/devices/messages_music_loggers.h"
#include "scene/devices/radio.h"
#include "scene/devices/timers_counters_memories.h"
#include "shell/system/system.h"
#include "tools/samples/sample_builder.h"
#include "tools/samples/sample_set.h"

namespace {

// Creation codes of the catalogue.
constexpr int32_t kSimpleControl = 1;
// kSimpleControl, kCounterModule and kLoggerModule are for B::Module, the others for B::Device.
// Each of the two fails on an object of the other's type.
constexpr int32_t kCounterModule = 5;
constexpr int32_t kPushButton = 14;
constexpr int32_t kPressureMat = 17;
constexpr int32_t kTemperature = 22;
constexpr int32_t kLightLevel = 23;
constexpr int32_t kLight = 27;
constexpr int32_t kBuzzer = 28;
constexpr int32_t kBell = 29;
constexpr int32_t kMotor = 32;
constexpr int32_t kLightSwitch = 19;
constexpr int32_t kLoggerModule = 9;
// From here the codes are characters instead of plain numbers: '!' is 33, 'H' 72, 'P' 80, 'T' 84
// and 'U' 85.
constexpr int32_t kBuggy = '!';
constexpr int32_t kMicrobitButton = 'H';
constexpr int32_t kServo = 'P';
constexpr int32_t kRadioSender = 'T';
constexpr int32_t kRadioReceiver = 'U';

using B = SampleBuilder;

using SetAction = std::function<void(CsmLineOutput&)>;

// "When the <input> is on switch on the <output> for <ms>", with the action set as given;
// the module is left open for more sentences.
CsmModule* PressAndHoldModule(B& b, CsdDevice* in, CsdDevice* out, uint32_t ms,
                              const char16_t* module, const SetAction& setAction) {
  // A module that could not be made needs no check here: Sentence then returns null and records
  // the failure, the block is skipped, and Finish ignores the null that is returned.
  CsmModule* m = b.Module(kSimpleControl, module);
  if (CsmLine* line = b.Sentence(m, 0, CsmLineKindSwitchWhen)) {
    B::When(line->StartCondition(), in, CsdTestIsOn);
    CsmLineOutput* action = line->Outputs().AddTarget(out);
    // The action is optional. Calling an empty std::function would throw, so it is tested first.
    if (action && setAction) setAction(*action);
    // The end is set by time alone, so letting go of the input early does not cut the output
    // short.
    B::For(line->EndCondition(), ms);
  }
  return m;
}

// The whole sample in one call, for those that need a single sentence. A sample with more to say
// calls PressAndHoldModule, adds its sentences and then calls Finish itself.
void PressAndHold(B& b, int32_t inputCode, const char16_t* input, int32_t outputCode,
                  const char16_t* output, uint32_t ms, const char16_t* module,
                  const SetAction& setAction = {}) {
  CsdDevice* in = b.Device(inputCode, input);
  CsdDevice* out = b.Device(outputCode, output);
  b.Finish(PressAndHoldModule(b, in, out, ms, module, setAction));
}

// "When the <level> is less than <low> switch on the <output> until it is more than <high>."
void Threshold(B& b, int32_t levelCode, const char16_t* level, int32_t test, const char16_t* on,
               int32_t untilTest, const char16_t* off, int32_t outputCode, const char16_t* output,
               const char16_t* module) {
  // The one level device is used in both conditions. Two different limits leave a band in which
  // nothing changes: the night light comes on below 30 and goes off above 60, so at 45 it stays as
  // it was. The tests are parameters, which lets the greenhouse fan turn the directions round: on
  // above 25, off below 20.
  CsdDevice* in = b.Device(levelCode, level);
  CsdDevice* out = b.Device(outputCode, output);
  CsmModule* m = b.Module(kSimpleControl, module);
  if (CsmLine* line = b.Sentence(m, 0, CsmLineKindSwitchWhen)) {
    B::When(line->StartCondition(), in, test, on);
    line->Outputs().AddTarget(out);
    B::When(line->EndCondition(), in, untilTest, off);
  }
  b.Finish(m);
}

// "Switch on <outputs> for <ms>." as sentence n of the module.
void SwitchOnFor(B& b, CsmModule* m, int32_t n, std::initializer_list<CsdDevice*> outputs,
                 uint32_t ms) {
  // There is no start condition to fill in for this kind; the sentence acts when the module
  // reaches it, so a row of them makes a sequence.
  if (CsmLine* line = b.Sentence(m, n, CsmLineKindSwitch)) {
    for (CsdDevice* out : outputs) line->Outputs().AddTarget(out);
    B::For(line->EndCondition(), ms);
  }
}

// The four sentences take 3 + 1 + 3 + 1 = 8 seconds and then begin again, which is why the
// sample's last probe expects red at 9000.
void TrafficLights(B& b) {
  CsdDevice* red = b.Device(kLight, u"red");
  CsdDevice* amber = b.Device(kLight, u"amber");
  CsdDevice* green = b.Device(kLight, u"green");
  // Each lamp shows its own colour, one above the other as on a real traffic light.
  b.Pictures(red, {"signal_red0.svg", "signal_red1.svg"});
  // The order of the files matters: the frame for off comes first, then the one for on.
  b.Pictures(amber, {"signal_amber0.svg", "signal_amber1.svg"});
  b.Pictures(green, {"signal_green0.svg", "signal_green1.svg"});
  // Comes after the pictures, since Column stacks by the heights the visuals have at that moment
  // and Pictures resets their size.
  b.Column({red, amber, green});
  CsmModule* m = b.Module(kSimpleControl, u"traffic lights");
  // Red runs from 0 to 3000 ms, red and amber to 4000, green to 7000 and amber to 8000. The probes
  // sit inside these spans, away from the changes.
  SwitchOnFor(b, m, 0, {red}, 3000);
  SwitchOnFor(b, m, 1, {red, amber}, 1000);
  SwitchOnFor(b, m, 2, {green}, 3000);
  SwitchOnFor(b, m, 3, {amber}, 1000);
  b.Finish(m);
}

// Two modules side by side: each line sensor steers the buggy back onto the line.
void LineFollower(B& b) {
  CsdDevice* left = b.Device(kLightSwitch, u"left line sensor");
  CsdDevice* right = b.Device(kLightSwitch, u"right line sensor");
  CsdDevice* buggy = b.Device(kBuggy, u"buggy");
  struct Side {
    CsdDevice* sensor;
    int32_t direction;
    const char16_t* name;
  };
  // Direction 7 goes with the left sensor and 6 with the right. The probes at 2500 and 5500 test
  // for steering left and right, so swapping the two numbers would make the run fail.
  for (const Side& side : {Side{left, 7, u"steer left"}, Side{right, 6, u"steer right"}}) {
    CsmModule* m = b.Module(kSimpleControl, side.name);
    if (CsmLine* line = b.Sentence(m, 0, CsmLineKindSwitchWhen)) {
      // The sentence lasts for as long as the sensor stays on. With neither sensor on, both
      // modules wait and the buggy is off, as the probes at 1500 and 7000 expect.
      B::When(line->StartCondition(), side.sensor, CsdTestIsOn);
      // The buggy is the target in both modules, so each sets its own direction and speed on its
      // own action.
      if (CsmLineOutput* action = line->Outputs().AddTarget(buggy)) {
        action->SetDirection(side.direction);
        action->SetPercent(60);
      }
      B::When(line->EndCondition(), side.sensor, CsdTestIsOff);
    }
    b.Finish(m);
  }
}

// A micro:bit button shows its letter after its title, so the title leaves the letter out.
void ServoGate(B& b) {
  CsdDevice* button = b.Device(kMicrobitButton, u"button");
  CsdDevice* gate = b.Device(kServo, u"gate");
  // The 900 passed to SetPercent is the 90 degrees of the sample's note, so for this servo the
  // number is not a percentage.
  CsmModule* m = PressAndHoldModule(b, button, gate, 3000, u"open the gate",
                                    [](CsmLineOutput& action) { action.SetPercent(900); });
  // A servo holds its angle once switched off: the gate is lowered again, or it would stay up
  // from the first press on.
  if (CsmLine* line = b.Sentence(m, 1, CsmLineKindSwitch)) {
    // With the press at 1000 the gate is up until about 4000. This sentence then holds it at 0 for
    // a second, and the probe at 6000 finds it off.
    if (CsmLineOutput* action = line->Outputs().AddTarget(gate)) action->SetPercent(0);
    B::For(line->EndCondition(), 1000);
  }
  // Called only now, after the second sentence, so that the recorded change covers both.
  b.Finish(m);
}

// The word is set as the text of the action's value. The receiving sample's run enters the same
// "ding", so a change of the word belongs in both samples and their notes.
void RadioBellPush(B& b) {
  PressAndHold(b, kMicrobitButton, u"bell push", kRadioSender, u"radio", 1000, u"ring the bell",
               [](CsmLineOutput& action) { action.Value().SetText(u"|ding"); });
}

// The bell push sends a text, so the receiver takes texts: one that takes numbers would
// never hear "ding".
void RadioBell(B& b) {
  // The text mode belongs to the receiver class and not to CsdDevice, hence the cast. If the
  // device could not be made the cast gives null and the builder already has the failure.
  CsdDevice* radio = b.Device(kRadioReceiver, u"radio");
  if (auto* receiver = dynamic_cast<CsdMRadioRX*>(radio)) receiver->SetTextMode(true);
  CsdDevice* bell = b.Device(kBuzzer, u"bell");
  // The receiver takes the place of the button: its "is on" starts the sentence, and the empty
  // braces leave the buzzer's action at its defaults.
  b.Finish(PressAndHoldModule(b, radio, bell, 2000, u"doorbell", {}));
}

// The module made its value object; the probes and the class know it by its title.
template <class Made>
void NameMade(B& b, const char16_t* title) {
  // Gives the title to each object of the type, so it suits samples that hold just one. It has to
  // follow the B::Module call that makes the object; before that there is nothing to find.
  const CsoObjectArray& objects = b.System()->GetEntity().GetObjects();
  for (int32_t i = 0; i < objects.GetSize(); ++i)
    if (auto* made = dynamic_cast<Made*>(objects.GetAt(i))) made->SetTitle(CxxTString(title));
}

// The go light and the count start together and both stop at the press; each waits a while
// before the next go, so the count stays readable.
void ReactionTimer(B& b) {
  // Two modules wait for the same button. In the run the press at 2500 ends both first sentences,
  // the pauses last until about 7500, and then the light and the count start afresh: the light is
  // on again at 9000.
  CsdDevice* button = b.Device(kPushButton, u"button");
  CsdDevice* light = b.Device(kLight, u"go light");
  CsmModule* go = b.Module(kSimpleControl, u"go light");
  if (CsmLine* line = b.Sentence(go, 0, CsmLineKindSwitch)) {
    line->Outputs().AddTarget(light);
    B::When(line->EndCondition(), button, CsdTestIsOn);
  }
  // The module starts over after its last sentence, so without this pause the light would come
  // straight back on after the press.
  if (CsmLine* line = b.Sentence(go, 1, CsmLineKindPause)) B::For(line->EndCondition(), 5000);
  b.Finish(go);

  CsmModule* timing = b.Module(kCounterModule, u"reaction time");
  // The module creates the counter itself and B::Device never returns it, so it is titled by
  // searching. The probes look for "tenths".
  NameMade<CsdCounter>(b, u"tenths");
  if (CsmLine* line = b.Sentence(timing, 0, CsmLineKindCounter)) {
    // The probes rely on ten counts a second from 0: more than 15 at 2000, between 20 and 25 after
    // the press at 2500, and not above 20 at 9000, about 1.5 seconds into the next count.
    timing->SetCounterSettings(1, CxxTString(u"0.1"), CsdTestIsOn, 0, CxxTString(u"0"), nullptr,
                               CxxTString(), 1, 0);
    B::When(line->EndCondition(), button, CsdTestIsOn);
  }
  // Must equal the pause of the go light module, or the light and the count would drift apart from
  // the second go on.
  if (CsmLine* line = b.Sentence(timing, 1, CsmLineKindPause)) B::For(line->EndCondition(), 5000);
  b.Finish(timing);
}

void TemperatureLogger(B& b) {
  CsdDevice* temperature = b.Device(kTemperature, u"classroom");
  CsmModule* m = b.Module(kLoggerModule, u"logging");
  // The logger comes with the module, like the counter of the reaction timer, and gets the title
  // by which the probes find it.
  NameMade<CsdLogger>(b, u"temperature log");
  if (CsmLine* line = b.Sentence(m, 0, CsmLineKindLogger)) {
    // Ties the sensor to the sentence as the object to be logged; the sensor is not an output
    // target here.
    line->AttachObject(temperature);
    // A minute is longer than the default run of 10 seconds, so logging is still going on at both
    // probes, which expect the latest readings: 21 at 4000 and 24 at 8000.
    B::For(line->EndCondition(), 60000);
  }
  b.Finish(m);
}

// A function-local static is built on the first call and lives until the program ends, so
// references to it stay valid. In each row the device titles of inputs and probes must match those
// given in the build function letter for letter, because the run finds devices by title.
const std::vector<KorvaneSample>& Table() {
  static const std::vector<KorvaneSample> samples = {
      {u"Tutorials",
       u"Push button light.wqs",
       u"Press the push button: the light comes on for 2 seconds.",
       [](B& b) {
         // Pressed at 500 and let go at 800, the lamp burns until about 2500. The probe at 1500
         // shows that it outlasts the press, and the one at 3500 that it goes out.
         PressAndHold(b, kPushButton, u"button", kLight, u"lamp", 2000, u"light switch");
       },
       {{500, u"button", 1}, {800, u"button", 0}},
       {{300, u"lamp", false}, {1500, u"lamp", true}, {3500, u"lamp", false}}},

      {u"Tutorials",
       u"Night light.wqs",
       u"A night light: when the light level falls below 30 the lamp comes on, and it goes off "
       u"again when the light level rises above 60.",
       [](B& b) {
         // The inputs cross both limits: 80 leaves the lamp off, 10 at 2000 is below 30 and lights
         // it, and 90 at 6000 is above 60 and puts it out.
         Threshold(b, kLightLevel, u"daylight", CsdTestLess, u"30", CsdTestGreater, u"60", kLight,
                   u"night light", u"night light control");
       },
       {{200, u"daylight", 80}, {2000, u"daylight", 10}, {6000, u"daylight", 90}},
       {{1500, u"night light", false},
        {3000, u"night light", true},
        {7500, u"night light", false}}},

      {u"Tutorials",
       u"Doorbell.wqs",
       u"A doorbell: press the bell push and the bell rings for 1 second.",
       [](B& b) { PressAndHold(b, kPushButton, u"bell push", kBell, u"bell", 1000, u"doorbell"); },
       {{1000, u"bell push", 1}, {1200, u"bell push", 0}},
       {{500, u"bell", false}, {1600, u"bell", true}, {3000, u"bell", false}}},

      {u"Exercises",
       u"Burglar alarm.wqs",
       u"A burglar alarm: stepping on the pressure mat sounds the buzzer for 5 seconds. Can you "
       u"make a light flash as well?",
       [](B& b) {
         // Stepped on at 2000 and left at 2500, the mat keeps the alarm sounding until about 7000,
         // so 4000 is on and 8500 is off.
         PressAndHold(b, kPressureMat, u"doormat", kBuzzer, u"alarm", 5000, u"burglar alarm");
       },
       {{2000, u"doormat", 1}, {2500, u"doormat", 0}},
       {{1000, u"alarm", false}, {4000, u"alarm", true}, {8500, u"alarm", false}}},

      {u"Exercises",
       u"Greenhouse fan.wqs",
       u"A greenhouse fan: when the temperature rises above 25 degrees the fan motor runs, and it "
       u"stops when the temperature falls below 20 degrees.",
       [](B& b) {
         // 18 degrees does not start the fan, 30 at 3000 is above 25 and does, and 15 at 7000 is
         // below 20 and stops it.
         Threshold(b, kTemperature, u"greenhouse", CsdTestGreater, u"25", CsdTestLess, u"20",
                   kMotor, u"fan", u"thermostat");
       },
       {{200, u"greenhouse", 18}, {3000, u"greenhouse", 30}, {7000, u"greenhouse", 15}},
       {{2000, u"fan", false}, {4000, u"fan", true}, {8000, u"fan", false}}},

      {u"Examples",
       u"Traffic lights.wqs",
       u"Traffic lights on a timer: red for 3 seconds, red and amber for 1 second, green for 3 "
       u"seconds, amber for 1 second, and round again.",
       TrafficLights,
       {},
       {{1000, u"red", true},
        {1000, u"green", false},
        {3500, u"amber", true},
        {5000, u"green", true},
        {5000, u"red", false},
        {7500, u"amber", true},
        {9000, u"red", true}}},

      {u"Examples",
       u"Line-following buggy.wqs",
       u"A line-following buggy for the 4tronix Robo:Bit: when the left line sensor sees the line "
       u"the buggy steers left, when the right one does it steers right. Choose the Robo:Bit in "
       u"the Connections window to drive a real buggy.",
       LineFollower,
       {{2000, u"left line sensor", 1},
        {3000, u"left line sensor", 0},
        {5000, u"right line sensor", 1},
        {6000, u"right line sensor", 0}},
       {{1500, u"buggy", false},
        {2500, u"buggy", true, CsdTestSteersLeft},
        {5500, u"buggy", true, CsdTestSteersRight},
        {7000, u"buggy", false}}},

      {u"Examples",
       u"Servo gate.wqs",
       u"A servo gate: press button A on the micro:bit and the servo lifts the gate to 90 degrees "
       u"for 3 seconds, then lowers it again.",
       ServoGate,
       {{1000, u"button", 1}, {1300, u"button", 0}},
       {{500, u"gate", false}, {2000, u"gate", true}, {6000, u"gate", false}}},

      {u"Examples",
       u"Radio doorbell sender.wqs",
       u"The bell push of a radio doorbell: pressing button A on this micro:bit sends \"ding\" "
       u"over the radio. Put \"Radio doorbell bell\" on a second micro:bit.",
       RadioBellPush,
       {{1000, u"bell push", 1}, {1300, u"bell push", 0}},
       {{500, u"radio", false}, {1500, u"radio", true}}},

      {u"Examples",
       u"Radio doorbell bell.wqs",
       u"The bell of a radio doorbell: when this micro:bit hears \"ding\" over the radio the "
       u"buzzer sounds for 2 seconds. Put \"Radio doorbell sender\" on a second micro:bit.",
       RadioBell,
       {{2000, u"radio", 0, u"ding"}},
       {{1000, u"bell", false}, {3000, u"bell", true}, {6000, u"bell", false}}},

      {u"Experiments",
       u"Temperature logger.wqs",
       u"A temperature logger: the classroom temperature is logged for a minute.",
       TemperatureLogger,
       {{200, u"classroom", 21}, {5000, u"classroom", 24}},
       {{4000, u"temperature log", true, CsdTestEqual, 21},
        {8000, u"temperature log", true, CsdTestEqual, 24}}},

      {u"Experiments",
       u"Reaction timer.wqs",
       u"A reaction timer: when the go light comes on, press the button as quickly as you can. "
       u"The counter counts tenths of a second until you press it. The light comes on again 5 "
       u"seconds later for another go.",
       ReactionTimer,
       {{2500, u"button", 1}, {2800, u"button", 0}},
       {{1000, u"go light", true},
        {2000, u"tenths", true, CsdTestGreater, 15},
        {3000, u"go light", false},
        {5000, u"tenths", true, CsdTestGreater, 20},
        {7000, u"tenths", true, CsdTestGreater, 20},
        {7000, u"tenths", false, CsdTestGreater, 25},
        {9000, u"go light", true},
        {9000, u"tenths", false, CsdTestGreater, 20}}},

      {u"Experiments",
       u"Day and night.wqs",
       u"Day and night: a sun lamp shows when the light level is above 50 and a moon lamp when "
       u"it is below 50. Which lamp is on at dusk?",
       [](B& b) {
         CsdDevice* light = b.Device(kLightLevel, u"sky");
         CsdDevice* sun = b.Device(kLight, u"sun");
         CsdDevice* moon = b.Device(kLight, u"moon");
         // One module for each lamp, with the same limit but the on and off tests exchanged, so
         // the end of one half is the start of the other.
         struct Half {
           CsdDevice* lamp;
           int32_t on, off;
           const char16_t* name;
         };
         for (const Half& h : {Half{sun, CsdTestGreater, CsdTestLess, u"day"},
                               Half{moon, CsdTestLess, CsdTestGreater, u"night"}}) {
           CsmModule* m = b.Module(kSimpleControl, h.name);
           if (CsmLine* line = b.Sentence(m, 0, CsmLineKindSwitchWhen)) {
             // Neither "greater" nor "less" holds at exactly 50, so there the lamp that was lit
             // stays lit and the other stays dark. Unlike in the night light, no band separates
             // the two limits.
             B::When(line->StartCondition(), light, h.on, u"50");
             line->Outputs().AddTarget(h.lamp);
             B::When(line->EndCondition(), light, h.off, u"50");
           }
           b.Finish(m);
         }
       },
       {{200, u"sky", 90}, {4000, u"sky", 20}},
       {{2000, u"sun", true},
        {2000, u"moon", false},
        {6000, u"sun", false},
        {6000, u"moon", true}}},
  };
  return samples;
}

}  // namespace

// The span only refers to the table, which is never changed after it is built, so callers may keep
// it and the rows' addresses for the whole program.
std::span<const KorvaneSample> KorvaneSamples() {
  return Table();
}

/*
 * Compiles the scene's devices and modules into one program block and can install it as the
 * current image or hand it over for a transfer. Build runs the same Pass twice over the objects:
 * the first run only counts, the block is allocated from those counts, and the second run writes
 * the records. Record indices come from the running counts, so both runs must visit the same
 * things in the same order and add the same texts. Header fields, check bytes and the closing mark
 * follow once the records are written.
 */
#include "link/image/image_compiler.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/app/global.h"
#include "flowchart/conditions/conditions.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_output.h"
#include "flowchart/sentences/line_parts.h"
#include "link/byte_routines.h"
#include "link/image/current_image.h"
#include "link/image/image_runner.h"
#include "link/image/image_text.h"
#include "scene/devices/device.h"
#include "scene/devices/level_inputs.h"
#include "scene/devices/motors.h"
#include "scene/devices/radio.h"
#include "scene/devices/switch_inputs.h"
#include "scene/devices/value_device.h"
#include "scene/values/led_pattern.h"

namespace {

// One record of the block. Every write is checked against the record and the record
// against the block; a record of the counting pass has no bytes and takes no writes.
class Record {
 public:
  Record() = default;
  Record(uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(size) {}

  // Keeps the low 8 bits, so a caller whose value may exceed a byte must clamp it first: 300 would
  // be stored as 44.
  void U8(size_t at, uint32_t v) {
    if (Fits(at, 1)) m_bytes[at] = static_cast<uint8_t>(v);
  }
  void U16(size_t at, uint32_t v) {
    if (Fits(at, 2)) CmbPutU16(m_bytes + at, v);
  }
  void U32(size_t at, uint32_t v) {
    if (Fits(at, 4)) CmbPutU32(m_bytes + at, v);
  }
  void F32(size_t at, double v) { U32(at, CmbImageFloatBits(v)); }
  // A field that a routine fills in place.
  uint8_t* At(size_t at, size_t n) { return Fits(at, n) ? m_bytes + at : nullptr; }

 private:
  // Written as a subtraction so that a large offset cannot wrap the sum. In a record of 16 bytes,
  // 4 bytes at offset 14 fail because only 2 are left.
  bool Fits(size_t at, size_t n) const { return m_bytes && at <= m_size && n <= m_size - at; }

  uint8_t* m_bytes = nullptr;
  size_t m_size = 0;
};

// What the passes know of a module while they walk its sentences.
struct ModuleWalk {
  // Both numbers stay at none until the module's first trace graph or radio output, and its later
  // outputs then share them.
  uint8_t traceIndex = kCmbImageNone;
  uint8_t radioIndex = kCmbImageNone;
};

// The member pointer lets Build test each count and name the one that is too large in a single
// loop.
struct Limit {
  int32_t CmbImageCounts::*count;
  const char16_t* name;
};

const Limit kLimits[] = {
    {&CmbImageCounts::devices, u"devices"},
    {&CmbImageCounts::modules, u"modules"},
    {&CmbImageCounts::sentences, u"sentences"},
    {&CmbImageCounts::outputs, u"outputs"},
    {&CmbImageCounts::ledOutputs, u"LED outputs"},
    {&CmbImageCounts::ledDisplays, u"LED displays"},
    {&CmbImageCounts::traceModules, u"trace-graph modules"},
    {&CmbImageCounts::radioDevices, u"radio devices"},
    {&CmbImageCounts::radioModules, u"radio-output modules"},
};

// The reference is read only when the value's kinds say that it holds one.
CsoObject* ReferenceOf(const CsdDeviceValue& value) {
  return (value.GetKinds() & CsdValueReference) ? value.GetReference() : nullptr;
}

// The radio action's reference, label and number, as both passes need them.
struct RadioParts {
  CsoObject* reference = nullptr;
  CxxTString label;
  double number = CsdNoValue;
};

// Without a reference the message decides: "12.5" becomes the number and leaves the label alone,
// while "hello" replaces the label and leaves the number at CsdNoValue.
RadioParts RadioPartsOf(const CsdDeviceValue& value) {
  RadioParts p;
  CxxTString message;
  value.GetTextParts(p.reference, p.label, message);
  if (!p.reference) {
    double n = 0.0;
    if (message.ToDouble(n))
      p.number = n;
    else
      p.label = message;
  }
  return p;
}

uint8_t PinByte(const CsoObject* object) {
  const auto* e = dynamic_cast<const CsoEntity*>(object);
  if (!e) return 0;
  const int32_t pin = e->GetPinNumber();
  // The low seven bits hold the pin and the top bit the flag: pin 5 with the flag gives 0x85. A
  // negative pin is stored as pin 0.
  return static_cast<uint8_t>((pin >= 0 ? pin & 0x7F : 0) | (e->GetPinFlag() ? 0x80 : 0));
}

uint8_t ShareByte(int32_t share) {
  // A share of 0 would divide by zero on the board; shares stop at the byte.
  return static_cast<uint8_t>(std::clamp(share, 1, 255));
}

uint8_t BoolByte(bool b) {
  return b ? 1 : 0;
}

// Both passes: the counting pass has no block and only counts, the writing pass writes
// the same records at the indices the counts reach.
class Pass {
 public:
  // The writing pass gets the block, its offsets and the counts of the counting pass.
  Pass(const CmbImageSource& source, uint8_t* block, const CmbImageOffsets& offsets,
       const CmbImageCounts& sized)
      : m_source(source), m_block(block), m_offsets(offsets), m_sized(sized) {
    // Numbering comes before any record is written, so that a record can name an object that
    // stands later in the list.
    NumberObjects();
  }

  // Records are made in list order, which is the order NumberObjects counts in, so a device's
  // number is also the index of its record.
  void Run() {
    const CsoObjectArray& objects = *m_source.objects;
    for (int32_t i = 0; i < objects.GetSize(); ++i) {
      CsoObject* o = objects.GetAt(i);
      if (!o) continue;
      if (o->IsDevice())
        Device(*o);
      else if (auto* m = dynamic_cast<CsmModule*>(o); m && o->GetObjectType() == CsoTypeModule)
        Module(*m);
    }
  }

  const CmbImageCounts& Counts() const { return m_counts; }
  int32_t TextRecords() const { return m_texts; }
  uint8_t Flags() const { return m_flags; }

 private:
  // Devices and modules are numbered separately, each from 0: a list of device, module, device
  // gives 0, 0 and 1.
  void NumberObjects() {
    const CsoObjectArray& objects = *m_source.objects;
    int32_t devices = 0, modules = 0;
    for (int32_t i = 0; i < objects.GetSize(); ++i) {
      const CsoObject* o = objects.GetAt(i);
      if (!o) continue;
      if (o->IsDevice())
        m_index.emplace(o, Clip(devices++));
      else if (o->GetObjectType() == CsoTypeModule)
        m_index.emplace(o, Clip(modules++));
    }
  }
  // A number past 254 becomes none instead of wrapping round to another record. The counts
  // themselves run on, which is how Build sees that a program is too large.
  static uint8_t Clip(int32_t n) { return n < kCmbImageNone ? static_cast<uint8_t>(n) : kCmbImageNone; }

  // A module's number only where a module is asked for (the called module); every other
  // field names a device.
  uint8_t Index(const CsoObject* o) const {
    if (!o || !o->IsDevice()) return kCmbImageNone;
    auto it = m_index.find(o);
    return it == m_index.end() ? kCmbImageNone : it->second;
  }
  // A device is turned away here because its number would be read as that of an unrelated module.
  uint8_t ModuleIndex(const CsoObject* o) const {
    if (!o || o->GetObjectType() != CsoTypeModule || o->IsDevice()) return kCmbImageNone;
    auto it = m_index.find(o);
    return it == m_index.end() ? kCmbImageNone : it->second;
  }

  // Record n of a table, inside the records the counting pass sized for it.
  Record Table(size_t start, size_t size, int32_t n, int32_t CmbImageCounts::*table) {
    // The counting pass has no block and gets an empty record, so the code that fills records
    // needs no test for the pass. In the writing pass an index past the sized count gets an empty
    // record too.
    if (!m_block || n < 0 || n >= m_sized.*table) return {};
    const size_t at = start + size * static_cast<size_t>(n);
    if (at + size > m_offsets.trailer) return {};
    return Record(m_block + at, size);
  }

  // Texts and tunes share one numbering; each record starts on a word.
  uint8_t AddTextRecord(const std::vector<uint8_t>& bytes) {
    // The length is counted in whole words, so the bytes must fill their last word; a remainder
    // would be overwritten by the next record.
    const int32_t words = static_cast<int32_t>(bytes.size() / kCmbImageWordSize);
    // The words counted so far give the place: after texts of 2 and 3 words the next one starts
    // five words into the table.
    const size_t at = m_offsets.texts + kCmbImageWordSize * static_cast<size_t>(m_counts.textWords);
    if (m_block && m_counts.textWords + words <= m_sized.textWords &&
        at + bytes.size() <= m_offsets.trailer)
      std::copy(bytes.begin(), bytes.end(), m_block + at);
    // The count grows even when nothing was copied, since the counting pass sizes the table by it.
    m_counts.textWords += words;
    return Clip(m_texts++);
  }
  uint8_t AddText(const CxxTString& text) { return AddTextRecord(CmbImageTextRecord(text)); }

  void Device(CsoObject& o) {
    // The index is taken before anything can return, so that each device uses up one record in
    // both passes.
    const int32_t index = m_counts.devices++;
    Record r = Table(m_offsets.devices, kCmbImageDeviceSize, index, &CmbImageCounts::devices);
    const int32_t type = o.GetObjectType();
    auto* device = dynamic_cast<CsdDevice*>(&o);
    if (device) {
      r.U32(0, device->GetDelayLength());
      CsdDeviceValue on;
      device->GetOnValue(on);
      // At gives null in the counting pass, which skips the encoding.
      if (uint8_t* p = r.At(4, 4)) CmbImageCompiler::EncodeValue(on, &o, p);
    }
    const uint8_t code = CmbImageCompiler::DeviceTypeCode(&o, m_source.boardId);
    r.U8(14, code);
    r.U8(15, index);
    // Each LEDs device counts as two displays, so 127 of them fit the limit of 255 and 128 do not.
    if (type == CsoTypeLEDs) m_counts.ledDisplays += 2;
    // An object that is not a CsdDevice keeps only its type code and index; the rest of its record
    // stays zero.
    if (!device) return;

    if (type == CsoTypeRadioTX) {
      ++m_counts.radioDevices;
      m_flags |= kCmbFlagUsesRadio;
    } else if (type == CsoTypeRadioRX) {
      // The cast is unchecked and relies on this object type being used by CsdMRadioRX alone.
      RadioReceiver(r, static_cast<const CsdMRadioRX&>(*device));
    } else if (type == CsoTypeGesture) {
      CsdDeviceValue setting;
      device->GetSetting(setting);
      r.U32(8, static_cast<uint32_t>(setting.GetState()));
    } else if (o.IsInputDevice()) {
      CsdDeviceValue setting;
      device->GetSetting(setting);
      if (type == CsoTypeSwitch) {
        r.U32(8, static_cast<uint32_t>(setting.GetState()));
      } else {
        // Starts as CsdNoValue so that a setting without a number has a defined value to store.
        double n = CsdNoValue;
        setting.GetNumber(n);
        r.F32(8, n);
      }
      r.U8(12, PinByte(&o));
    } else if (o.IsOutputDevice()) {
      // The type code is passed along because it already tells which board and port the motor is
      // on.
      r.U32(8, OutputParameter(*device, code));
      r.U8(12, PinByte(&o));
    } else if (o.IsValueDevice()) {
      if (type == CsoTypeSetter || type == CsoTypeResult) {
        // Each run starts from the setting, not from what a former run left.
        CsdDeviceValue initial;
        device->GetSetting(initial);
        double n = CsdNoValue;
        initial.GetNumber(n);
        r.F32(8, n);
      } else {
        // Other value devices start a run without a number.
        r.U32(8, kCmbImageNoFloat);
      }
      r.U8(12, PinByte(&o));
      r.U8(13, static_cast<uint8_t>(device->GetDecimalPlaces()));
    } else if (type == CsoTypeBuggy) {
      r.U8(8, Index(o.GetLinkTarget(0)));
      r.U8(9, Index(o.GetLinkTarget(1)));
      r.U8(10, 0);
      r.U8(12, PinByte(&o));
    } else if (type == CsoTypeGate || type == CsoTypeOutPort || type == CsoTypeInPort) {
      // Bytes 4-12 hold the count and eight link indices in place of on-value and
      // parameter; a gate with more links keeps its first eight.
      const int32_t links = std::clamp(o.GetLinkCount(), 0, 8);
      // With three links byte 4 is 3, bytes 5-7 hold their indices and bytes 8-12 hold none. These
      // writes replace the on-value that was encoded above.
      r.U32(4, 0);
      r.U8(4, links);
      for (int32_t k = 0; k < 8; ++k)
        r.U8(5 + k, k < links ? Index(o.GetLinkTarget(k)) : kCmbImageNone);
    }
  }

  void RadioReceiver(Record& r, const CsdMRadioRX& rx) {
    m_flags |= kCmbFlagUsesRadio;
    const bool text = rx.IsTextMode();
    // A receiver adds to the radio devices only in text mode, though the radio flag is set in
    // either mode.
    if (text) ++m_counts.radioDevices;
    r.U8(8, BoolByte(text));
    r.U8(9, BoolByte(rx.IsOwnGroupOnly()));
    r.U16(10, static_cast<uint32_t>(rx.GetRadioGroup()));
    uint8_t label = kCmbImageNone;
    // A name takes up a text record only when the receiver filters by it. The test reads nothing
    // that depends on the pass, so both passes add the same texts.
    if (!text && rx.IsNamedValuesOnly() && !rx.GetValueName().IsEmpty())
      label = AddText(rx.GetValueName());
    r.U8(12, label);
    r.U8(13, static_cast<uint8_t>(rx.GetDecimalPlaces()));
  }

  static uint32_t OutputParameter(const CsdDevice& device, uint8_t code) {
    // DeviceTypeCode gives 86 and 90 only to side motors on Servo:Lite ports 0-2. The reverse
    // pulse goes into the upper 16 bits and the forward pulse into the lower.
    if (code == 86 || code == 90) {
      if (const auto* motor = dynamic_cast<const CsdMotor*>(&device))
        return (static_cast<uint32_t>(motor->GetReversePulse() & 0xFFFF) << 16) |
               static_cast<uint32_t>(motor->GetForwardPulse() & 0xFFFF);
    }
    // The servo kinds 76 and 77 have these codes. A low pulse of 500 and a high one of 2500 pack
    // into 0x01F409C4.
    if (code == 94 || code == 95) {
      if (const auto* servo = dynamic_cast<const CsdServo*>(&device))
        return (static_cast<uint32_t>(servo->GetLowPulse() & 0xFFFF) << 16) |
               static_cast<uint32_t>(servo->GetHighPulse() & 0xFFFF);
    }
    return 0;
  }

  void Module(CsmModule& m) {
    const int32_t index = m_counts.modules++;
    Record r = Table(m_offsets.modules, kCmbImageModuleSize, index, &CmbImageCounts::modules);
    // A module's sentences lie next to each other, so a first index and a count describe them:
    // after a module of 3 lines, one of 2 lines stores first 3 and count 2.
    const int32_t first = m_counts.sentences;
    // Build must have refreshed the called-only marks before the passes run, as this byte is read
    // straight from them.
    r.U8(0, BoolByte(m.GetCalledOnly() != 0));
    r.U8(1, first);
    r.U8(3, index);
    ModuleWalk walk;
    for (int32_t n = 0; n < m.GetLineCount(); ++n)
      if (CsmLine* line = m.GetLineAt(n)) Sentence(*line, walk);
    // Written after the walk, since null lines are skipped and the number is known only now.
    r.U8(2, m_counts.sentences - first);
  }

  void Pair(Record& r, const CsmBiCondition& pair, size_t op, size_t timed, size_t first,
            size_t second) {
    // Both conditions are encoded whatever the operator is, so the pair has a fixed size in the
    // sentence.
    r.U8(op, pair.GetOp());
    r.U8(timed, BoolByte(pair.IsTimeDependent()));
    Condition(r, *pair.GetCondition(0), first);
    Condition(r, *pair.GetCondition(1), second);
  }

  void Condition(Record& r, const CsmCondition& c, size_t at) {
    // The condition is encoded straight into the sentence record, and not at all in the counting
    // pass.
    if (uint8_t* p = r.At(at, kCmbImageConditionSize))
      CmbImageCompiler::EncodeCondition(c, p, *m_source.objects);
  }

  void Sentence(CsmLine& line, ModuleWalk& walk) {
    const int32_t index = m_counts.sentences++;
    Record r = Table(m_offsets.sentences, kCmbImageSentenceSize, index, &CmbImageCounts::sentences);
    const int32_t kind = line.GetKind();
    Pair(r, line.StartCondition(), kCmbSentStartOp, kCmbSentStartTimed, kCmbSentStartFirst,
         kCmbSentStartSecond);
    Pair(r, line.EndCondition(), kCmbSentEndOp, kCmbSentEndTimed, kCmbSentEndFirst,
         kCmbSentEndSecond);
    r.U8(kCmbSentKind, kind);
    const CsoObject* target = nullptr;
    const CsoObject* called = nullptr;
    switch (kind) {
      case CsmLineKindSwitch:
      case CsmLineKindSwitchWhen:
      case CsmLineKindPulse: {
        // Outputs are numbered across the whole program, so the sentence notes where its own begin
        // and takes their number by subtraction after the walk.
        const int32_t first = m_counts.outputs;
        const CsmLineOutputArray& actions = line.Outputs();
        for (int32_t n = 0; n < actions.GetCount(); ++n)
          if (CsmLineOutput* a = actions.OutputAt(n)) Output(*a, walk);
        r.U8(6, first);
        r.U8(7, m_counts.outputs - first);
        if (kind == CsmLineKindPulse) {
          const CsmLinePulse& p = line.PulsePart();
          r.U32(0, static_cast<uint32_t>(p.GetOnTime()));
          r.U8(4, ShareByte(p.GetOnShare()));
          r.U8(5, ShareByte(p.GetOffShare()));
        }
        break;
      }
      case CsmLineKindTimer: {
        const CsmLineTimer& t = line.TimerPart();
        r.U32(0, CmbImageIntBits(t.m_startValue));
        r.U8(12, BoolByte(t.m_countDown != 0));
        target = t.m_operand.GetDevice();
        break;
      }
      case CsmLineKindCounter: {
        CsmLineCounter& c = line.CounterPart();
        const bool byTime = c.m_mode == 1;
        // The interval is stored only for a counter that runs by time; otherwise these four bytes
        // stay zero.
        if (byTime) r.U32(0, static_cast<uint32_t>(c.GetIntervalMs()));
        Condition(r, c.m_condition, kCmbSentOwnCondition);
        // Bit 0 means counting down and bit 1 counting by time, so a timed countdown stores 3.
        r.U8(12, (c.m_countDown ? 1 : 0) | (byTime ? 2 : 0));
        // The field has 16 bits, so a start value of 40000 is held at 32767 instead of turning
        // negative.
        r.U16(14, static_cast<uint32_t>(std::clamp(c.m_startValue, -32768, 32767)));
        target = c.m_operand.GetDevice();
        break;
      }
      case CsmLineKindCall:
        // A call names a module, not a device. Returning here keeps the shared write at the end
        // from replacing the module's number.
        r.U8(kCmbSentTarget, ModuleIndex(line.CallPart().m_target));
        return;
      case CsmLineKindMemory: {
        const CsmLineMemory& mem = line.MemoryPart();
        Condition(r, mem.m_condition, kCmbSentOwnCondition);
        target = mem.m_operand.GetDevice();
        break;
      }
      case CsmLineKindLogger:
        target = line.LoggerPart().m_operand.GetDevice();
        break;
      case CsmLineKindMessage:
        target = line.MessagePart().m_operand.GetDevice();
        break;
      case CsmLineKindMusic:
        target = line.MusicPart().m_operand.GetDevice();
        break;
      case CsmLineKindReset:
        target = line.ResetPart().m_target;
        break;
      case CsmLineKindPause:
        // A pause has no operation, operand or target of its own.
        break;
      case CsmLineKindRepeat: {
        const CsmBiCondition& end = line.EndCondition();
        // An end condition that is not a repeat count stores -1, which is 0xFFFFFFFF in the block.
        r.U32(0, static_cast<uint32_t>(end.GetOp() == CsmOpRepeat ? end.GetRepeatCount() : -1));
        break;
      }
      case CsmLineKindResult: {
        const CsmLineResult& res = line.ResultPart();
        r.F32(0, res.m_firstNumber);
        r.F32(4, res.m_secondNumber);
        // An operand that names no device is stored as none; the two numbers above are written
        // either way.
        r.U8(8, Index(res.m_first));
        r.U8(9, Index(res.m_second));
        r.U8(10, res.m_operator);
        target = res.m_operand.GetDevice();
        break;
      }
      case CsmLineKindSetter:
        Setter(r, line.SetterPart());
        target = line.SetterPart().m_operand.GetDevice();
        break;
      default:
        break;
    }
    // Kinds that set no target, such as switch, pause and repeat, store none here, and so does a
    // target that is not a device.
    r.U8(kCmbSentTarget, kind == CsmLineKindCall ? ModuleIndex(called) : Index(target));
  }

  void Setter(Record& r, const CsmLineSetter& s) {
    r.U8(8, s.m_operation);
    r.U8(9, s.m_valueMode);
    switch (s.m_valueMode) {
      case 0:
      case 1:
        r.F32(0, s.m_number);
        break;
      case 2:
        // The range as the simulation reads it: an inverted one the other way round.
        r.U32(0, static_cast<uint32_t>(std::min(s.m_randomFrom, s.m_randomTo)));
        r.U32(4, static_cast<uint32_t>(std::max(s.m_randomFrom, s.m_randomTo)));
        break;
      case 3:
        // The text is added in both passes, although only the writing pass stores the index.
        r.U8(0, AddText(s.m_text));
        break;
      case 4:
        r.U8(0, Index(s.m_source));
        break;
      default:
        break;
    }
  }

  void Output(CsmLineOutput& action, ModuleWalk& walk) {
    // An output without a target still uses up a record, so the indices that follow stay in step;
    // its target byte is none.
    const int32_t index = m_counts.outputs++;
    Record r = Table(m_offsets.outputs, kCmbImageOutputSize, index, &CmbImageCounts::outputs);
    const CsoObject* target = action.GetTarget();
    r.U8(0, Index(target));
    if (!target) return;
    const CsdDeviceValue& value = action.GetValue();
    const int32_t type = target->GetObjectType();
    const int32_t kind = target->GetKind();
    if (type == CsoTypeRadioTX) {
      // The first radio output of a module draws a number and the later ones reuse it, so the
      // count is of modules and not of outputs.
      if (walk.radioIndex == kCmbImageNone) walk.radioIndex = Clip(m_counts.radioModules++);
      m_flags |= kCmbFlagUsesRadio;
      const RadioParts parts = RadioPartsOf(value);
      r.U8(1, Index(parts.reference));
      // An empty label takes no text record.
      r.U8(2, parts.label.IsEmpty() ? kCmbImageNone : AddText(parts.label));
      r.U8(3, walk.radioIndex);
      r.F32(4, parts.number);
    } else if (type == CsoTypeLEDs) {
      const int32_t led = m_counts.ledOutputs++;
      // As with the radio number, one trace number serves the whole module, and it is drawn at its
      // first trace graph.
      if (CmbImageCompiler::IsTraceGraphOutput(action) && walk.traceIndex == kCmbImageNone)
        walk.traceIndex = Clip(m_counts.traceModules++);
      // LED settings have a table of their own; the output record only points to the entry by its
      // index.
      LedOutput(Table(m_offsets.ledOutputs, kCmbImageLedOutputSize, led, &CmbImageCounts::ledOutputs),
                value);
      r.U8(1, led);
      r.U8(2, walk.traceIndex);
    } else if (kind == CsdKindPiezoSounder) {
      // A tune is stored among the texts, so this index comes from the same numbering as the
      // labels.
      r.U8(1, AddTextRecord(CmbImageTuneRecord(value.GetText(), value.GetNumberField())));
    } else if (type == CsoTypeOutPort || type == CsoTypeInPort) {
      r.U8(1, value.GetBits() & 0xFF);
      r.U8(2, Index(ReferenceOf(value)));
    } else if (kind == CsdKindPositionServo || kind == CsdKindRotationServo ||
               type == CsoTypeMotor || type == CsoTypeBuggy) {
      int32_t level = 0;
      // A position servo maps 0-1800 to 0-180 degrees, so 900 gives 90. A rotation servo maps it
      // to 0-200 with standstill in the middle: 900 gives 100, 0 gives 0 and 1800 gives 200.
      // Adding 0.5 before the floor rounds to the nearest step.
      const int32_t p = value.GetScaled1800();
      if (kind == CsdKindPositionServo)
        level = static_cast<int32_t>(std::floor(p * 180.0 / 1800.0 + 0.5));
      else if (kind == CsdKindRotationServo)
        level = static_cast<int32_t>(std::floor(p * 200.0 / 1800.0 + 0.5 - 100.0)) + 100;
      else
        level = value.GetScaledPercent();
      r.U8(1, static_cast<uint32_t>(level));
      r.U8(2, static_cast<uint32_t>(value.GetFirstInt()));
      r.U8(3, Index(ReferenceOf(value)));
      r.F32(4, value.GetNumberField());
    }
  }

  void LedOutput(Record r, const CsdDeviceValue& value) {
    // Default settings stand in when the value carries none, so that the record is complete either
    // way.
    const CsdDeviceValueLEDs fallback;
    const CsdDeviceValueLEDs& c = value.GetLEDs() ? *value.GetLEDs() : fallback;
    r.U8(0, c.m_mode);
    r.U8(1, c.m_graphType);
    r.U8(2, Index(c.m_messageSource));
    r.U8(3, Index(c.m_brightnessSource));
    r.U8(4, std::clamp(c.m_brightness, 0, 10));
    r.U8(5, c.m_fade);
    r.U8(6, c.m_speed);
    r.U8(7, c.m_frameCount);
    // All frame slots are written, not just the counted ones, because the fields behind them have
    // fixed offsets.
    for (int32_t k = 0; k < CsdDeviceValueLEDs::kMaxFrames; ++k)
      r.U32(kCmbLedFrames + 4 * k, c.m_frames[k]);
    r.U32(kCmbLedImage, c.m_image);
    // The message is narrowed in place into a field of fixed size; the counting pass gets null and
    // skips it.
    if (uint8_t* p = r.At(kCmbLedMessage, kCmbLedMessageBytes))
      CmbImageNarrowText(c.m_message, reinterpret_cast<char*>(p), kCmbLedMessageBytes);
    r.F32(kCmbLedBrightnessMax, c.m_brightnessMaximum);
    for (int32_t k = 0; k < CsdDeviceValueLEDs::kTraces; ++k) {
      r.U8(kCmbLedSources + k, Index(c.m_traceSources[k]));
      r.F32(kCmbLedTraceMinimums + 4 * k, c.m_traceMinimums[k]);
      r.F32(kCmbLedTraceMaximums + 4 * k, c.m_traceMaximums[k]);
      r.F32(kCmbLedTraceValues + 4 * k, c.m_traceValues[k]);
    }
  }

  // Held by reference, so the source must outlive the pass; Build keeps its copy until both passes
  // are done.
  const CmbImageSource& m_source;
  uint8_t* m_block;
  CmbImageOffsets m_offsets;
  CmbImageCounts m_sized;
  std::unordered_map<const CsoObject*, uint8_t> m_index;
  // Each count is also the index of the next record in its table.
  CmbImageCounts m_counts;
  int32_t m_texts = 0;
  uint8_t m_flags = 0;
};

void MarkCalledModules(const CsoObjectArray& objects) {
  std::vector<CsmModule*> modules;
  for (int32_t i = 0; i < objects.GetSize(); ++i)
    if (auto* m = dynamic_cast<CsmModule*>(objects.GetAt(i))) modules.push_back(m);
  // All marks are cleared before any is set. In a single loop, clearing a later module could wipe
  // the mark that an earlier one had just given it.
  for (CsmModule* m : modules) m->SetCalledOnly(0);
  for (CsmModule* m : modules) m->MarkCalledModules();
}

// Returns false so that a caller can report and leave in one statement. The message box appears
// only if the application object exists.
bool Fail(CxxTString* error, const CxxTString& why) {
  if (error) *error = why;
  if (CxxGlobal* g = CxxGlobal::GetInstance()) g->ErrorBox(u"%s", why.c_str());
  return false;
}

}  // namespace

CmbImagePtr CmbImageCompiler::Build(const CmbImageSource& source, CxxTString& error) {
  error.Clear();
  static const CsoObjectArray kNoObjects;
  // Works on a copy so that a null object list can be replaced by an empty one without touching
  // the caller's source.
  CmbImageSource s = source;
  if (!s.objects) s.objects = &kNoObjects;
  // This changes the modules themselves and must come before the passes, which copy the marks into
  // the module records.
  MarkCalledModules(*s.objects);

  Pass counting(s, nullptr, CmbImageOffsets{}, CmbImageCounts{});
  counting.Run();
  const CmbImageCounts counts = counting.Counts();
  for (const Limit& limit : kLimits) {
    // The counts are wide integers and do not stop at a byte, so 256 sentences are seen as 256 and
    // refused.
    if (counts.*limit.count > kCmbImageMaxRecords) {
      error.Format(u"program too large: too many %s", limit.name);
      return nullptr;
    }
  }
  // Header byte 9 holds the text words, so the table may not outgrow it.
  if (counting.TextRecords() > kCmbImageMaxRecords || counts.textWords > kCmbImageMaxRecords) {
    error = u"program too large: too many texts";
    return nullptr;
  }

  CmbImagePtr block = CmbImageAlloc(counts);
  if (!block) {
    error = u"Not enough memory";
    return nullptr;
  }
  // Computed from the counts the block was allocated with, so the offsets match its size.
  const CmbImageOffsets offsets = CmbImageLayout(counts);
  Pass writing(s, block.get(), offsets, counts);
  writing.Run();
  const CmbImageCounts& written = writing.Counts();
  // The writing pass drops whatever does not fit, so comparing the counts is what reveals a
  // difference between the passes.
  if (written.devices != counts.devices || written.modules != counts.modules ||
      written.sentences != counts.sentences || written.outputs != counts.outputs ||
      written.ledOutputs != counts.ledOutputs || written.textWords != counts.textWords) {
    // Nothing may change the objects between the passes; if it did, the block is not whole.
    error = u"program image could not be built";
    return nullptr;
  }
  uint8_t* h = block.get();
  // The radio group and flags must be in place before the check bytes are made, because those are
  // computed over the block up to its trailer.
  h[kCmbHdrRadioGroup] = static_cast<uint8_t>(s.radioGroup);
  h[kCmbHdrFlags] = static_cast<uint8_t>((s.sendSerialId ? kCmbFlagSendSerialId : 0) | writing.Flags());
  CmbFletcherCheckBytes(h, offsets.size - kCmbImageTrailerSize);
  // The last two bytes of the trailer hold a fixed mark.
  h[offsets.size - 2] = 'Q';
  h[offsets.size - 1] = 'V';
  return block;
}

bool CmbImageCompiler::Compile(const CmbImageSource& source, CxxTString* error, CxxTString* text) {
  CxxTString why;
  CmbImagePtr block = Build(source, why);
  // On failure the current image stays installed, since nothing is replaced until a whole block
  // exists.
  if (!block) return Fail(error, why);
  CmbImageInstall(std::move(block));
  if (error) error->Clear();
  // The list may be null here although Build accepted it, because Build put an empty list only
  // into its own copy.
  if (text) *text = source.objects ? JoinedTexts(*source.objects) : CxxTString();
  return true;
}

CxxTString CmbImageCompiler::JoinedTexts(const CsoObjectArray& objects) {
  // The sentences are held as pointers to the texts in the lines, so the objects must not change
  // before the joining below is done. The names are copied.
  std::vector<const CxxTString*> sentences;
  std::vector<CxxTString> modules, devices;
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    const CsoObject* object = objects.GetAt(i);
    if (!object) continue;
    if (const auto* module = dynamic_cast<const CsmModule*>(object)) {
      for (int32_t n = 0; n < module->GetLineCount(); ++n)
        if (const CsmLine* line = module->GetLineAt(n)) sentences.push_back(&line->GetText());
      modules.push_back(module->GetName());
    } else if (object->IsDevice()) {
      devices.push_back(object->GetName());
    }
  }
  CxxTString joined;
  bool first = true;
  // Parts are joined by tabs: all sentences first, then module names, then device names. The flag,
  // not the emptiness of the result, decides about the tab, so an empty first part still keeps its
  // place: "" and "A" give a tab and then "A".
  const auto add = [&](const CxxTString& part) {
    if (!first) joined += u'\t';
    joined += part;
    first = false;
  };
  for (const CxxTString* text : sentences) add(*text);
  for (const CxxTString& name : modules) add(name);
  for (const CxxTString& name : devices) add(name);
  return joined;
}

bool CmbImageCompiler::CompileForTransfer(CmbImagePtr& image, const CmbImageSource& source,
                                          CxxTString* error) {
  // On failure the caller's image is left untouched, and the error has already been reported by
  // Compile.
  if (!Compile(source, error)) return false;
  image = CmbImageTake();
  // The taken image is no longer current, so the interpreter's state is released along with it.
  CmbImageRunner::FreeState();
  return true;
}

void CmbImageCompiler::EncodeCondition(const CsmCondition& c, uint8_t* out,
                                       const CsoObjectArray& objects) {
  // Clearing first gives the bytes that a kind does not use a defined value, whatever the buffer
  // held before.
  std::fill(out, out + kCmbImageConditionSize, 0);
  int32_t kind = c.GetKind();
  // The input kind's second word reads on the board as the input kind itself.
  if (kind == CsmKindInputAlias) kind = CsmKindInput;
  out[0] = static_cast<uint8_t>(kind);
  out[1] = ObjectIndex(objects, c.GetDevice());
  out[2] = static_cast<uint8_t>(c.GetTestKind());
  // None unless the operand below refers to a device.
  out[3] = kCmbImageNone;
  switch (kind) {
    case CsmKindInput:
    case CsmKindOutput:
    case CsmKindValue: {
      CsdDeviceValue operand;
      c.GetOperandValue(operand);
      if (const CsoObject* ref = ReferenceOf(operand); ref && ref->IsDevice())
        out[3] = ObjectIndex(objects, ref);
      // The operand fills the same bytes from 4 on that hold a time or pulse count in the kinds
      // below.
      EncodeValue(operand, c.GetDevice(), out + 4);
      break;
    }
    case CsmKindTime:
      CmbPutU32(out + 4, c.GetTime());
      break;
    case CsmKindPulse:
      CmbPutU32(out + 4, c.GetPulseCount());
      break;
    default:
      break;
  }
}

// Counts along the list in the way NumberObjects does, so both give an object the same number, but
// without needing a Pass. Each call walks the list up to the object.
uint8_t CmbImageCompiler::ObjectIndex(const CsoObjectArray& objects, const CsoObject* object) {
  if (!object) return kCmbImageNone;
  int32_t devices = 0, modules = 0;
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    const CsoObject* o = objects.GetAt(i);
    if (!o) continue;
    const bool isDevice = o->IsDevice();
    const bool isModule = !isDevice && o->GetObjectType() == CsoTypeModule;
    if (o == object) {
      // An object that is neither device nor module has no number, and neither has one that is
      // missing from the list.
      const int32_t n = isDevice ? devices : isModule ? modules : kCmbImageNone;
      return n < kCmbImageNone ? static_cast<uint8_t>(n) : kCmbImageNone;
    }
    devices += isDevice;
    modules += isModule;
  }
  return kCmbImageNone;
}

bool CmbImageCompiler::IsTraceGraphOutput(const CsmLineOutput& action) {
  const CsoObject* target = action.GetTarget();
  const CsdDeviceValueLEDs* c = action.GetValue().GetLEDs();
  // The graph type counts only in graph mode, so a trace type left in settings of another mode
  // does not match.
  return target && target->GetObjectType() == CsoTypeLEDs && c && c->m_mode == CsdLedsGraph &&
         c->m_graphType == CsdLedsTraceGraph;
}

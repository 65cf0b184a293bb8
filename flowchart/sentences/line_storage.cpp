// The archive layouts of sentences, their parts, output actions and operands, with the
// branches for every older document layout.
#include <string>
#include <typeinfo>

#include "base/persist/archive.h"
#include "base/persist/class_registry.h"
#include "base/persist/class_startup.h"
#include "base/persist/container_archive.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_array.h"
#include "scene/devices/value_device.h"
#include "scene/objects/scene_archive.h"
#include "scene/services/media_services.h"

namespace {

void WriteMedia(CxxArchive& archive, CaaMedia* item) {
  CsoWriteObject(archive, item ? CsoMedia().MediaAsObject(item) : nullptr);
}

}  // namespace

// Output actions

void CsmLineOutput::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    m_value.Serialize(archive);
    CsoWriteObject(archive, m_target);
    return;
  }
  const uint32_t schema = CsoArchiveSchema(archive);
  // From 132 on the value comes before the target, the order the storing branch uses. Below that
  // the target comes first, so the two layouts cannot share one sequence of reads.
  if (schema >= 132) {
    m_value.Serialize(archive);
    m_target = CsoReadObject<CsdDevice>(archive);
    return;
  }
  m_target = CsoReadObject<CsdDevice>(archive);
  if (schema >= 115) {
    m_value.Serialize(archive);
    // In layouts 115 to 131 a motor or buggy action with a reference holds a number in the second
    // integer. It is copied to the number field and the number kind is OR-ed in, so the reference
    // kind stays set beside it.
    const int32_t type = m_target ? m_target->GetObjectType() : 0;
    if ((type == CsoTypeMotor || type == CsoTypeBuggy) && m_value.Has(CsdValueReference) &&
        m_value.GetReference()) {
      m_value.SetNumberField(m_value.GetSecondInt());
      m_value.SetKinds(m_value.GetKinds() | CsdValueNumber);
    }
    return;
  }
  // Below 115 there is no value record, just two bare integers: 32 bits for the second, then 16
  // bits for the first. Swapping the reads would mix their bytes, although the total of six stays
  // the same.
  m_value.SetSecondInt(CsoGetI32(archive));
  m_value.SetFirstInt(CsoGetU16(archive));
}

void CsmLineOutputArray::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CxObArray::Serialize(archive);
    return;
  }
  DeleteAll();
  const uint32_t count = CxxReadContainerCount(archive);
  for (uint32_t i = 0; i < count; ++i) {
    CxObject* item = nullptr;
    const auto isAction = [](const CxObject& fresh) {
      return dynamic_cast<const CsmLineOutput*>(&fresh) != nullptr;
    };
    // The predicate describes what the list accepts, an output action. On failure the actions
    // added so far stay in the list.
    if (!archive.ReadCxObjectOrFail(item, isAction)) return;
    // Null entries are dropped, so a stored count of 3 with one null gives a list of 2.
    if (!item) continue;
    auto* action = dynamic_cast<CsmLineOutput*>(item);
    // A back-reference would give one action two owners.
    if (!action || Find(action) >= 0) {
      // An action already in this list fails with kArchiveEmptyObject, an object of another class
      // with kArchiveBadClass. The repeated action is not deleted here, since the list still holds
      // it.
      archive.Fail(action ? kArchiveEmptyObject : kArchiveBadClass);
      return;
    }
    Add(action);
  }
}

// Operands

void CsmLineValue::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CsoWriteObject(archive, m_device);
    return;
  }
  m_device = CsoReadObject<CsdValue>(archive);
  if (m_device) {
    // The device's two display settings are noted at load; without a device the saved values stay
    // as they were.
    m_savedShown = m_device->GetShown();
    m_savedShownWhileUsed = m_device->GetShownWhileUsed();
  }
}

// Parts

void CsmLinePulse::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CsoPutI32(archive, m_onTime);
    CsoPutI32(archive, m_onShare);
    CsoPutI32(archive, m_offShare);
    return;
  }
  m_onTime = CsoGetI32(archive);
  // Locals fix the order of the reads. C++ leaves the order of evaluating arguments open, so
  // reading inside the SetShares call could swap the two shares.
  const int32_t on = CsoGetI32(archive);
  const int32_t off = CsoGetI32(archive);
  SetShares(on, off);
}

void CsmLineTimer::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CsoPutU16(archive, static_cast<uint16_t>(m_mode));
    CsoPutI32(archive, m_countDown);
    CsoPutDouble(archive, m_startValue);
  } else {
    m_mode = CsoGetU16(archive);
    m_countDown = CsoGetI32(archive);
    m_startValue = CsoGetDouble(archive);
  }
  m_operand.Serialize(archive);
}

void CsmLineCounter::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    m_condition.Serialize(archive);
    CsoPutI32(archive, m_countDown);
    CsoPutI32(archive, m_startValue);
    CsoPutU8(archive, m_mode);
    archive << m_interval;
    m_operand.Serialize(archive);
    return;
  }
  m_condition.Serialize(archive);
  m_countDown = CsoGetI32(archive);
  m_startValue = CsoGetI32(archive);
  // Layouts below 130 hold neither mode nor interval. They get mode 0, worded as "count how many
  // times", and the interval "1". The operand follows in both cases.
  if (CsoArchiveSchema(archive) >= 130) {
    m_mode = CsoGetU8(archive);
    archive >> m_interval;
  } else {
    m_mode = 0;
    m_interval = u"1";
  }
  m_operand.Serialize(archive);
}

void CsmLineMemory::Serialize(CxxArchive& archive) {
  m_condition.Serialize(archive);
  m_operand.Serialize(archive);
}

void CsmLineLogger::Serialize(CxxArchive& archive) {
  m_operand.Serialize(archive);
  if (archive.IsStoring()) {
    CsoWriteObject(archive, m_source);
    return;
  }
  m_source = CsoReadObject<CsdDevice>(archive);
  // The class is not in the archive but worked out from the loaded source, with the present class
  // handed in too. The sentence text falls back on it when there is no source.
  m_sourceClass = SourceClassOf(m_source, m_sourceClass);
}

void CsmLineMessage::Serialize(CxxArchive& archive) {
  if (archive.IsStoring())
    archive << m_text;
  else
    archive >> m_text;
  m_operand.Serialize(archive);
}

void CsmLineMusic::Serialize(CxxArchive& archive) {
  m_operand.Serialize(archive);
  if (archive.IsStoring()) {
    CsoPutI32(archive, m_play);
    WriteMedia(archive, m_sound);
    return;
  }
  m_play = CsoGetI32(archive);
  m_sound = CsoReadMedia(archive);
}

void CsmLineCall::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CsoWriteObject(archive, m_target);
    return;
  }
  m_target = CsoReadObject<CsmModule>(archive);
}

void CsmLineReset::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CsoWriteObject(archive, m_target);
    return;
  }
  m_target = CsoReadObject<CsdValue>(archive);
}

void CsmLineRepeet::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CsoPutU32(archive, m_linkFlags);
    return;
  }
  // The same 32 bits mean different things by layout: link flags from 117 on, the repeat count
  // before. From 117 the count belongs to the end condition, so m_count is merely set to 2 and is
  // not stored.
  if (CsoArchiveSchema(archive) >= 117) {
    m_linkFlags = CsoGetU32(archive);
    // A word without the kLinkFlagsSet bit, zero included, is replaced by the default flags.
    if (!(m_linkFlags & kLinkFlagsSet)) m_linkFlags = kLinkFlagsDefault;
    m_count = 2;
  } else {
    m_count = CsoGetI32(archive);
    m_linkFlags = kLinkFlagsDefault;
  }
}

void CsmLineResult::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CsoPutDouble(archive, m_firstNumber);
    CsoPutDouble(archive, m_secondNumber);
    CsoWriteObject(archive, m_first);
    CsoWriteObject(archive, m_second);
    CsoPutU16(archive, static_cast<uint16_t>(m_operator));
    m_operand.Serialize(archive);
    return;
  }
  // Below 115 nothing is read and the fields keep their values. CsmLine::Serialize already skips
  // this part there, so the test matters when the part is loaded by itself.
  if (CsoArchiveSchema(archive) < 115) return;
  m_firstNumber = CsoGetDouble(archive);
  m_secondNumber = CsoGetDouble(archive);
  m_first = CsoReadObject<CsdDevice>(archive);
  m_second = CsoReadObject<CsdDevice>(archive);
  m_operator = CsoGetU16(archive);
  m_operand.Serialize(archive);
}

void CsmLineSetter::Serialize(CxxArchive& archive) {
  if (archive.IsStoring()) {
    CsoPutU8(archive, static_cast<uint8_t>(m_operation));
    CsoPutU8(archive, static_cast<uint8_t>(m_valueMode));
    CsoPutI32(archive, m_randomFrom);
    CsoPutI32(archive, m_randomTo);
    CsoPutDouble(archive, m_number);
    archive << m_text;
    CsoWriteObject(archive, m_source);
    m_operand.Serialize(archive);
    return;
  }
  // A record without the operation byte means operation 0, which the text words as "set"; the
  // fields after it are the same in both layouts.
  if (CsoArchiveSchema(archive) >= 135)
    m_operation = CsoGetU8(archive);
  else
    m_operation = 0;
  m_valueMode = CsoGetU8(archive);
  m_randomFrom = CsoGetI32(archive);
  m_randomTo = CsoGetI32(archive);
  m_number = CsoGetDouble(archive);
  archive >> m_text;
  m_source = CsoReadObject<CsdDevice>(archive);
  m_operand.Serialize(archive);
}

// The sentence

void CsmLine::Serialize(CxxArchive& archive) {
  // This order is the file format, and the loading half below reads the same fields in the same
  // order. A new part belongs at the end behind its own schema test, or older documents fall out
  // of step.
  if (archive.IsStoring()) {
    CsoPutU16(archive, static_cast<uint16_t>(m_kind));
    CsmWriteLineArray(archive, m_owner);
    archive << m_text;
    archive << m_displayText;
    m_start.Serialize(archive);
    m_end.Serialize(archive);
    m_outputs.Serialize(archive);
    m_switch.Serialize(archive);
    m_pulse.Serialize(archive);
    m_timer.Serialize(archive);
    m_counter.Serialize(archive);
    m_call.Serialize(archive);
    m_memory.Serialize(archive);
    m_logger.Serialize(archive);
    m_message.Serialize(archive);
    m_music.Serialize(archive);
    m_reset.Serialize(archive);
    m_pause.Serialize(archive);
    m_repeat.Serialize(archive);
    m_result.Serialize(archive);
    m_setter.Serialize(archive);
    return;
  }
  const uint32_t schema = CsoArchiveSchema(archive);
  m_kind = CsoGetU16(archive);
  SelectKind();
  const uint32_t before = archive.GetLoadCount();
  m_owner = CsmReadLineArray(archive);
  // The owner is a list met before; one made here would belong to nobody.
  if (m_owner && archive.GetLoadCount() > before) {
    delete m_owner;
    m_owner = nullptr;
    archive.Fail(kArchiveBadClass);
  }
  // Covers both a stored null and the list just thrown away.
  if (!m_owner) m_owner = CsmLineArray::LoadingList();
  archive >> m_text;
  archive >> m_displayText;
  m_start.Serialize(archive);
  m_end.Serialize(archive);
  m_outputs.Serialize(archive);
  m_switch.Serialize(archive);
  m_pulse.Serialize(archive);
  m_timer.Serialize(archive);
  m_counter.Serialize(archive);
  m_call.Serialize(archive);
  m_memory.Serialize(archive);
  m_logger.Serialize(archive);
  m_message.Serialize(archive);
  m_music.Serialize(archive);
  m_reset.Serialize(archive);
  m_pause.Serialize(archive);
  // These three parts are missing below their schema numbers, and reading an absent one would eat
  // the bytes of whatever follows the sentence.
  if (schema >= 108) m_repeat.Serialize(archive);
  if (schema >= 115) m_result.Serialize(archive);
  if (schema >= 127) m_setter.Serialize(archive);
  // Before the repeat count moved into the end condition it lived in the repeat part.
  if (schema >= 108 && schema <= 116 && m_kind == CsmLineKindRepeat) {
    // A layout 110 sentence of the repeat kind with 5 stored arrives here with m_count 5, which
    // becomes the end condition's repeat count. From 117 on m_count is just 2 and must not
    // overwrite the count already loaded.
    m_end.SetOp(CsmOpRepeat);
    m_end.SetRepeatCount(m_repeat.m_count);
  }
  // Neither field is in the archive, so loading sets both afresh.
  m_entered = 0;
  m_endEdited = 1;
}

// Registration

void CsmOfferSentenceClasses(CxxClassOffers& offers) {
  offers.Offer<CsmLineOutput>("CsmLineOutput");
  offers.Offer<CsmLineOutputArray>("CsmLineOutputArray");
  offers.Offer<CsmLineBase>("CsmLineBase");
  offers.Offer<CsmLineNull>("CsmLineNull");
  offers.Offer<CsmLineCall>("CsmLineCall");
  offers.Offer<CsmLineSwitch>("CsmLineSwitch");
  offers.Offer<CsmLinePulse>("CsmLinePulse");
  offers.Offer<CsmLineValue>("CsmLineValue");
  offers.Offer<CsmLineTimer>("CsmLineTimer");
  offers.Offer<CsmLineCounter>("CsmLineCounter");
  offers.Offer<CsmLineMemory>("CsmLineMemory");
  offers.Offer<CsmLineResult>("CsmLineResult");
  offers.Offer<CsmLineSetter>("CsmLineSetter");
  offers.Offer<CsmLineLogger>("CsmLineLogger");
  offers.Offer<CsmLineMessage>("CsmLineMessage");
  offers.Offer<CsmLineMusic>("CsmLineMusic");
  offers.Offer<CsmLineReset>("CsmLineReset");
  offers.Offer<CsmLinePause>("CsmLinePause");
  offers.Offer<CsmLineRepeet>("CsmLineRepeet");
  offers.Offer<CsmLine>("CsmLine");
  offers.Offer<CsmLineArray>("CsmLineArray");
}

#pragma once
// The context of one build of a sentence's or a condition's English text. Made as a
// local object and never stored.
#include <cstdint>

#include "base/persist/object.h"
#include "base/text/tstring.h"

class CsmBiCondition;
class CsmLine;
class CsmLineOutputArray;

class CsmGenerateTextContext : public CxObject {
 public:
  void Serialize(CxxArchive&) override {}

  CsmLine* sentence = nullptr;
  CsmBiCondition* startPair = nullptr;
  CsmBiCondition* endPair = nullptr;
  CsmLineOutputArray* outputs = nullptr;
  // 1 while the end condition is described, else 0.
  int32_t whichCondition = 0;
  // 1 inside an and/or pair or inside an instruction's own phrase.
  int32_t instructionFlag = 0;
  CxxTString outputsText;
  CxxTString startText;
  CxxTString endText;
  CxxTString wholeText;
  int32_t startPhraseBegin = 0;
  int32_t startPhraseEnd = 0;
  int32_t instructionBegin = 0;
  int32_t instructionEnd = 0;
  int32_t endPhraseBegin = 0;
  int32_t endPhraseEnd = 0;
};

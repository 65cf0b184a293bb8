/*
 * Defines each shared text as a function holding its own static, so code running during start-up
 * gets a finished text whatever order the source files initialise in.
 */
#include "base/persist/startup_texts.h"

// The language builds the static once, even under simultaneous first calls.
#define KORVANE_TEXT_CONSTANT(function, value) \
  const CxxTString& function() {               \
    static const CxxTString text(value);       \
    return text;                               \
  }

KORVANE_TEXT_CONSTANT(CxxDocumentSignature, u"WREN")
KORVANE_TEXT_CONSTANT(CxxTuneSpace, u" ")
KORVANE_TEXT_CONSTANT(CxxTuneTwoSpaces, u"  ")
KORVANE_TEXT_CONSTANT(CxxTuneSharp, u"#")
KORVANE_TEXT_CONSTANT(CxxTuneFlat, u"\u266D")
KORVANE_TEXT_CONSTANT(CxxTuneNoteLetters, u"CCDDEFFGGAAB")
KORVANE_TEXT_CONSTANT(CxxTuneRest, u"R")
KORVANE_TEXT_CONSTANT(CxxTuneLineEnd, u"\r\n")
KORVANE_TEXT_CONSTANT(CxxTuneSubscriptDigits,
                      u"\u2080\u2081\u2082\u2083\u2084\u2085\u2086\u2087\u2088\u2089")

#undef KORVANE_TEXT_CONSTANT

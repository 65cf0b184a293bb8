#pragma once
// Shared text constants made at start-up: the document signature and the pieces of
// tune text. Each is made on first use and lives to the end of the program.
#include "base/text/tstring.h"

// "WREN", written first in a document and compared when reading.
const CxxTString& CxxDocumentSignature();
// Tune text: " ", "  ", "#", the flat sign U+266D, "R", CR LF.
const CxxTString& CxxTuneSpace();
const CxxTString& CxxTuneTwoSpaces();
const CxxTString& CxxTuneSharp();
const CxxTString& CxxTuneFlat();
const CxxTString& CxxTuneRest();
const CxxTString& CxxTuneLineEnd();
// The letter of semitone n (0 = C .. 11 = B) is the unit at position n.
const CxxTString& CxxTuneNoteLetters();
// U+2080 .. U+2089: the subscript digit of octave n is the unit at position n.
const CxxTString& CxxTuneSubscriptDigits();

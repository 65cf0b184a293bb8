#pragma once
// The decimal point and the three unit signs (degree, squared, cubed) of the string
// resources, and the conversions between them and the marker characters stored in texts.

// Marker characters that stand for unit symbols 1, 2 and 3 inside stored texts.
enum AaUnitMark : char16_t {
  kAaMarkDegree = 0xFFB0,
  kAaMarkSquared = 0xFFB2,
  kAaMarkCubed = 0xFFB3,
};

bool AaNumberSymbolsInit();
void AaNumberSymbolsDone();
bool AaNumberSymbolsInit2();
void AaNumberSymbolsDone2();
bool AaLoadNumberSymbols();
// Loaded state is dropped; the next AaNumberSymbolsInit loads again (tests change resources).
void AaResetNumberSymbolsForTesting();

const char16_t* AaGetDecimalPointText();
char16_t AaGetDecimalPoint();
// True when the decimal point is not ".".
bool AaHasLocalPoint();
const char16_t* AaGetUnitSymbol(int n);  // n = 1, 2, 3
const char16_t* AaGetUnitPlain(int n);
int AaGetCodePage();

// Texts are processed up to 255 characters; capacities include the terminator.
void AaMarksToUnitSymbols(char16_t* dst, const char16_t* src, int capacity);
void AaUnitSymbolsToMarks(char16_t* dst, const char16_t* src, int capacity);
void AaUnitSymbolsToPlainCopy(char16_t* dst, const char16_t* src, int capacity);
void AaReplaceUnitSymbols(char16_t* text, char16_t c1, char16_t c2, char16_t c3, char16_t cPoint);
void AaExpandUnitMarks(char16_t* text, char16_t m1, char16_t m2, char16_t m3, char16_t mPoint,
                       int capacity);
void AaUnitSymbolsToPlain(char16_t* text, int capacity);

void AaDecimalPointToLocal(char16_t* text);
void AaDecimalPointToDot(char16_t* text);
// dst holds 20 characters.
bool AaLocalNumberToC(const char16_t* text, char16_t* dst);

#pragma once
// Numbers to text and back under the decimal point of the string resources.
// Every routine writes at most `capacity` characters, terminator included.

// Format table: 0 "%.*f", 1 "%.*e", 2 "%.*g".
void AaFormatNumber(char16_t* buf, int capacity, double x, int formatIndex, int precision);
void AaFormatNumberLocal(char16_t* buf, int capacity, double x, int formatIndex, int precision);
void AaFormatG(char16_t* buf, int capacity, double x);
void AaFormatGLocal(char16_t* buf, int capacity, double x);
void AaFormatPrecG(char16_t* buf, int capacity, double x, int precision);
void AaFormatPrecGLocal(char16_t* buf, int capacity, double x, int precision);
void AaFormatPrecE(char16_t* buf, int capacity, double x, int precision);
void AaFormatPrecELocal(char16_t* buf, int capacity, double x, int precision);
void AaFormatFOrE(char16_t* buf, int capacity, double x, int precision, double limit);
void AaFormatFOrELocal(char16_t* buf, int capacity, double x, int precision, double limit);
// The value in a field of capacity − 1 characters, dropping decimals as needed.
void AaFormatFit(char16_t* buf, int capacity, double x, int decimals);
void AaFormatFitLocal(char16_t* buf, int capacity, double x, int decimals);
void AaFormatIntFit(char16_t* buf, int capacity, int value);

double AaParseNumber(const char16_t* text);
bool AaParseNumberStrict(const char16_t* text, double* out);
double AaParseNumberLocal(const char16_t* text);
bool AaParseNumberLocalStrict(const char16_t* text, double* out);

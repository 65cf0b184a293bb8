#pragma once
// The one text type of the system: UTF-16 code units on std::u16string.
// Lengths and positions count code units, so they match the stored documents.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <sstream>
#include <string>

class CxxArchive;

class CxxTString {
 public:
  // Formatted pieces never grow beyond this many code units.
  static constexpr size_t kFormatLimit = 1023;
  // Six unit symbols beside the decimal separator.
  enum UnitSymbol : int32_t {
    kUnitDegree = 0,        // "°"
    kUnitSquared = 1,       // "²"
    kUnitCubed = 2,         // "³"
    kUnitDegreeWord = 3,    // "degrees "
    kUnitSquaredPlain = 4,  // "2"
    kUnitCubedPlain = 5,    // "3"
    kUnitSymbolCount = 6
  };
  static constexpr size_t kUnitSymbolMax = 11;

  // Construction and assignment
  CxxTString();                      // empty
  CxxTString(const char16_t* text);  // null gives the empty text
  CxxTString(const CxxTString& other);
  CxxTString(CxxTString&& other) noexcept;
  CxxTString(const std::u16string& text);
  CxxTString(std::u16string&& text) noexcept;
  // From 8-bit text through the multibyte conversion; empty when it fails.
  explicit CxxTString(const char* text);
  virtual ~CxxTString();

  CxxTString& operator=(const char16_t* text);
  CxxTString& operator=(const CxxTString& other);
  CxxTString& operator=(CxxTString&& other) noexcept;
  void AssignStd(const std::u16string& text);
  // Keeps the previous text when the conversion fails or gives nothing.
  void AssignMultiByte(const char* text);
  // These three give the empty text when the conversion fails.
  void AssignAnsi(const char* text);
  void AssignUtf8(const char* text);
  void AssignCodePage(const char* text, int32_t codePage);
  void Clear();

  // Access to the code units
  const std::u16string& Std() const { return m_text; }
  std::u16string& Std() { return m_text; }
  const char16_t* c_str() const { return m_text.c_str(); }
  size_t GetLength() const { return m_text.size(); }
  bool IsEmpty() const { return m_text.empty(); }
  char16_t operator[](size_t index) const { return m_text[index]; }
  char16_t& operator[](size_t index) { return m_text[index]; }

  CxxTString& operator+=(const CxxTString& other);
  CxxTString& operator+=(const char16_t* text);
  CxxTString& operator+=(char16_t unit);
  friend CxxTString operator+(const CxxTString& a, const CxxTString& b);
  friend bool operator==(const CxxTString& a, const CxxTString& b) { return a.m_text == b.m_text; }
  friend bool operator==(const CxxTString& a, const char16_t* b);
  friend bool operator<(const CxxTString& a, const CxxTString& b) { return a.m_text < b.m_text; }

  // Conversions out: zero-terminated into the buffer; a text that does not fit
  // or cannot be converted leaves an empty buffer. Both return the buffer.
  char* ToNarrow(char* buffer, size_t size) const;
  char* ToUtf8(char* buffer, size_t size) const;
  std::string ToStdString() const;
  std::string ToStdStringUtf8() const;

  // Comparison and search; only A-Z fold to a-z.
  int CompareNoCase(const char16_t* text) const;
  bool Contains(const char16_t* text) const;
  bool ContainsNoCase(const char16_t* text) const;
  void Replace(const char16_t* search, const char16_t* replacement);

  // Trimming and cleaning; a text of white space only stays as it is.
  void TrimLeft();
  void TrimRight();
  void TrimLeftKeepEol();
  void TrimRightKeepEol();
  void ReplaceControlChars();

  // Fields, quote-aware. A missing field gives false and an empty output.
  bool FindDelimiter(char16_t delimiter, size_t& position) const;
  bool SplitField(CxxTString& out, char16_t delimiter, int32_t index) const;
  bool GetField(CxxTString& out, char16_t delimiter, int32_t index) const;
  bool GetFieldKeepEol(CxxTString& out, char16_t delimiter, int32_t index) const;
  bool FindWhiteSpace(size_t& position) const;
  bool SplitFieldWS(CxxTString& out, int32_t index) const;
  bool GetFieldWS(CxxTString& out, int32_t index) const;
  bool Unquote(uint32_t depth = 1);
  int32_t FindFieldIndex(const char16_t* list, char16_t delimiter, bool ignoreCase) const;
  int32_t FindFieldContained(const char16_t* list, char16_t delimiter, bool ignoreCase) const;

  // Numbers. ToDouble writes the output only when the whole text is a number.
  bool ToDouble(double& out) const;
  double GetDouble() const;
  bool ToDoubleLocale(double& out) const;
  double GetDoubleLocale() const;
  bool ToDoubleAnySeparator(double& out) const;
  bool AssignWithPoint(const CxxTString& source);
  void SetDouble(double value, int32_t decimals);
  void SetDoublePlain(double value, int32_t decimals);
  void SetDoubleFixedOrExp(double value, int32_t decimals, double limit);
  void SetDoubleFixedOrExpPlain(double value, int32_t decimals, double limit);
  // width counts the room including one place for a terminator.
  void SetIntFitted(int32_t value, int32_t width);
  void LocaliseDecimal();
  void DelocaliseDecimal();
  void PointToSeparator();
  void SeparatorToPoint();

  // Printf-style formatting with the Windows conventions: "%s" takes a
  // const char16_t*, "%d"/"%ld"/"%i" int32, "%u" uint32, "%hs" a narrow text,
  // exponents with three digits. The formatted piece is cut at kFormatLimit.
  void Format(const char16_t* format, ...);
  void AppendFormat(const char16_t* format, ...);
  void FormatV(const char16_t* format, va_list args);
  void AppendFormatV(const char16_t* format, va_list args);

  // The Unicode string record of the archive.
  void Write(CxxArchive& archive) const;
  void Read(CxxArchive& archive);

  // Message texts, defined with the message table: the global table's text, or the whole
  // string-table entry. True when the id has a text.
  bool LoadMessage(uint32_t id);
  bool LoadString(uint32_t id);

  // Process-wide locale symbols, set once at start-up.
  // LoadLocaleSymbols lives with the message texts, which it reads.
  static void LoadLocaleSymbols();
  static void SetDecimalSeparator(const char16_t* text);
  static void SetUnitSymbol(int32_t which, const char16_t* text);
  static const char16_t* GetDecimalSeparator();
  static char16_t GetDecimalChar();
  static bool HasLocalDecimal();
  static const char16_t* GetUnitSymbol(int32_t which);
  static constexpr uint32_t GetNoCharacter() { return 0xFFFF; }
  static constexpr int32_t GetNoPosition() { return -1; }

 private:
  void ApplySeparator();
  std::u16string m_text;
};

template <>
struct std::hash<CxxTString> {
  size_t operator()(const CxxTString& s) const noexcept {
    return std::hash<std::u16string>()(s.Std());
  }
};

// First occurrence of pattern in text, or null.
const char16_t* CxxFindText(const char16_t* text, const char16_t* pattern);

// In-memory text streams handed to the line-oriented loaders.
class CxxTStringStream : public std::basic_stringstream<char16_t> {
 public:
  CxxTStringStream();
  explicit CxxTStringStream(const std::u16string& text);
  ~CxxTStringStream() override;
};

class CxxStringStream : public std::stringstream {
 public:
  CxxStringStream();
  explicit CxxStringStream(const std::string& text);
  ~CxxStringStream() override;
};

// One line; CR, LF and CR LF end it. A last line without a line end is
// delivered in `line` but answers false.
bool CxxStreamReadLine(std::basic_istream<char16_t>& stream, CxxTString& line);
bool CxxStreamReadLineNarrow(std::istream& stream, CxxTString& line);

#pragma once
// The program as text for the two line-text views (the program lines pane and the
// "Program Script" window): module headings, underlined, and sentences one below the
// other, word-wrapped to the view or the printed page. One pass serves drawing, measuring,
// hit testing and pagination; nothing is kept between passes.
//
// CdwTextDC is the context of one pass (metrics, fonts, colours, flags, results) and
// wraps and highlights one entry; CdwText walks the modules and sentences. The view that
// owns the pass answers CdwTextView; the program is read through CdwTextProgram, which
// the shell installs.
#include <cstdint>

#include "base/text/tstring.h"
#include "media/picture/drawing_context.h"
#include "platform/gdi/gdi_types.h"

class CdwText;
class CscSystem;
class CxxFontSpec;

// What a pass needs of the view it lays out for.
class CdwTextView {
 public:
  virtual ~CdwTextView() = default;
  // A window context prepared by the view (its OnPrepareDC), released after the pass.
  virtual HDC GetPreparedWindowDC() { return nullptr; }
  virtual void ReleaseWindowDC(HDC dc) {}
  virtual RECT GetClientRect() { return RECT{0, 0, 0, 0}; }
  // The client size without scroll bars.
  virtual SIZE GetTrueClientSize() { return SIZE{0, 0}; }
  // Each calls one of the CdwText layouts.
  virtual void LayoutScreen(CdwText& text) {}
  virtual void LayoutPrint(CdwText& text) {}
  virtual void SetPageCount(int32_t count) {}
};

// What a pass reads of the program: modules by their index in the system's module list,
// sentences by their index in the module.
class CdwTextProgram {
 public:
  virtual ~CdwTextProgram() = default;
  virtual int32_t GetModuleCount(CscSystem* system) { return 0; }
  virtual CxxTString GetModuleName(CscSystem* system, int32_t module) { return CxxTString(); }
  virtual int32_t GetSentenceCount(CscSystem* system, int32_t module) { return 0; }
  virtual CxxTString GetSentenceText(CscSystem* system, int32_t module, int32_t sentence) {
    return CxxTString();
  }
  // -1 without one.
  virtual int32_t GetCurrentSentence(CscSystem* system, int32_t module) { return -1; }
  // Above 0 while the sentence executes.
  virtual int32_t GetRunningCount(CscSystem* system, int32_t module, int32_t sentence) {
    return 0;
  }
  // Character positions of phrase 0-2; false when they cannot be told.
  virtual bool GetPhraseRange(CscSystem* system, int32_t module, int32_t sentence, int32_t phrase,
                              int32_t& start, int32_t& end) {
    return false;
  }
  // The module's visual in the current content view carries the selected mark.
  virtual bool IsModuleMarked(CscSystem* system, int32_t module) { return false; }
  // 0 Design, 1 Run, 2 Check, 3 Control.
  virtual int32_t GetRunMode(CscSystem* system) { return 0; }
  // The instruction font of the system's options (of the application's without a system).
  virtual const CxxFontSpec* GetInstructionFont(CscSystem* system) { return nullptr; }
  // Of the current content view.
  virtual void SyncSelectionMarks(CscSystem* system) {}
  virtual bool IsDesignView(CscSystem* system) { return GetRunMode(system) == 0; }
  virtual int32_t GetLinkMode(CscSystem* system) { return 0; }
  // The module index of the content view's single selection, -1 when it is no module.
  virtual int32_t GetSingleSelectedModule(CscSystem* system) { return -1; }
};

CdwTextProgram& CdwTextModel();
// Not owned; null restores the defaults. Answers the one installed before.
CdwTextProgram* CdwSetTextProgram(CdwTextProgram* program);
// Whether one is installed (the start-up test asks; the defaults stay as they are).
bool CdwTextModelInstalled();

// Colour states of an entry.
enum : int32_t { kCdwTextNormal = 0, kCdwTextHighlighted = 1, kCdwTextMarked = 2 };

class CdwTextDC : public CaaDC {
 public:
  CdwTextDC();
  CdwTextDC(const CdwTextDC&) = delete;
  CdwTextDC& operator=(const CdwTextDC&) = delete;
  ~CdwTextDC() override;

  void Bind(CscSystem* system, CdwTextView* view) {
    layoutSystem = system;
    ownerView = view;
  }

  void BeginLayout(bool useTrueClientSize);
  void EndLayout();
  void RunLayout(bool useTrueClientSize);
  void EnsureLayout(bool useTrueClientSize);
  void RelayoutForPrint();
  void RelayoutForScreen();
  // The point in logical units; a prepared context must be bound.
  void HitTest(POINT point);

  // Returns the y below the entry.
  int32_t LayoutEntry(const CxxTString& text, int32_t x, int32_t y, bool underline,
                      int32_t colourState, int32_t highlightStart, int32_t highlightEnd,
                      bool measureOnly, int32_t* outRight);
  int32_t WrapText(const CxxTString& text, RECT& rect, bool measureOnly);
  int32_t DrawWrapped(const CxxTString& text, RECT& rect, bool measureOnly);
  void DrawRuns(const char16_t* text, int32_t length, const RECT& area, RECT& runRect,
                POINT& point, bool measureOnly);

  bool IsPrinting() const;

  int32_t layoutValid = 0;
  int32_t printMode = 0;
  TEXTMETRICW metrics{};
  int32_t indentX = 2;
  int32_t indentY = 2;
  int32_t tabWidth = 8;
  RECT pageRect{0, 0, 1, 1};
  RECT extentRect{0, 0, 1, 1};
  // Where the last layout placed its first highlighted entry (the current sentence); -1
  // when it highlighted none.
  int32_t highlightTop = -1;
  int32_t highlightBottom = -1;
  int32_t measureOnly = 0;
  int32_t hitTesting = 0;
  int32_t pageToPrint = -1;
  int32_t hitX = 0;
  int32_t hitY = 0;
  int32_t hitModule = -1;
  int32_t hitSentence = -1;
  int32_t underlineSelected = 0;
  int32_t colourState = 0;
  int32_t highlightStart = 0;
  int32_t highlightEnd = 0;
  COLORREF textColour;
  COLORREF normalBackground;
  COLORREF markedBackground;
  CscSystem* layoutSystem = nullptr;
  CdwTextView* ownerView = nullptr;
  // The walk this context belongs to, handed to the view's layout operations.
  CdwText* owner = nullptr;
  HFONT layoutFont = nullptr;
  HFONT underlinedFont = nullptr;

 private:
  void SelectColours(int32_t state);
  // A font as the font description gives it, for the bound context, its height given in points as MFC's
  // CreatePointFontIndirect takes it.
  HFONT CreatePointFont(const CxxFontSpec& spec, bool underline) const;

  COLORREF m_savedBack = 0;
  COLORREF m_savedText = 0;
  int m_savedMode = 0;
  HGDIOBJ m_savedFont = nullptr;
  bool m_inPass = false;
  // A pass ran on a context (its own or a borrowed window context).
  bool m_contextSeen = false;
};

class CdwText {
 public:
  CdwText() { m_dc.owner = this; }
  CdwText(const CdwText&) = delete;
  CdwText& operator=(const CdwText&) = delete;
  virtual ~CdwText() = default;

  CdwTextDC& GetDC() { return m_dc; }
  void Bind(CscSystem* system, CdwTextView* view) { m_dc.Bind(system, view); }

  // The compact layouts of the lines pane.
  void LayoutSelectedModule();
  void LayoutAllModules();
  void LayoutAllModulesPlain();
  void LayoutProgram();
  // The expanded layouts, from a position (module, sentence; sentence -1: the heading).
  int32_t LayoutLinesModule(bool measureOnly, int32_t& module, int32_t& sentence, int32_t y);
  int32_t LayoutScriptModule(bool measureOnly, int32_t& module, int32_t& sentence, int32_t y);
  int32_t LayoutLinesFrom(bool measureOnly, int32_t& module, int32_t& sentence);
  int32_t LayoutScriptFrom(bool measureOnly, int32_t& module, int32_t& sentence);
  int32_t LayoutLinesView();
  void LayoutScriptView();
  void PrintScriptPages();
  void HitTest(POINT point) { m_dc.HitTest(point); }

 private:
  void LayoutCompact(bool marks);
  int32_t LayoutModule(bool script, bool measureOnly, int32_t& module, int32_t& sentence,
                       int32_t y);
  int32_t LayoutFrom(bool script, bool measureOnly, int32_t& module, int32_t& sentence);
  // The highlighted phrase of the current sentence by the link mode (0: the whole text).
  void PhraseByLinkMode(int32_t module, int32_t sentence, int32_t length, int32_t& start,
                        int32_t& end);

  CdwTextDC m_dc;
};

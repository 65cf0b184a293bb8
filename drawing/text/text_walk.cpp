// The walk over the program's modules and sentences: the compact layouts of the lines
// pane, the expanded layouts of the lines pane and the "Program Script" window, and the
// pages of a printed script.
#include <algorithm>

#include "drawing/text/text_layout.h"

namespace {

// Counts UTF-16 units up to the terminator, so a character outside the basic plane counts as two.
// The callers pass this as the highlight end when the whole text is meant.
int32_t Length(const CxxTString& text) {
  return static_cast<int32_t>(std::char_traits<char16_t>::length(text.c_str()));
}

}  // namespace

void CdwText::PhraseByLinkMode(int32_t module, int32_t sentence, int32_t length, int32_t& start,
                               int32_t& end) {
  // The whole text is set first, so both ways out below without a phrase leave a usable range.
  start = 0;
  end = length;
  CscSystem* system = m_dc.layoutSystem;
  const int32_t mode = CdwTextModel().GetLinkMode(system);
  // Link modes 1 to 3 select phrases 0 to 2, hence the mode - 1 below; mode 2, for example,
  // highlights phrase 1.
  if (mode < 1 || mode > 3) return;
  // Separate locals keep start and end intact should the model write to its outputs and still
  // answer false.
  int32_t s = 0, e = 0;
  // A range that cannot be told is highlighted whole.
  if (CdwTextModel().GetPhraseRange(system, module, sentence, mode - 1, s, e)) {
    start = s;
    end = e;
  }
}

// Lists the sentences of the one selected module without its heading. The sentence current in the
// model is highlighted, narrowed to a phrase by PhraseByLinkMode.
void CdwText::LayoutSelectedModule() {
  CdwTextProgram& program = CdwTextModel();
  CscSystem* system = m_dc.layoutSystem;
  program.SyncSelectionMarks(system);
  const int32_t module = program.GetSingleSelectedModule(system);
  // Covers both -1, when the selection is no module, and an index beyond the module list. Nothing
  // is placed then.
  if (module < 0 || module >= program.GetModuleCount(system)) return;
  const int32_t x = m_dc.pageRect.left + m_dc.indentX;
  int32_t y = m_dc.pageRect.top;
  const int32_t current = program.GetCurrentSentence(system, module);
  const int32_t count = program.GetSentenceCount(system, module);
  for (int32_t s = 0; s < count; ++s) {
    const CxxTString text = program.GetSentenceText(system, module, s);
    const int32_t length = Length(text);
    int32_t state = kCdwTextNormal, start = 0, end = length;
    if (s == current) {
      state = kCdwTextHighlighted;
      PhraseByLinkMode(module, s, length, start, end);
    }
    const int32_t top = y;
    int32_t right = 0;
    y = m_dc.LayoutEntry(text, x, y, false, state, start, end, m_dc.measureOnly, &right);
    // Both vertical edges count as inside, so a point on the border of two entries matches both.
    // Here a point to the right of the text is no hit, unlike in LayoutModule, which tests the
    // height alone.
    if (m_dc.hitTesting && top <= m_dc.hitY && m_dc.hitY <= y && right >= m_dc.hitX) {
      m_dc.hitModule = module;
      m_dc.hitSentence = s;
      // A measuring pass can end at the first hit. A drawing pass goes on, or the sentences below
      // would stay unpainted, and a later match then replaces this one.
      if (m_dc.measureOnly) return;
    }
  }
}

// Shows one entry per module, its current sentence, one below the other. With marks, the modules
// that carry the selection mark are highlighted over their whole text.
void CdwText::LayoutCompact(bool marks) {
  CdwTextProgram& program = CdwTextModel();
  CscSystem* system = m_dc.layoutSystem;
  program.SyncSelectionMarks(system);
  const int32_t x = m_dc.pageRect.left + m_dc.indentX;
  int32_t y = m_dc.pageRect.top;
  const int32_t modules = program.GetModuleCount(system);
  for (int32_t m = 0; m < modules; ++m) {
    const int32_t current = program.GetCurrentSentence(system, m);
    // A module without a valid current sentence takes no room: y stays, and the next module moves
    // up.
    if (current < 0 || current >= program.GetSentenceCount(system, m)) continue;
    const CxxTString text = program.GetSentenceText(system, m, current);
    const int32_t state =
        marks && program.IsModuleMarked(system, m) ? kCdwTextHighlighted : kCdwTextNormal;
    y = m_dc.LayoutEntry(text, x, y, false, state, 0, Length(text), m_dc.measureOnly, nullptr);
  }
}

void CdwText::LayoutAllModules() {
  LayoutCompact(true);
}

void CdwText::LayoutAllModulesPlain() {
  LayoutCompact(false);
}

// Picks the compact layout. Outside the design view it shows the current sentences without marks;
// in it, a single selected module is listed sentence by sentence, and any other selection gives
// the marked overview of all modules.
void CdwText::LayoutProgram() {
  CdwTextProgram& program = CdwTextModel();
  CscSystem* system = m_dc.layoutSystem;
  if (!program.IsDesignView(system))
    LayoutAllModulesPlain();
  else if (program.GetSingleSelectedModule(system) >= 0)
    LayoutSelectedModule();
  else
    LayoutAllModules();
}

// Lays out one module from the given position and moves that position on. A finished module leaves
// module one higher and sentence at -1. A full page, or a hit while m_dc.measureOnly is set,
// leaves module unchanged, which is how LayoutFrom knows to stop.
int32_t CdwText::LayoutModule(bool script, bool measure, int32_t& module, int32_t& sentence,
                              int32_t y) {
  CdwTextProgram& program = CdwTextModel();
  CscSystem* system = m_dc.layoutSystem;
  const bool design = program.GetRunMode(system) == 0;
  const bool marked = program.IsModuleMarked(system, module);
  const bool printing = m_dc.IsPrinting();
  // Only the lines pane treats a single selected module specially; the script layout passes script
  // as true and so falls through to the hit and mark states.
  const bool selectedModule = !script && design && program.GetSingleSelectedModule(system) == module;
  const int32_t current = program.GetCurrentSentence(system, module);

  // Places one entry unless, when printing, it would run off a page it does not begin;
  // false then, leaving the position at it.
  auto entry = [&](const CxxTString& text, int32_t x, bool underline, int32_t state,
                   int32_t start, int32_t end, bool& hit) {
    hit = false;
    if (printing) {
      // Measured first, whatever the pass itself does, so that an entry bound for the next page
      // leaves no trace on this one.
      const int32_t bottom = m_dc.LayoutEntry(text, x, y, underline, state, start, end, true,
                                              nullptr);
      // With a page from 0 to 1000 and y at 960, an entry 60 high would end at 1020 and is put
      // off. At the top of a page it is placed even when too tall, since otherwise the position
      // would never move past it.
      if (y > m_dc.pageRect.top && bottom > m_dc.pageRect.bottom) return false;
    }
    const int32_t top = y;
    y = m_dc.LayoutEntry(text, x, y, underline, state, start, end, measure, nullptr);
    hit = m_dc.hitTesting && top <= m_dc.hitY && m_dc.hitY <= y;
    return true;
  };

  if (sentence == -1) {
    const CxxTString name = program.GetModuleName(system, module);
    int32_t state = kCdwTextNormal;
    if (design) {
      // An entry found by a hit test outranks the selection mark, so a clicked heading shows as
      // marked rather than highlighted.
      if (m_dc.hitModule == module && m_dc.hitSentence == -1)
        state = kCdwTextMarked;
      else if (marked)
        state = kCdwTextHighlighted;
    }
    bool hit = false;
    if (!entry(name, m_dc.pageRect.left + m_dc.indentX, true, state, 0, Length(name), hit))
      return y;
    if (hit) {
      m_dc.hitModule = module;
      m_dc.hitSentence = -1;
    }
    // Set as soon as the heading is placed. If the first sentence no longer fits, the next page
    // resumes at sentence 0 and does not repeat the heading.
    sentence = 0;
    if (hit && m_dc.measureOnly) return y;
  }
  const int32_t x = m_dc.pageRect.left + m_dc.indentX + m_dc.tabWidth;
  const int32_t count = program.GetSentenceCount(system, module);
  for (; sentence < count; ++sentence) {
    const CxxTString text = program.GetSentenceText(system, module, sentence);
    const int32_t length = Length(text);
    int32_t state = kCdwTextNormal, start = 0, end = length;
    const bool hitHere = m_dc.hitModule == module && m_dc.hitSentence == sentence;
    if (!design) {
      // While the program runs several sentences may be executing, so the state comes from the
      // running count and not from the current sentence.
      if (program.GetRunningCount(system, module, sentence) > 0) state = kCdwTextHighlighted;
    } else if (selectedModule) {
      // In the selected module the current sentence takes the highlight and hits are not shown.
      // This is the one case here that narrows the highlight to a phrase.
      if (sentence == current) {
        state = kCdwTextHighlighted;
        PhraseByLinkMode(module, sentence, length, start, end);
      }
    } else if (hitHere) {
      state = kCdwTextMarked;
    } else if (marked && sentence == current) {
      state = kCdwTextHighlighted;
    }
    bool hit = false;
    if (!entry(text, x, false, state, start, end, hit)) return y;
    if (hit) {
      m_dc.hitModule = module;
      m_dc.hitSentence = sentence;
      if (m_dc.measureOnly) {
        // Steps past the sentence hit, as the heading case does, while module stays the same and
        // so ends the walk in LayoutFrom.
        ++sentence;
        return y;
      }
    }
  }
  ++module;
  sentence = -1;
  return y;
}

int32_t CdwText::LayoutLinesModule(bool measure, int32_t& module, int32_t& sentence, int32_t y) {
  return LayoutModule(false, measure, module, sentence, y);
}

int32_t CdwText::LayoutScriptModule(bool measure, int32_t& module, int32_t& sentence,
                                    int32_t y) {
  return LayoutModule(true, measure, module, sentence, y);
}

// Walks modules from the given position until the program ends, the page is full or a measuring
// hit stops it, and returns the y below the last entry placed.
int32_t CdwText::LayoutFrom(bool script, bool measure, int32_t& module, int32_t& sentence) {
  CdwTextProgram& program = CdwTextModel();
  const int32_t modules = program.GetModuleCount(m_dc.layoutSystem);
  const bool printing = m_dc.IsPrinting();
  int32_t y = m_dc.pageRect.top;
  while (module >= 0 && module < modules) {
    const int32_t before = module;
    y = LayoutModule(script, measure, module, sentence, y);
    if (module == before) return y;  // the page is full
    if (printing && module < modules) {
      // Only a module that begins a page may be split: try the next one on a copy.
      int32_t m = module, s = sentence;
      // If one module ends at 700 of 1000 and the next needs 400, the trial stops early and leaves
      // m unchanged. This page then ends here, and the next one begins with that module's heading.
      // Should it exceed a whole page, it is split there.
      LayoutModule(script, true, m, s, y);
      if (m == module) return y;
    }
  }
  return y;
}

int32_t CdwText::LayoutLinesFrom(bool measure, int32_t& module, int32_t& sentence) {
  return LayoutFrom(false, measure, module, sentence);
}

int32_t CdwText::LayoutScriptFrom(bool measure, int32_t& module, int32_t& sentence) {
  return LayoutFrom(true, measure, module, sentence);
}

int32_t CdwText::LayoutLinesView() {
  CdwTextModel().SyncSelectionMarks(m_dc.layoutSystem);
  int32_t module = 0, sentence = -1;
  return LayoutLinesFrom(m_dc.measureOnly, module, sentence);
}

void CdwText::LayoutScriptView() {
  CdwTextModel().SyncSelectionMarks(m_dc.layoutSystem);
  int32_t module = 0, sentence = -1;
  LayoutScriptFrom(m_dc.measureOnly, module, sentence);
}

// With a negative pageToPrint the pages are counted and reported to the view; otherwise that page,
// counted from 0, is laid out. Page breaks arise only while m_dc.IsPrinting() holds, as
// LayoutModule and LayoutFrom test it.
void CdwText::PrintScriptPages() {
  const int32_t modules = CdwTextModel().GetModuleCount(m_dc.layoutSystem);
  int32_t module = 0, sentence = -1;
  // Every page places at least the entry at its top, so each round moves on; the check
  // only guards against a model that changes under the walk.
  auto page = [&](bool measure) {
    const int32_t m = module, s = sentence;
    LayoutScriptFrom(measure, module, sentence);
    return module != m || sentence != s;
  };
  if (m_dc.pageToPrint < 0) {
    int32_t pages = 0;
    while (module < modules && page(true)) ++pages;
    if (m_dc.ownerView) m_dc.ownerView->SetPageCount(pages);
    return;
  }
  // Earlier pages are measured just to find where the wanted one starts: for page 2, pages 0 and 1
  // are walked first. A page number past the end lays out nothing.
  for (int32_t n = 0; n < m_dc.pageToPrint && module < modules; ++n)
    if (!page(true)) return;
  if (module < modules) LayoutScriptFrom(m_dc.measureOnly, module, sentence);
}

// The program as text: entry colours and highlighted phrases, the wrap width, a word
// wider than the line inside a highlighted sentence, headings and sentences of the
// expanded layouts, hit tests and printed pages.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/files/font_spec.h"
#include "drawing/tests/draw_fixture.h"
#include "drawing/text/text_layout.h"

namespace {

struct Module {
  std::u16string name;
  std::vector<std::u16string> sentences;
  int32_t current = -1;
  bool marked = false;
  std::vector<int32_t> running = {};
};

class FakeProgram final : public CdwTextProgram {
 public:
  FakeProgram() : previous_(CdwSetTextProgram(this)) { UseTestFace(font, 100); }
  ~FakeProgram() override { CdwSetTextProgram(previous_); }

  int32_t GetModuleCount(CscSystem*) override { return static_cast<int32_t>(modules.size()); }
  CxxTString GetModuleName(CscSystem*, int32_t m) override {
    return CxxTString(modules[m].name.c_str());
  }
  int32_t GetSentenceCount(CscSystem*, int32_t m) override {
    return static_cast<int32_t>(modules[m].sentences.size());
  }
  CxxTString GetSentenceText(CscSystem*, int32_t m, int32_t s) override {
    return CxxTString(modules[m].sentences[s].c_str());
  }
  int32_t GetCurrentSentence(CscSystem*, int32_t m) override { return modules[m].current; }
  int32_t GetRunningCount(CscSystem*, int32_t m, int32_t s) override {
    const auto& r = modules[m].running;
    return s < static_cast<int32_t>(r.size()) ? r[s] : 0;
  }
  bool GetPhraseRange(CscSystem*, int32_t, int32_t, int32_t phrase, int32_t& start,
                      int32_t& end) override {
    if (phrase != 0 || phraseStart < 0) return false;
    start = phraseStart;
    end = phraseEnd;
    return true;
  }
  bool IsModuleMarked(CscSystem*, int32_t m) override { return modules[m].marked; }
  int32_t GetRunMode(CscSystem*) override { return runMode; }
  const CxxFontSpec* GetInstructionFont(CscSystem*) override { return &font; }
  int32_t GetLinkMode(CscSystem*) override { return linkMode; }
  int32_t GetSingleSelectedModule(CscSystem*) override { return single; }

  std::vector<Module> modules;
  int32_t runMode = 0;
  int32_t linkMode = 0;
  int32_t single = -1;
  int32_t phraseStart = -1, phraseEnd = -1;
  CxxFontSpec font;

 private:
  CdwTextProgram* previous_;
};

class FakeView final : public CdwTextView {
 public:
  RECT GetClientRect() override { return client; }
  SIZE GetTrueClientSize() override { return SIZE{client.right, client.bottom}; }
  void LayoutScreen(CdwText& text) override { screen(text); }
  void LayoutPrint(CdwText& text) override { text.PrintScriptPages(); }
  void SetPageCount(int32_t count) override { pages = count; }

  RECT client{0, 0, 300, 200};
  std::function<void(CdwText&)> screen = [](CdwText& text) { text.LayoutScriptView(); };
  int32_t pages = -1;
};

// Any stand-in address: the fakes never look behind it.
int g_systemTag;
CscSystem* const kSystem = reinterpret_cast<CscSystem*>(&g_systemTag);

class TextLayout : public ::testing::Test {
 protected:
  // A drawing pass over the whole client area of the canvas.
  void Paint(Canvas& canvas, const std::function<void(CdwText&)>& layout, int32_t width = 0) {
    view.client = RECT{0, 0, width ? width : canvas.width(), canvas.height()};
    CdwTextDC& dc = text.GetDC();
    dc.SetHDC(canvas.dc());
    text.Bind(kSystem, &view);
    dc.measureOnly = 0;
    dc.hitTesting = 0;
    dc.BeginLayout(false);
    layout(text);
    dc.EndLayout();
  }
  // Pixels of a colour inside a band of rows and columns.
  static int CountIn(const Canvas& canvas, Rgb colour, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += canvas.At(x, y) == colour;
    return n;
  }

  FakeProgram program;
  FakeView view;
  CdwText text;
};

const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kGrey{192, 192, 192};

TEST_F(TextLayout, EntryStatesPaintTheirColours) {
  struct Case {
    int32_t state;
    Rgb background;
  };
  const Case cases[] = {{kCdwTextNormal, kWhite}, {kCdwTextHighlighted, kBlack},
                        {kCdwTextMarked, kGrey}};
  const CxxTString sentence(u"When the button is pressed");
  for (const auto& c : cases) {
    Canvas canvas(300, 60, Rgb{10, 200, 10});
    int32_t bottom = 0, right = 0;
    Paint(canvas, [&](CdwText& t) {
      bottom = t.GetDC().LayoutEntry(sentence, 4, 4, false, c.state, 0, sentence.GetLength(),
                                     false, &right);
    });
    ASSERT_GT(bottom, 4);
    ASSERT_GT(right, 40);
    // The text's box is filled with the state's background, with ink of the other colour.
    EXPECT_GT(CountIn(canvas, c.background, 4, right, 4, bottom), (right - 4) * (bottom - 4) / 2)
        << c.state;
    EXPECT_EQ(canvas.At(right + 20, 10), (Rgb{10, 200, 10})) << "nothing right of the text";
  }
}

TEST_F(TextLayout, HighlightCoversOnlyThePhrase) {
  const CxxTString sentence(u"aaaa bbbb cccc dddd");
  struct Case {
    int32_t start, end;
    bool blackLeft, blackMiddle, blackRight;
  };
  const Case cases[] = {
      {5, 14, false, true, false},  // "bbbb cccc "
      {0, 19, true, true, true},    // the whole text in one piece
      {7, 7, false, false, false},  // an empty range: normal colours
      {12, 40, false, false, true}, // a range past the end is cut at it
      {9, 3, false, false, false},  // a reversed range highlights nothing
  };
  for (const auto& c : cases) {
    Canvas canvas(400, 40);
    int32_t bottom = 0, right = 0;
    Paint(canvas, [&](CdwText& t) {
      bottom = t.GetDC().LayoutEntry(sentence, 0, 0, false, kCdwTextHighlighted, c.start, c.end,
                                     false, &right);
    });
    ASSERT_GT(right, 60);
    // The rows above the glyphs show the background alone: black where highlighted.
    const int w = right / 19;  // about a character
    auto black = [&](int x0) { return CountIn(canvas, kBlack, x0, x0 + w, 0, 2) > w; };
    EXPECT_EQ(black(0), c.blackLeft) << c.start;
    EXPECT_EQ(black(9 * w), c.blackMiddle) << c.start;
    EXPECT_EQ(black(right - w), c.blackRight) << c.start;
  }
}

TEST_F(TextLayout, WordWiderThanTheLineInsideAHighlightIsPlacedAndTheRestFollows) {
  // Too wide for the line whatever the font: it is broken between characters.
  const std::u16string word(60, u'W');
  const CxxTString sentence((u"go " + word + u" then stop").c_str());
  Canvas canvas(400, 400);
  view.client = RECT{0, 0, 120, 400};
  CdwTextDC& dc = text.GetDC();
  dc.SetHDC(canvas.dc());
  text.Bind(kSystem, &view);
  dc.BeginLayout(false);
  const RECT area{0, 0, 120, 10000};
  RECT run{0, 0, 0, 0};
  POINT point{0, 0};
  const std::u16string s = sentence.c_str();
  dc.DrawRuns(s.c_str(), 3, area, run, point, false);
  dc.DrawRuns(s.c_str() + 3, static_cast<int32_t>(word.size()), area, run, point, false);
  dc.DrawRuns(s.c_str() + 3 + word.size(), 10, area, run, point, false);
  const int32_t line = dc.metrics.tmHeight;
  dc.EndLayout();
  EXPECT_GT(run.bottom, 3 * line) << "the word takes several lines";
  EXPECT_LE(run.right, 120);
  // Every line but the last is used, none is left empty.
  for (int32_t y = line / 2; y < run.bottom - line; y += line)
    EXPECT_GT(CountIn(canvas, kBlack, 0, 120, y - line / 4, y + line / 4), 0) << y;
  // And through LayoutEntry, as the views reach it.
  Canvas again(400, 400);
  int32_t bottom = 0;
  Paint(again, [&](CdwText& t) {
    bottom = t.GetDC().LayoutEntry(sentence, 0, 0, false, kCdwTextHighlighted, 3,
                                   3 + static_cast<int32_t>(word.size()), true, nullptr);
  });
  EXPECT_GT(bottom, 3 * line);
}

TEST_F(TextLayout, WrapWidthNeverFallsBelowTenCharacters) {
  const CxxTString sentence(u"one two three four five six seven eight nine ten");
  for (int32_t width : {400, 60, 5}) {
    Canvas canvas(500, 300);
    int32_t right = 0;
    int32_t ave = 0;
    Paint(
        canvas,
        [&](CdwText& t) {
          ave = t.GetDC().metrics.tmAveCharWidth;
          t.GetDC().LayoutEntry(sentence, 8, 0, false, kCdwTextNormal, 0, 0, true, &right);
        },
        width);
    const int32_t limit = std::max(width - text.GetDC().indentX, 8 + 10 * ave);
    EXPECT_LE(right, limit) << width;
    EXPECT_GT(right, 8 + 5 * ave) << width << ": words wrap at ten characters at the least";
  }
}

TEST_F(TextLayout, ExpandedLayoutsShowHeadingsAndSentencesOnePerLine) {
  program.modules = {{u"Main", {u"When the button is pressed", u"Switch on the light"}, 1},
                     {u"Empty", {}, -1},
                     {u"Beeper", {u"Sound the buzzer"}, 0}};
  Canvas canvas(400, 300);
  int32_t y = 0;
  Paint(canvas, [&](CdwText& t) { y = t.LayoutLinesView(); });
  const int32_t line = text.GetDC().metrics.tmHeight;
  EXPECT_EQ(y, 6 * line) << "three headings and three sentences";
  // Headings at the indent, sentences a tab further.
  const int32_t indent = text.GetDC().indentX, tab = text.GetDC().tabWidth;
  auto inkFrom = [&](int32_t row) {
    for (int x = 0; x < 400; ++x)
      if (CountIn(canvas, kBlack, x, x + 1, row * line, (row + 1) * line) > 0) return x;
    return -1;
  };
  EXPECT_GE(inkFrom(0), indent);
  EXPECT_LT(inkFrom(0), indent + tab);
  EXPECT_GE(inkFrom(1), indent + tab);
  EXPECT_GE(inkFrom(3), indent);
  EXPECT_LT(inkFrom(3), indent + tab) << "the module without sentences: its heading only";

  // The compact layout shows current sentences only, nothing of the empty module.
  Canvas compact(400, 300);
  Paint(compact, [&](CdwText& t) { t.LayoutAllModules(); });
  EXPECT_EQ(text.GetDC().extentRect.bottom, 2 * line);
}

TEST_F(TextLayout, SentenceStatesFollowTheModeAndTheSelection) {
  program.modules = {{u"Main", {u"First sentence", u"Second sentence", u"Third"}, 1, true}};
  struct Case {
    int32_t runMode;
    std::vector<int32_t> running;
    bool highlighted[3];
  };
  const Case cases[] = {
      {0, {}, {false, true, false}},      // design: the marked module's current sentence
      {1, {0, 0, 2}, {false, false, true}},  // a run: the sentence that executes
      {1, {}, {false, false, false}},
  };
  for (const auto& c : cases) {
    program.runMode = c.runMode;
    program.modules[0].running = c.running;
    Canvas canvas(400, 200);
    Paint(canvas, [&](CdwText& t) { t.LayoutScriptView(); });
    const int32_t line = text.GetDC().metrics.tmHeight;
    for (int s = 0; s < 3; ++s) {
      const int row = s + 1;
      const int black = CountIn(canvas, kBlack, 14, 24, row * line + 1, (row + 1) * line - 1);
      EXPECT_EQ(black > 10 * (line - 2) / 2, c.highlighted[s]) << c.runMode << " sentence " << s;
    }
  }
}

TEST_F(TextLayout, HitTests) {
  program.modules = {{u"Main", {u"Short", u"A longer sentence here"}, 0},
                     {u"Other", {u"Its only sentence"}, 0}};
  Canvas canvas(400, 300);
  view.client = RECT{0, 0, 400, 300};
  text.Bind(kSystem, &view);
  text.GetDC().SetHDC(canvas.dc());
  text.GetDC().BeginLayout(false);
  const int32_t line = text.GetDC().metrics.tmHeight;
  text.GetDC().EndLayout();
  struct Case {
    bool selectedModuleLayout;
    POINT point;
    int32_t module, sentence;
  };
  const Case cases[] = {
      {false, {5, line / 2}, 0, -1},           // the heading
      {false, {390, line + line / 2}, 0, 0},   // only the vertical position counts
      {false, {5, 4 * line + line / 2}, 1, 0},
      {false, {5, 280}, -1, -1},               // below everything
      {true, {10, line / 2}, 0, 0},
      {true, {390, line / 2}, -1, -1},         // right of "Short": nothing
      {true, {10, line + line / 2}, 0, 1},
  };
  for (const auto& c : cases) {
    program.single = c.selectedModuleLayout ? 0 : -1;
    view.screen = c.selectedModuleLayout ? std::function<void(CdwText&)>(
                                               [](CdwText& t) { t.LayoutSelectedModule(); })
                                         : [](CdwText& t) { t.LayoutLinesView(); };
    text.HitTest(c.point);
    EXPECT_EQ(text.GetDC().hitModule, c.module) << c.point.x << "," << c.point.y;
    EXPECT_EQ(text.GetDC().hitSentence, c.sentence) << c.point.x << "," << c.point.y;
  }
}

TEST_F(TextLayout, PrintedScriptPagesSplitOnlyTheModuleThatBeginsAPage) {
  auto sentences = [](int n) {
    std::vector<std::u16string> v;
    for (int i = 0; i < n; ++i) v.push_back(u"Sentence " + std::u16string(1, u'A' + i));
    return v;
  };
  // Pages of the canvas's height, in lines of the pinned font.
  Canvas probe(10, 10);
  text.Bind(kSystem, &view);
  text.GetDC().SetHDC(probe.dc());
  text.GetDC().BeginLayout(false);
  const int32_t line = text.GetDC().metrics.tmHeight;
  text.GetDC().EndLayout();
  text.GetDC().SetHDC(nullptr);
  struct Case {
    std::vector<int> moduleSizes;  // sentences per module
    int32_t pages;
  };
  const Case cases[] = {
      {{}, 0},
      {{2}, 1},        // 3 lines
      {{3, 3}, 2},     // 4 + 4 lines: the second starts a new page
      {{2, 2}, 1},     // 3 + 3 lines fit one page
      {{12}, 3},       // 13 lines split over pages of 6
      {{12, 1}, 3},    // the short one fits behind the split one's last line
      {{12, 5}, 4},    // a longer one does not: it starts the next page
  };
  for (const auto& c : cases) {
    program.modules.clear();
    for (size_t i = 0; i < c.moduleSizes.size(); ++i)
      program.modules.push_back({u"M" + std::u16string(1, u'0' + char16_t(i)),
                                 sentences(c.moduleSizes[i]), -1});
    Canvas page(300, 6 * line);
    text.GetDC().SetHDC(page.dc());
    view.pages = -1;
    text.GetDC().RelayoutForPrint();
    EXPECT_EQ(view.pages, c.pages) << c.moduleSizes.size();
    text.GetDC().printMode = 0;
  }
}

TEST_F(TextLayout, APrintedPageDrawsOnlyItsOwnEntries) {
  std::vector<std::u16string> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back(u"Sentence " + std::u16string(1, u'A' + i));
  program.modules = {{u"Main", twelve, -1}};
  Canvas probe(10, 10);
  text.Bind(kSystem, &view);
  text.GetDC().SetHDC(probe.dc());
  text.GetDC().BeginLayout(false);
  const int32_t line = text.GetDC().metrics.tmHeight;
  text.GetDC().EndLayout();
  struct Case {
    int32_t page;
    int32_t linesWithInk;
  };
  // The heading and twelve sentences on pages of six lines.
  const Case cases[] = {{0, 6}, {1, 6}, {2, 1}, {3, 0}};
  for (const auto& c : cases) {
    Canvas page(300, 6 * line);
    CdwTextDC& dc = text.GetDC();
    dc.SetHDC(page.dc());
    dc.printMode = 1;
    dc.measureOnly = 0;
    dc.pageToPrint = c.page;
    dc.BeginLayout(false);
    text.PrintScriptPages();
    dc.EndLayout();
    dc.printMode = 0;
    int32_t inked = 0;
    for (int32_t row = 0; row < 6; ++row)
      inked += CountIn(page, kBlack, 0, 300, row * line, (row + 1) * line) > 0;
    EXPECT_EQ(inked, c.linesWithInk) << "page " << c.page;
  }
}

}  // namespace

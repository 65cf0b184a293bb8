// The counter, logger and music settings records of the instruction dialogs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/files/file_spec.h"
#include "flowchart/conditions/conditions.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_parts.h"
#include "flowchart/tests/run_harness.h"
#include "scene/services/media_services.h"
#include "scene/tests/internal_fakes.h"

namespace {

// Writes the settings of a module's first sentence through the module's Set calls, then reads them
// back through the matching Get call or straight from the part of GetLineAt(0). The kind passed to
// Module decides which settings apply: 5 takes counter settings, 8 logger settings and 10 music
// settings. On a sentence of another kind both calls answer false, and the Get call resets its out
// arguments to defaults. The music options test also swaps in media and edit services for its own
// length.
class ModuleSettings : public ::testing::Test {
 protected:
  CsmModule* Module(int32_t firstKind) {
    auto m = std::make_unique<CsmModule>();
    CsoCreateInfo info;
    info.system = &system;
    info.objectType = CsoTypeModule;
    info.variant = firstKind;
    m->Initialise(info);
    modules.push_back(std::move(m));
    return modules.back().get();
  }
  template <class T>
  T* Make(int32_t type, int32_t kind) {
    auto d = MakeObject<T>(&system, type, kind);
    T* raw = d.get();
    owned.push_back(std::move(d));
    return raw;
  }

  // Members are destroyed in reverse order: devices first, then modules, then the system, and last
  // the fakes. Keep the system above whatever is built on it.
  FakeSystemServices services;
  FakeEditServices edit;
  CscSystem system;
  std::vector<std::unique_ptr<CsmModule>> modules;
  std::vector<std::unique_ptr<CsoObject>> owned;
};

struct CounterArgs {
  int32_t mode = 0;
  CxxTString interval;
  int32_t testKind = 0;
  int32_t countDown = 0;
  CxxTString start;
  CsoObject* reference = nullptr;
  CxxTString operand;
  // Comes only from the getter; SetCounterSettings has no such argument. Test kind 7 with operand
  // text "3" reads back as true.
  bool compares = false;
  int32_t shown = 0;
  int32_t only = 0;
};

bool ReadCounter(const CsmModule& m, CounterArgs& a) {
  return m.GetCounterSettings(a.mode, a.interval, a.testKind, a.countDown, a.start, a.reference,
                              a.operand, a.compares, a.shown, a.only);
}

}  // namespace

TEST_F(ModuleSettings, CounterSettingsRoundTrip) {
  CsmModule* m = Module(5);
  // The last two values, 0 and 1, are the opposite of the defaults 1 and 0, so a getter that only
  // filled in defaults would fail here.
  ASSERT_TRUE(m->SetCounterSettings(1, CxxTString(u"2.5"), 7, 1, CxxTString(u"12"), nullptr,
                                    CxxTString(u"3"), 0, 1));
  CounterArgs a;
  ASSERT_TRUE(ReadCounter(*m, a));
  EXPECT_EQ(a.mode, 1);
  EXPECT_EQ(a.interval.Std(), u"2.5");
  EXPECT_EQ(a.testKind, 7);
  EXPECT_TRUE(a.compares);
  EXPECT_EQ(a.countDown, 1);
  EXPECT_EQ(a.start.Std(), u"12");
  EXPECT_EQ(a.shown, 0);
  EXPECT_EQ(a.only, 1);
  EXPECT_EQ(m->GetLineAt(0)->CounterPart().m_startValue, 12);
}

TEST_F(ModuleSettings, CounterCountsDownOnlyForCodeOneAndReadsTheStartAsUnsigned) {
  struct Case {
    int32_t code;
    const char16_t* start;
    int32_t countDown;
    int32_t startValue;
  };
  // Only code 1 counts down; code 2 does not. The start text is read up to the first character
  // that is no digit, after leading blanks, so " 42x" gives 42. A negative or empty text gives 0,
  // and a number too large stops at INT32_MAX.
  const Case cases[] = {
      {1, u"5", 1, 5},        {2, u"5", 0, 5},       {0, u"-3", 0, 0},
      {1, u" 42x", 1, 42},    {0, u"", 0, 0},        {0, u"99999999999", 0, INT32_MAX},
  };
  CsmModule* m = Module(5);
  // One module serves the whole table, so each case must overwrite what the one before left: code
  // 2 has to clear the count-down flag that code 1 set.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    ASSERT_TRUE(m->SetCounterSettings(0, CxxTString(u"1"), 0, c.code, CxxTString(c.start),
                                      nullptr, CxxTString(), 1, 0));
    EXPECT_EQ(m->GetLineAt(0)->CounterPart().m_countDown, c.countDown);
    EXPECT_EQ(m->GetLineAt(0)->CounterPart().m_startValue, c.startValue);
  }
}

TEST_F(ModuleSettings, SettingsOfAnotherSentenceAnswerFalseWithDefaults) {
  CsmModule* m = Module(4);
  CounterArgs a;
  // Seeded with values other than the expected defaults, so arguments left untouched by a refused
  // read would show.
  a.shown = 0;
  a.only = 5;
  a.start = CxxTString(u"x");
  EXPECT_FALSE(ReadCounter(*m, a));
  EXPECT_TRUE(a.start.IsEmpty());
  EXPECT_EQ(a.shown, 1);
  EXPECT_EQ(a.only, 0);
  EXPECT_FALSE(m->SetCounterSettings(0, CxxTString(u"1"), 0, 0, CxxTString(), nullptr,
                                     CxxTString(), 1, 0));

  CxxTString low(u"x"), high(u"y");
  int32_t shown = 0, only = 3;
  EXPECT_FALSE(m->GetLoggerSettings(low, high, shown, only));
  EXPECT_TRUE(low.IsEmpty());
  EXPECT_TRUE(high.IsEmpty());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(only, 0);
  EXPECT_FALSE(m->SetLoggerSettings(low, high, 1, 0));

  int32_t play = 0;
  // The fixture's own address is just a non-null marker that the getter has to replace with null.
  CaaMedia* sound = reinterpret_cast<CaaMedia*>(this);
  shown = 0;
  EXPECT_FALSE(m->GetMusicSettings(play, sound, shown, only));
  EXPECT_EQ(play, 1);
  EXPECT_EQ(sound, nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(m->SetMusicSettings(0, nullptr, 1, 0));
}

TEST_F(ModuleSettings, LoggerBoundsAreOrderedAndNeverEqual) {
  struct Case {
    const char16_t* low;
    const char16_t* high;
    double bottom;
    double top;
  };
  // Bounds given the wrong way round are swapped: 10 and 5 become 5 to 10. Equal bounds are set
  // one apart, 7 and 7 becoming 7 to 8. A high text without a number is not taken as 0 and
  // swapped: "2" with "x" gives 2 to 3.
  const Case cases[] = {
      {u"10", u"5", 5, 10}, {u"7", u"7", 7, 8}, {u"", u"", 0, 1},
      {u"2", u"x", 2, 3},   {u"-4", u"6", -4, 6},
  };
  CsmModule* m = Module(8);
  auto* logger = Make<CsdLogger>(CsoTypeLogger, 12);
  // The bounds are kept in the log of the device, not in the sentence, so the device has to be
  // attached before the settings are written.
  m->GetLineAt(0)->LoggerPart().m_operand.SetDevice(logger);
  for (const Case& c : cases) {
    SCOPED_TRACE(CxxTString(c.low).Std().size());
    ASSERT_TRUE(m->SetLoggerSettings(CxxTString(c.low), CxxTString(c.high), 1, 0));
    EXPECT_EQ(logger->GetLog().GetBottomBound(), c.bottom);
    EXPECT_EQ(logger->GetLog().GetTopBound(), c.top);
  }
}

TEST_F(ModuleSettings, LoggerSettingsRoundTripThroughTheTexts) {
  CsmModule* m = Module(8);
  auto* logger = Make<CsdLogger>(CsoTypeLogger, 12);
  m->GetLineAt(0)->LoggerPart().m_operand.SetDevice(logger);
  ASSERT_TRUE(m->SetLoggerSettings(CxxTString(u"3"), CxxTString(u"20"), 0, 1));
  CxxTString low, high;
  int32_t shown = 1, only = 0;
  ASSERT_TRUE(m->GetLoggerSettings(low, high, shown, only));
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(only, 1);
  // The exact form of the texts is left open; what counts is that feeding them back gives the same
  // bounds, 3 and 20.
  ASSERT_TRUE(m->SetLoggerSettings(low, high, shown, only));
  EXPECT_EQ(logger->GetLog().GetBottomBound(), 3);
  EXPECT_EQ(logger->GetLog().GetTopBound(), 20);
}

TEST_F(ModuleSettings, LoggerWithoutDeviceKeepsTextsEmptyButStoresTheWords) {
  CsmModule* m = Module(8);
  // A missing device is no refusal: both calls answer true, the two bounds are lost and the two
  // words are kept in the sentence.
  ASSERT_TRUE(m->SetLoggerSettings(CxxTString(u"1"), CxxTString(u"2"), 0, 1));
  CxxTString low(u"x"), high(u"y");
  int32_t shown = 1, only = 0;
  ASSERT_TRUE(m->GetLoggerSettings(low, high, shown, only));
  EXPECT_TRUE(low.IsEmpty());
  EXPECT_TRUE(high.IsEmpty());
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(only, 1);
}

TEST_F(ModuleSettings, MusicSettingsRoundTrip) {
  CsmModule* m = Module(10);
  ASSERT_TRUE(m->SetMusicSettings(0, nullptr, 0, 1));
  int32_t play = 1, shown = 1, only = 0;
  CaaMedia* sound = reinterpret_cast<CaaMedia*>(this);
  ASSERT_TRUE(m->GetMusicSettings(play, sound, shown, only));
  EXPECT_EQ(play, 0);
  EXPECT_EQ(sound, nullptr);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(only, 1);
}

namespace {

// Media files by path: each added path becomes an item of its own.
class PathMedia final : public CsoMediaServices {
 public:
  // Installing returns the services in place before, and the destructor puts them back, so
  // instances must be destroyed in the reverse order of their making.
  PathMedia() : previous_(CsoSetMediaServices(this)) {}
  ~PathMedia() override { CsoSetMediaServices(previous_); }
  PathMedia(const PathMedia&) = delete;
  PathMedia& operator=(const PathMedia&) = delete;

  CaaMedia* AddFromFile(CscSystem*, const CxxTString& path) override {
    paths.push_back(path.Std());
    // The item is only an address that identifies the path: the first path gets slot 0, the second
    // slot 1. With eight slots, one instance can take at most eight paths.
    return reinterpret_cast<CaaMedia*>(&slots[paths.size() - 1]);
  }
  void ReleaseMedia(CaaMedia*& item) override { item = nullptr; }

  std::vector<std::u16string> paths;
  char slots[8] = {};

 private:
  CsoMediaServices* previous_;
};

class MediaFiles final : public CsmEditServices {
 public:
  MediaFiles() : previous_(CsmSetEditServices(this)) {}
  ~MediaFiles() override { CsmSetEditServices(previous_); }
  MediaFiles(const MediaFiles&) = delete;
  MediaFiles& operator=(const MediaFiles&) = delete;

  // Gives the same answer for whichever item is asked about, so the test sets path and location
  // before each read.
  bool GetMediaFile(const CaaMedia*, CxxFileSpec& spec, int32_t& where) override {
    spec.SetPath(path.c_str());
    where = location;
    return true;
  }

  std::u16string path;
  int32_t location = 0;

 private:
  CsmEditServices* previous_;
};

}  // namespace

TEST_F(ModuleSettings, MusicOptionsAddTheFileAndReportItsPath) {
  // Both are locals, so they hand the services back before the fixture's own fakes are destroyed.
  PathMedia media;
  MediaFiles files;
  files.path = u"C:\\sounds\\bell.wav";
  files.location = 1;
  CsmModule* m = Module(10);
  ASSERT_TRUE(m->SetMusicOptions(1, CxxTString(u"C:\\sounds\\bell.wav"), 1, 0));
  ASSERT_EQ(media.paths.size(), 1u);
  EXPECT_EQ(media.paths[0], u"C:\\sounds\\bell.wav");
  EXPECT_EQ(m->GetLineAt(0)->MusicPart().m_sound, reinterpret_cast<CaaMedia*>(&media.slots[0]));
  CxxTString path;
  int32_t play = 0, shown = 0, only = 1;
  ASSERT_TRUE(m->GetMusicOptions(play, path, shown, only));
  EXPECT_EQ(path.Std(), u"C:\\sounds\\bell.wav");
  EXPECT_EQ(play, 1);

  // An item under the program folder is reported with the folder in front.
  files.path = u"bell.wav";
  files.location = 2;
  ASSERT_TRUE(m->GetMusicOptions(play, path, shown, only));
  // The expected path goes through MakeAbsolute too, which keeps the test independent of the
  // folder it runs in.
  CxxFileSpec expected;
  expected.SetPath(u"bell.wav");
  expected.MakeAbsolute();
  CxxTString expectedPath;
  expected.GetPath(expectedPath);
  EXPECT_EQ(path.Std(), expectedPath.Std());

  // An empty path clears the sound and adds no file. The read below then gives an empty path
  // although the fake would still answer "bell.wav".
  ASSERT_TRUE(m->SetMusicOptions(0, CxxTString(), 1, 0));
  EXPECT_EQ(media.paths.size(), 1u);
  EXPECT_EQ(m->GetLineAt(0)->MusicPart().m_sound, nullptr);
  ASSERT_TRUE(m->GetMusicOptions(play, path, shown, only));
  EXPECT_TRUE(path.IsEmpty());

  CsmModule* other = Module(9);
  path = CxxTString(u"x");
  EXPECT_FALSE(other->GetMusicOptions(play, path, shown, only));
  EXPECT_TRUE(path.IsEmpty());
  EXPECT_EQ(play, 1);
  // The refusal has to come before the file is added, hence the unchanged path count.
  EXPECT_FALSE(other->SetMusicOptions(1, CxxTString(u"a.wav"), 1, 0));
  EXPECT_EQ(media.paths.size(), 1u);
}

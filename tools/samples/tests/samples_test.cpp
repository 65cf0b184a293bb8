// The shipped samples: every document in the program folder opens, runs for 10 simulated
// seconds without an error and does what its note says.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "base/routines/native_path.h"
#include "data/tests/picture_score.h"
#include "drawing/visuals/device_visuals.h"
#include "drawing/visuals/visual_base.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_output.h"
#include "scene/devices/device.h"
#include "scene/devices/radio.h"
#include "scene/devices/state_sounds.h"
#include "scene/kinds/kind_defaults.h"
#include "media/items/media.h"
#include "media/items/media_kind.h"
#include "media/sound/wav_format.h"
#include "media/picture/drawing_context.h"
#include "platform/gdi/gdi.h"
#include "scene/objects/caption.h"
#include "shell/document/document.h"
#include "shell/document/thumb.h"
#include "shell/parts/content_views.h"
#include "shell/system/system.h"
#include "tools/samples/sample_set.h"

namespace fs = std::filesystem;

namespace {

// The document lies under "Samples" in the directory that KORVANE_PROGRAM_DIR names. getenv
// returns null for a variable that is not set, and a path cannot be built from null, hence the
// check before use.
fs::path ShippedPath(const KorvaneSample& sample) {
  const char* program = std::getenv("KORVANE_PROGRAM_DIR");
  return fs::path(program ? program : "") / "Samples" / fs::path(sample.folder) /
         fs::path(sample.file);
}

// The separator is a fixed "/", because the sounds test compares this string with
// "Tutorials/Doorbell.wqs" besides printing it in failure messages.
std::string Name(const KorvaneSample& sample) {
  return fs::path(sample.folder).string() + "/" + fs::path(sample.file).string();
}

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Visuals that a note caption covers, in the views that show it.
int NotesOverlapping(CscSystem& system) {
  int overlapping = 0;
  // The casts give both views one pointer type; without it the braced list has no element type to
  // deduce.
  for (CcdView* view :
       {static_cast<CcdView*>(&system.GetScene()), static_cast<CcdView*>(&system.GetSymbol())}) {
    for (int32_t i = 0; i < view->GetItemCount(); ++i) {
      const CsvRootVisual* note = view->GetItem(i);
      if (!note || !dynamic_cast<CsoCaption*>(note->GetOwner())) continue;
      for (int32_t j = 0; j < view->GetItemCount(); ++j) {
        const CsvRootVisual* other = view->GetItem(j);
        // Pairs are counted from the note's side: a caption over two other visuals adds 2, and two
        // captions over each other also add 2, once from each.
        if (other && other != note && Overlap(note->GetRect(), other->GetRect())) ++overlapping;
      }
    }
  }
  return overlapping;
}

// gtest makes a new fixture for each test, and the documents are locals of the test bodies, so the
// environment stands before a document is opened and is still there when it is destroyed.
class Samples : public ::testing::Test {
 protected:
  SampleEnvironment environment;
};

TEST_F(Samples, ThereAreAtLeastTwelveInTheFourFolders) {
  std::set<std::u16string> folders;
  std::set<std::u16string> files;
  for (const KorvaneSample& s : KorvaneSamples()) {
    folders.insert(s.folder);
    // The second part of insert's result is false for a key already in the set. The key holds
    // folder and file, so one file name may occur in two folders but not twice in the same one.
    EXPECT_TRUE(files.insert(std::u16string(s.folder) + u"/" + s.file).second) << Name(s);
    EXPECT_FALSE(s.probes.empty()) << Name(s);
  }
  EXPECT_GE(files.size(), 12u);
  // The sets must be equal, so a folder without samples fails the test just as a fifth folder
  // does.
  EXPECT_EQ(folders,
            (std::set<std::u16string>{u"Tutorials", u"Exercises", u"Experiments", u"Examples"}));
}

// The help page of the samples names every sample in the row of its folder.
TEST_F(Samples, TheHelpPageNamesEverySampleUnderItsFolder) {
  const char* program = std::getenv("KORVANE_PROGRAM_DIR");
  std::ifstream in(fs::path(program ? program : "") / "help" / "html" / "samples.htm");
  ASSERT_TRUE(in) << "no help page of the samples";
  // The extra parentheses round the first iterator keep this a variable; without them the line
  // would declare a function.
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const KorvaneSample& s : KorvaneSamples()) {
    const std::string folder = fs::path(s.folder).string();
    // The row is found by its exact markup, so a change to the table's tags in the help page has
    // to be made here too.
    const std::string head = "<th>" + folder + "</th><td>";
    const size_t row = page.find(head);
    ASSERT_NE(row, std::string::npos) << "no row for " << folder;
    const size_t end = page.find("</td>", row + head.size());
    // Only the text from the end of the head to the next "</td>" is searched, so a sample listed
    // in another folder's row does not count.
    const std::string names = page.substr(row + head.size(), end - row - head.size());
    // The page gives names without the extension, so the stem is looked for: "Traffic lights" for
    // "Traffic lights.wqs".
    EXPECT_NE(names.find(fs::path(s.file).stem().string()), std::string::npos)
        << Name(s) << " is not in the row: " << names;
  }
}

TEST_F(Samples, EveryShippedSampleRunsTenSecondsAndDoesItsJob) {
  for (const KorvaneSample& sample : KorvaneSamples()) {
    const fs::path path = ShippedPath(sample);
    // A missing file or a failed open ends the whole test, as there is no document to go on with.
    // The EXPECT checks further down only record a failure and let the loop reach the next sample.
    ASSERT_TRUE(fs::exists(path)) << path;
    CWrenDoc doc;
    ASSERT_TRUE(doc.OpenDocumentFile(AaSystemPath(path.string()))) << path;
    CscSystem* system = doc.GetSystem();
    ASSERT_NE(system, nullptr);

    // A note and at least one module with sentences, as built.
    bool hasNote = false, hasProgram = false;
    const CsoObjectArray& objects = system->GetEntity().GetObjects();
    for (int32_t i = 0; i < objects.GetSize(); ++i) {
      // One caption whose text equals the sample's note exactly is enough; other captions may say
      // anything.
      if (auto* caption = dynamic_cast<CsoCaption*>(objects.GetAt(i)))
        hasNote |= caption->GetText() == CxxTString(sample.note);
      if (auto* module = dynamic_cast<CsmModule*>(objects.GetAt(i)))
        hasProgram |= module->GetLineCount() > 0;
    }
    EXPECT_TRUE(hasNote) << Name(sample);
    EXPECT_EQ(NotesOverlapping(*system), 0) << Name(sample);
    EXPECT_TRUE(hasProgram) << Name(sample);

    // The result is the text of the failures, so an empty string means that all probes held. The
    // run comes after the checks above, which therefore see the document as it was opened.
    EXPECT_EQ(KorvaneRunSample(sample, doc), "") << Name(sample);
  }
  EXPECT_TRUE(environment.Errors().empty()) << environment.Errors().size() << " messages";
}

// Turns round what each probe expects, so that a sample which otherwise passes must fail at every
// probe. This shows that an empty result from KorvaneRunSample means something.
TEST_F(Samples, AProbeThatDoesNotHoldIsReported) {
  // A copy, so that turning the probes round does not reach the shared list the other tests use.
  KorvaneSample sample = KorvaneSamples().front();
  for (SampleProbe& probe : sample.probes) probe.on = !probe.on;
  CWrenDoc doc;
  ASSERT_TRUE(KorvaneBuildSample(sample, doc));
  const std::string failures = KorvaneRunSample(sample, doc);
  // Each failure is one line ending in a newline, so a sample with three probes must give three
  // newlines.
  EXPECT_EQ(std::count(failures.begin(), failures.end(), '\n'),
            static_cast<long>(sample.probes.size()))
      << failures;
}

TEST_F(Samples, AnInputOrOutputTheSampleLacksIsReported) {
  KorvaneSample sample = KorvaneSamples().front();
  // The added input and probe name devices that the document does not have. The run must report
  // both by name instead of passing over them.
  sample.inputs.push_back({100, u"no such input", 1});
  sample.probes.push_back({100, u"no such output", true});
  CWrenDoc doc;
  ASSERT_TRUE(KorvaneBuildSample(sample, doc));
  const std::string failures = KorvaneRunSample(sample, doc);
  EXPECT_NE(failures.find("no input device no such input"), std::string::npos) << failures;
  EXPECT_NE(failures.find("no output device no such output"), std::string::npos) << failures;
}

// A picture drawn by its own format over white, at the size.
cairo_surface_t* Drawn(CaaMedia* picture, int w, int h) {
  // The caller owns the returned surface and must destroy it. A null picture, or one without a
  // format, leaves the surface plain white.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  HDC hdc = GdiCreateSurfaceDC(surface, 96, 0);
  {
    CaaDC dc(hdc);
    dc.FillRect(RECT{0, 0, w, h}, RGB(255, 255, 255));
    if (picture && picture->GetFormat()) picture->GetFormat()->Draw(dc, RECT{0, 0, w, h}, false, false);
  }
  // The block above has ended the CaaDC before its HDC is deleted here. Both flushes come before
  // the return, so that pending drawing has reached the pixels that Share reads.
  GdiFlush();
  DeleteDC(hdc);
  cairo_surface_flush(surface);
  return surface;
}

// The share of the surface in a colour: each channel within its range.
struct Hue {
  // Lower and upper bound of red, green and blue, both ends included.
  int r0, r1, g0, g1, b0, b1;
};

// Counts the pixels whose three channels all lie in range and divides by the area. On a 64 by 64
// surface of 4096 pixels, a share above 0.08 takes at least 328 pixels, and one below 0.01 allows
// at most 40.
double Share(cairo_surface_t* s, const Hue& hue) {
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  long in = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = data_test::Pixel(s, x, y);
      // The pixel is read as 0xRRGGBB: 0xC82010 gives red 200, green 32 and blue 16, which lies in
      // the red lamp's range.
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      in += r >= hue.r0 && r <= hue.r1 && g >= hue.g0 && g <= hue.g1 && b >= hue.b0 && b <= hue.b1;
    }
  return double(in) / double(w * h);
}

// Searches by file name without the folder; the first match wins. The result points into the
// shared list and is not the caller's to delete.
const KorvaneSample* SampleNamed(const char16_t* file) {
  for (const KorvaneSample& s : KorvaneSamples())
    if (std::u16string(s.file) == file) return &s;
  return nullptr;
}

// The Scene-view visual of the device with the title, or null.
CsvDeviceVisual* SceneVisualOf(CWrenDoc& doc, const char16_t* title) {
  const CsoObjectArray& objects = doc.GetSystem()->GetEntity().GetObjects();
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    auto* device = dynamic_cast<CsdDevice*>(objects.GetAt(i));
    // The first device with the title decides: if the Scene view has no visual for it, the cast
    // yields null and no further device is tried.
    if (device && device->GetTitle() == CxxTString(title))
      return dynamic_cast<CsvDeviceVisual*>(doc.GetSystem()->GetScene().FindItem(device));
  }
  return nullptr;
}

// The traffic lights' lamps are dark when off and shine in their own colours when on, from
// pictures the document carries inside itself.
TEST_F(Samples, EachTrafficLightShinesInItsOwnColour) {
  const KorvaneSample* lights = SampleNamed(u"Traffic lights.wqs");
  ASSERT_NE(lights, nullptr);
  CWrenDoc doc;
  ASSERT_TRUE(doc.OpenDocumentFile(AaSystemPath(ShippedPath(*lights).string())));
  struct Lamp {
    const char16_t* title;
    Hue shining;
  };
  // No pixel can count for two lamps: red allows green up to 90 where amber starts at 120, and the
  // green lamp allows red only up to 100 where the others start at 180 and 200.
  const Lamp lamps[] = {{u"red", {180, 255, 0, 90, 0, 80}},
                        {u"amber", {200, 255, 120, 200, 0, 80}},
                        {u"green", {0, 100, 130, 200, 0, 110}}};
  int found = 0;
  for (const Lamp& lamp : lamps) {
    SCOPED_TRACE(fs::path(std::u16string(lamp.title)).string());
    CsvDeviceVisual* visual = SceneVisualOf(doc, lamp.title);
    ASSERT_NE(visual, nullptr);
    ++found;
    ASSERT_EQ(visual->Media().GetFrameCount(), 2);
    // Frame 0 is the lamp when off and frame 1 when on, so the same range must be nearly absent
    // from the first and plainly present in the second.
    for (int32_t frame = 0; frame < 2; ++frame) {
      CaaMedia* picture = visual->Media().GetFrame(frame);
      ASSERT_NE(picture, nullptr) << frame;
      EXPECT_EQ(picture->GetSource(), kCaaSourceEmbedded) << frame;
      cairo_surface_t* s = Drawn(picture, 64, 64);
      if (frame == 0)
        EXPECT_LT(Share(s, lamp.shining), 0.01) << "lit when off";
      else
        EXPECT_GT(Share(s, lamp.shining), 0.08) << "not lit in its colour";
      cairo_surface_destroy(s);
    }
  }
  EXPECT_EQ(found, 3);
}

// The servo's picture shows its angle: the arm goes up to 90 degrees on a press and down
// to 0 degrees again, so every press moves it.
TEST_F(Samples, TheServoGatesArmGoesUpOnAPressAndDownAgain) {
  const KorvaneSample* gate = SampleNamed(u"Servo gate.wqs");
  ASSERT_NE(gate, nullptr);
  CWrenDoc doc;
  ASSERT_TRUE(doc.OpenDocumentFile(AaSystemPath(ShippedPath(*gate).string())));
  CsvDeviceVisual* visual = SceneVisualOf(doc, u"gate");
  ASSERT_NE(visual, nullptr);
  // Frame 1 shows 0 degrees, frame 10 90 degrees.
  std::vector<int32_t> frames;
  // The callback notes the frame only when it differs from the last one noted, so 1, 1, 10, 10, 1
  // becomes 1, 10, 1.
  EXPECT_EQ(KorvaneRunSample(*gate, doc, 10, [&](uint32_t) {
              const int32_t frame = visual->Media().currentFrame;
              if (frames.empty() || frames.back() != frame) frames.push_back(frame);
            }),
            "");
  // The search for frame 1 starts at the first frame 10, so the arm's rest position before the
  // press does not pass for coming down. The ASSERT also makes sure that frames is not empty
  // before back() is used.
  const auto up = std::find(frames.begin(), frames.end(), 10);
  ASSERT_NE(up, frames.end()) << "the arm never stood at 90 degrees";
  EXPECT_NE(std::find(up, frames.end(), 1), frames.end()) << "the arm never came down again";
  EXPECT_EQ(frames.back(), 1) << "the arm rests down";
}

// Every device of a shipped sample has the sounds a device of its kind gets when placed by
// hand ("Buzz.wav" for a buzzer), each a sound that plays: the bells ring and the buzzers
// buzz as the notes say.
TEST_F(Samples, EveryShippedDeviceHasItsKindsSounds) {
  // Pairs the number that SoundForTest takes with the member of CsdKindSounds holding the file
  // name expected there, so one loop covers all three sounds.
  struct Entry {
    int32_t test;
    const char16_t* CsdKindSounds::*file;
  };
  const Entry entries[] = {{3, &CsdKindSounds::goesOn},
                           {4, &CsdKindSounds::goesOff},
                           {1, &CsdKindSounds::isOn}};
  std::set<std::u16string> doorbell;  // the Doorbell's devices that have sounds
  for (const KorvaneSample& sample : KorvaneSamples()) {
    CWrenDoc doc;
    ASSERT_TRUE(doc.OpenDocumentFile(AaSystemPath(ShippedPath(sample).string()))) << Name(sample);
    const CsoObjectArray& objects = doc.GetSystem()->GetEntity().GetObjects();
    for (int32_t i = 0; i < objects.GetSize(); ++i) {
      auto* device = dynamic_cast<CsdDevice*>(objects.GetAt(i));
      if (!device) continue;
      const CsdKindSounds kind = CsdKindDefaultSounds(device->GetKind());
      for (const Entry& entry : entries) {
        // A null name means that the kind has no default sound for this entry, and nothing is
        // asked of the device.
        const char16_t* file = kind.*entry.file;
        if (!file) continue;
        SCOPED_TRACE(Name(sample) + " " + fs::path(device->GetTitle().Std()).string() + " " +
                     fs::path(std::u16string(file)).string());
        CaaMedia* sound = device->StateSounds().SoundForTest(entry.test).GetSound();
        ASSERT_NE(sound, nullptr);
        // Only the file name is compared, so the sound may lie in any folder.
        EXPECT_EQ(fs::path(AaNativePath(sound->GetFile().Path())).filename().u16string(),
                  std::u16string(file));
        auto* wav = dynamic_cast<CaaMFSoundWAV*>(sound->GetFormat());
        ASSERT_NE(wav, nullptr);
        EXPECT_GT(wav->GetSampleSize(), 100u);
        // Reached only after the sound has been found and is a WAV, so a title in the set stands
        // for a device that really was checked.
        if (Name(sample) == "Tutorials/Doorbell.wqs") doorbell.insert(device->GetTitle().Std());
      }
    }
  }
  EXPECT_TRUE(environment.Errors().empty()) << environment.Errors().size() << " messages";
  // The doorbell's bell and push are among them.
  EXPECT_EQ(doorbell, (std::set<std::u16string>{u"bell", u"bell push"}));
}

// The first object of the class in the document, or null.
template <class Object>
Object* FirstOf(CWrenDoc& doc) {
  const CsoObjectArray& objects = doc.GetSystem()->GetEntity().GetObjects();
  for (int32_t i = 0; i < objects.GetSize(); ++i)
    if (auto* object = dynamic_cast<Object*>(objects.GetAt(i))) return object;
  return nullptr;
}

// The radio doorbell's bell takes what its bell push sends: a text, so the receiver listens
// for texts, and that very text, typed in Run, rings the bell.
TEST_F(Samples, TheRadioDoorbellsBellHearsWhatItsPushSends) {
  const KorvaneSample* push = SampleNamed(u"Radio doorbell sender.wqs");
  const KorvaneSample* bell = SampleNamed(u"Radio doorbell bell.wqs");
  ASSERT_TRUE(push && bell);
  CWrenDoc sender;
  ASSERT_TRUE(sender.OpenDocumentFile(AaSystemPath(ShippedPath(*push).string())));
  CsdMRadioTX* radio = FirstOf<CsdMRadioTX>(sender);
  CsmModule* module = FirstOf<CsmModule>(sender);
  ASSERT_TRUE(radio && module);
  // What the push's sentence sends: a name (none) and a text.
  std::u16string sent;
  int actions = 0;
  for (int32_t n = 0; n < module->GetLineCount(); ++n) {
    const CsmLine* line = module->GetLineAt(n);
    // The null check on line is part of the loop condition, so a missing line simply has no
    // outputs to visit.
    for (int32_t i = 0; line && i < line->Outputs().GetCount(); ++i) {
      const CsmLineOutput* action = line->Outputs().OutputAt(i);
      // Actions on other targets are passed over; only what goes to the radio counts.
      if (!action || action->GetTarget() != radio) continue;
      CsoObject* source = nullptr;
      CxxTString name, text;
      action->GetValue().GetTextParts(source, name, text);
      EXPECT_EQ(source, nullptr);
      EXPECT_TRUE(name.IsEmpty());
      sent = text.Std();
      ++actions;
    }
  }
  // Exactly one action, since with two of them sent would hold only the last one's text.
  ASSERT_EQ(actions, 1);
  EXPECT_EQ(sent, u"ding");
  double number = 0;
  EXPECT_FALSE(CxxTString(sent).ToDouble(number)) << "it would go as a number";

  CWrenDoc receiver;
  ASSERT_TRUE(receiver.OpenDocumentFile(AaSystemPath(ShippedPath(*bell).string())));
  CsdMRadioRX* rx = FirstOf<CsdMRadioRX>(receiver);
  ASSERT_NE(rx, nullptr);
  EXPECT_TRUE(rx->IsTextMode());
  EXPECT_FALSE(rx->IsOwnGroupOnly());
  KorvaneSample heard = *bell;
  // The push's text replaces the bell sample's own inputs while its probes stay, so they must hold
  // for this text too. c_str() points into sent, which therefore has to stay unchanged until the
  // run is over.
  heard.inputs = {{2000, u"radio", 0, sent.c_str()}};
  EXPECT_EQ(KorvaneRunSample(heard, receiver), "");
}

TEST_F(Samples, ShippedThumbnailsAreReadable) {
  for (const KorvaneSample& sample : KorvaneSamples()) {
    CaaMedia* picture = nullptr;
    // Starts as true, the opposite of what is expected, so the check below passes only if the read
    // really sets it.
    bool userChosen = true;
    EXPECT_TRUE(CcdThumb::ReadFileThumbnail(AaSystemPath(ShippedPath(sample).string()), picture,
                                            userChosen))
        << Name(sample);
    EXPECT_FALSE(userChosen) << Name(sample);
    ASSERT_NE(picture, nullptr) << Name(sample);
    ASSERT_NE(picture->GetFormat(), nullptr) << Name(sample);
    // Drawn over white, the thumbnail shows the document's objects.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 160, 120);
    HDC hdc = GdiCreateSurfaceDC(surface, 96, 0);
    {
      CaaDC dc(hdc);
      dc.FillRect(RECT{0, 0, 160, 120}, RGB(255, 255, 255));
      EXPECT_TRUE(picture->GetFormat()->Draw(dc, RECT{0, 0, 160, 120}, false, false));
    }
    GdiFlush();
    DeleteDC(hdc);
    cairo_surface_flush(surface);
    EXPECT_GT(data_test::InkShare(surface), 0.005) << Name(sample);
    // With this variable set, each thumbnail as drawn is also written there as a PNG, for looking
    // at by eye.
    if (const char* keep = std::getenv("KORVANE_KEEP_RENDERINGS"))
      cairo_surface_write_to_png(
          surface, (fs::path(keep) / (fs::path(sample.file).stem().string() + ".png")).c_str());
    cairo_surface_destroy(surface);
    // The picture that ReadFileThumbnail handed out belongs to the test, and it is deleted after
    // its last use.
    delete picture;
  }
}

}  // namespace

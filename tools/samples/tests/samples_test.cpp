// The shipped samples: every document in the program folder opens, runs for 10 simulated
// seconds without an error and does what its note says.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "base/routines/native_path.h"
#include "data/tests/picture_score.h"
#include "drawing/visuals/visual_base.h"
#include "flowchart/module/module.h"
#include "media/items/media.h"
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

fs::path ShippedPath(const KorvaneSample& sample) {
  const char* program = std::getenv("KORVANE_PROGRAM_DIR");
  return fs::path(program ? program : "") / "Samples" / fs::path(sample.folder) /
         fs::path(sample.file);
}

std::string Name(const KorvaneSample& sample) {
  return fs::path(sample.folder).string() + "/" + fs::path(sample.file).string();
}

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Visuals that a note caption covers, in the views that show it.
int NotesOverlapping(CscSystem& system) {
  int overlapping = 0;
  for (CcdView* view :
       {static_cast<CcdView*>(&system.GetScene()), static_cast<CcdView*>(&system.GetSymbol())}) {
    for (int32_t i = 0; i < view->GetItemCount(); ++i) {
      const CsvRootVisual* note = view->GetItem(i);
      if (!note || !dynamic_cast<CsoCaption*>(note->GetOwner())) continue;
      for (int32_t j = 0; j < view->GetItemCount(); ++j) {
        const CsvRootVisual* other = view->GetItem(j);
        if (other && other != note && Overlap(note->GetRect(), other->GetRect())) ++overlapping;
      }
    }
  }
  return overlapping;
}

class Samples : public ::testing::Test {
 protected:
  SampleEnvironment environment;
};

TEST_F(Samples, ThereAreAtLeastTwelveInTheFourFolders) {
  std::set<std::u16string> folders;
  std::set<std::u16string> files;
  for (const KorvaneSample& s : KorvaneSamples()) {
    folders.insert(s.folder);
    EXPECT_TRUE(files.insert(std::u16string(s.folder) + u"/" + s.file).second) << Name(s);
    EXPECT_FALSE(s.probes.empty()) << Name(s);
  }
  EXPECT_GE(files.size(), 12u);
  EXPECT_EQ(folders,
            (std::set<std::u16string>{u"Tutorials", u"Exercises", u"Experiments", u"Examples"}));
}

TEST_F(Samples, EveryShippedSampleRunsTenSecondsAndDoesItsJob) {
  for (const KorvaneSample& sample : KorvaneSamples()) {
    const fs::path path = ShippedPath(sample);
    ASSERT_TRUE(fs::exists(path)) << path;
    CWrenDoc doc;
    ASSERT_TRUE(doc.OpenDocumentFile(AaSystemPath(path.string()))) << path;
    CscSystem* system = doc.GetSystem();
    ASSERT_NE(system, nullptr);

    // A note and at least one module with sentences, as built.
    bool hasNote = false, hasProgram = false;
    const CsoObjectArray& objects = system->GetEntity().GetObjects();
    for (int32_t i = 0; i < objects.GetSize(); ++i) {
      if (auto* caption = dynamic_cast<CsoCaption*>(objects.GetAt(i)))
        hasNote |= caption->GetText() == CxxTString(sample.note);
      if (auto* module = dynamic_cast<CsmModule*>(objects.GetAt(i)))
        hasProgram |= module->GetLineCount() > 0;
    }
    EXPECT_TRUE(hasNote) << Name(sample);
    EXPECT_EQ(NotesOverlapping(*system), 0) << Name(sample);
    EXPECT_TRUE(hasProgram) << Name(sample);

    EXPECT_EQ(KorvaneRunSample(sample, doc), "") << Name(sample);
  }
  EXPECT_TRUE(environment.Errors().empty()) << environment.Errors().size() << " messages";
}

TEST_F(Samples, AProbeThatDoesNotHoldIsReported) {
  KorvaneSample sample = KorvaneSamples().front();
  for (SampleProbe& probe : sample.probes) probe.on = !probe.on;
  CWrenDoc doc;
  ASSERT_TRUE(KorvaneBuildSample(sample, doc));
  const std::string failures = KorvaneRunSample(sample, doc);
  EXPECT_EQ(std::count(failures.begin(), failures.end(), '\n'),
            static_cast<long>(sample.probes.size()))
      << failures;
}

TEST_F(Samples, AnInputOrOutputTheSampleLacksIsReported) {
  KorvaneSample sample = KorvaneSamples().front();
  sample.inputs.push_back({100, u"no such input", 1});
  sample.probes.push_back({100, u"no such output", true});
  CWrenDoc doc;
  ASSERT_TRUE(KorvaneBuildSample(sample, doc));
  const std::string failures = KorvaneRunSample(sample, doc);
  EXPECT_NE(failures.find("no input device no such input"), std::string::npos) << failures;
  EXPECT_NE(failures.find("no output device no such output"), std::string::npos) << failures;
}

TEST_F(Samples, ShippedThumbnailsAreReadable) {
  for (const KorvaneSample& sample : KorvaneSamples()) {
    CaaMedia* picture = nullptr;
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
    if (const char* keep = std::getenv("KORVANE_KEEP_RENDERINGS"))
      cairo_surface_write_to_png(
          surface, (fs::path(keep) / (fs::path(sample.file).stem().string() + ".png")).c_str());
    cairo_surface_destroy(surface);
    delete picture;
  }
}

}  // namespace

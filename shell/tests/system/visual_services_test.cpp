// Devices carry their kind's pictures and sounds from the document's media list: when a
// device is created into a system, and after its document was saved and read again (a
// file is read into a document of its own before it becomes this one's).
#include <gtest/gtest.h>

#include "drawing/visuals/device_visuals.h"
#include "drawing/visuals/visual_classes.h"
#include "media/items/media.h"
#include "media/items/media_services.h"
#include "scene/devices/device.h"
#include "scene/devices/state_sounds.h"
#include "scene/objects/scene_object.h"
#include "shell/parts/media_names.h"
#include "shell/system/visual_services.h"
#include "shell/tests/document/document_fixture.h"

namespace {

using document_test::DocumentTest;

class KindPictures : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    previousFactory_ = CsvInstallVisualFactory();
    previousShell_ = CscInstallVisualServices();
    previousNames_ = CaaSetMediaServices(&names_);
    ASSERT_TRUE(doc.OnNewDocument());
  }
  void TearDown() override {
    doc.DeleteContents();
    CaaSetMediaServices(previousNames_);
    CsvSetShellServices(previousShell_);
    CsoSetVisualFactory(previousFactory_);
    DocumentTest::TearDown();
  }
  // The first picture of the object's kind row, from the document's media list.
  CaaMedia* KindPicture(const CsoObject* object) {
    const int32_t id = CcdMedia::KindInfo(object->GetKind())[3];
    return doc.GetMedia()->GetResourceMedia(nullptr, static_cast<uint32_t>(id), true, false);
  }
  static std::vector<CsvDeviceVisual*> VisualsOf(CsoObject* object) {
    std::vector<CsvDeviceVisual*> out;
    for (CsvRoot* v : {object->GetSceneVisual(), object->GetSystemVisual(), object->GetConnectVisual()})
      if (auto* device = dynamic_cast<CsvDeviceVisual*>(v)) out.push_back(device);
    return out;
  }

  CWrenDoc doc;
  CcdResourceNameServices names_;

 private:
  CsoVisualFactory* previousFactory_ = nullptr;
  CsvShellServices* previousShell_ = nullptr;
  CaaMediaServices* previousNames_ = nullptr;
};

// Creation codes of a lamp, a push button, a buzzer and a motor.
constexpr int32_t kCodes[] = {27, 14, 28, 32};

TEST_F(KindPictures, ADeviceCreatedIntoASystemShowsItsKindPictureInEveryView) {
  for (int32_t code : kCodes) {
    CsoObject* device = doc.GetSystem()->CreateObjectByCode(code);
    ASSERT_NE(device, nullptr) << code;
    CaaMedia* expected = KindPicture(device);
    ASSERT_NE(expected, nullptr) << "the program folder's picture of code " << code;
    const std::vector<CsvDeviceVisual*> visuals = VisualsOf(device);
    ASSERT_EQ(visuals.size(), 3u) << code;
    for (CsvDeviceVisual* visual : visuals) {
      EXPECT_EQ(visual->Media().GetFrame(0), expected) << code;
      EXPECT_TRUE(visual->HasDefaultPictures()) << code;
    }
  }
}

TEST_F(KindPictures, PicturesReadWithADocumentBelongToItAndAreGivenBackSafely) {
  for (int32_t code : kCodes) ASSERT_NE(doc.GetSystem()->CreateObjectByCode(code), nullptr);
  ASSERT_TRUE(doc.OnSaveDocument(folder.System("kinds.wqs")));
  ASSERT_TRUE(doc.OpenDocumentFile(folder.System("kinds.wqs")));
  const CsoObjectArray& objects = doc.GetSystem()->GetEntity().GetObjects();
  ASSERT_EQ(objects.GetSize(), static_cast<int32_t>(std::size(kCodes)));
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    for (CsvDeviceVisual* visual : VisualsOf(objects.GetAt(i))) {
      CaaMedia* frame = visual->Media().GetFrame(0);
      ASSERT_NE(frame, nullptr) << i;
      // The document that read the file is gone; the pictures are this document's.
      EXPECT_EQ(frame->GetManager(), doc.GetMedia()) << i;
      EXPECT_TRUE(visual->HasDefaultPictures()) << i;
    }
  }
  // Giving the pictures back runs through their own list (a freed one fails under ASan).
  doc.DeleteContents();
  EXPECT_TRUE(!doc.GetSystem() || doc.GetSystem()->GetEntity().GetObjects().GetSize() == 0);
}

TEST_F(KindPictures, APushButtonTakesItsSoundsFromTheProgramFolderWhereverItRuns) {
  // The program folder is the test's folder; the tests run in their build folder, which
  // has no "Sounds" folder of its own.
  // Two different sounds: the media list shares equal ones.
  media_test::WavParts click;
  click.samples = {9, 0, 8, 0};
  folder.Write("Sounds/Pushbut3.wav", media_test::MakeWav({}));
  folder.Write("Sounds/Click.wav", media_test::MakeWav(click));
  auto* button = dynamic_cast<CsdDevice*>(doc.GetSystem()->CreateObjectByCode(14));
  ASSERT_NE(button, nullptr);
  struct Case {
    int32_t test;
    const char16_t* file;
  };
  for (const Case& c : {Case{3, u"Pushbut3.wav"}, Case{4, u"Click.wav"}}) {
    CaaMedia* sound = button->StateSounds().SoundForTest(c.test).GetSound();
    ASSERT_NE(sound, nullptr) << c.test;
    EXPECT_EQ(std::u16string(sound->GetFile().Path()), u"Sounds\\" + std::u16string(c.file))
        << "kept relative to the program folder, test " << c.test;
  }
}

}  // namespace

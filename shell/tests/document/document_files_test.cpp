/*
 * Exercises a document's whole life on disk: saving, opening, refusing damaged files and reporting
 * the cause. The tests write into the fixture's folder, change bytes or cut files short, and open
 * the result with OnOpenDocument, or with OpenDocumentFile where paths, hints and reported errors
 * count too. The recurring rule is that a failed open leaves the current system in place, which is
 * checked by comparing the system pointer before and after. FakeRenderer and SoundWrittenAs
 * replace global services for a while and have to be taken out again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <new>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/routines/native_path.h"
#include "flowchart/module/workspace.h"
#include "media/items/media.h"
#include "platform/folders.h"
#include "scene/devices/device.h"
#include "scene/devices/state_sounds.h"
#include "scene/objects/scene_object.h"
#include "scene/services/media_services.h"
#include "shell/catalogue/catalogue.h"
#include "shell/document/document.h"
#include "shell/document/thumb_renderer.h"
#include "shell/parts/media_list.h"
#include "shell/system/system.h"
#include "shell/tests/document/document_fixture.h"

namespace {

using document_test::DocumentTest;
using document_test::HeaderBytes;
using document_test::HintRecorder;
using document_test::JpegPicture;

class DocumentFiles : public DocumentTest {
 protected:
  // A document with one object of every catalogue row (modules among them) and a sound
  // file that the light plays when it is on.
  void BuildEveryKind(CWrenDoc& doc) {
    // A failed ASSERT leaves this helper and not the calling test, which then goes on with an
    // incomplete document.
    ASSERT_TRUE(doc.OnNewDocument());
    for (const CsoCatalogueRow& row : CsoCatalogue::Rows())
      EXPECT_NE(doc.GetSystem()->CreateObjectByCode(row.code), nullptr) << row.code;
    folder.Write("ding.wav", media_test::MakeWav({}));
    CxxFileSpec spec;
    spec.SetPath(folder.System("ding.wav").c_str());
    CaaMedia* sound = doc.GetMedia()->AddFromFile(spec, false, true);
    ASSERT_NE(sound, nullptr);
    auto* light = dynamic_cast<CsdDevice*>(FindByType(doc, 3));
    ASSERT_NE(light, nullptr);
    light->StateSounds().SoundForTest(CsdTestIsOn).SetSound(sound);
    // The media list must see that the light uses the sound, so the saved file covers a sound in
    // use and not just a listed one.
    ASSERT_TRUE(doc.GetMedia()->IsMediaUsed(sound, false));
  }

  // Answers the first object of the type in list order, or null. Empty entries in the list are
  // skipped.
  static CsoObject* FindByType(CWrenDoc& doc, int32_t objectType) {
    const CsoObjectArray& objects = doc.GetSystem()->GetEntity().GetObjects();
    for (int32_t i = 0; i < objects.GetSize(); ++i)
      if (objects.GetAt(i) && objects.GetAt(i)->GetObjectType() == objectType)
        return objects.GetAt(i);
    return nullptr;
  }

  // A failed save is reported but does not stop the test; the bytes returned are then whatever the
  // file holds.
  std::vector<uint8_t> Save(CWrenDoc& doc, const std::string& name) {
    EXPECT_TRUE(doc.OnSaveDocument(folder.System(name)));
    return folder.Read(name);
  }
};

TEST_F(DocumentFiles, SavedFileStartsWithWrenZeroAnd143) {
  CWrenDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  const std::vector<uint8_t> bytes = Save(doc, "new.wqs");
  const std::vector<uint8_t> header = HeaderBytes(143);
  ASSERT_GT(bytes.size(), header.size());
  EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
  // An empty thumbnail follows: flag word 0 and type 0, as nothing renders the scene.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 20, bytes.begin() + 25),
            (std::vector<uint8_t>{0, 0, 0, 0, 0}));
}

// Comparing the second save with the first covers fields that have no check of their own: a value
// lost or changed in loading would alter the bytes.
TEST_F(DocumentFiles, EveryKindOfObjectSavesLoadsAndSavesAgainByteForByte) {
  CWrenDoc doc;
  BuildEveryKind(doc);
  const int32_t objects = doc.GetSystem()->GetEntity().GetObjects().GetSize();
  ASSERT_GT(objects, 80);
  // An idle step clears the objects' changed marks, as loading does.
  doc.StepSystem();
  const std::vector<uint8_t> first = Save(doc, "every.wqs");

  CWrenDoc loaded;
  ASSERT_TRUE(loaded.OnOpenDocument(folder.System("every.wqs")));
  ASSERT_NE(loaded.GetSystem(), nullptr);
  EXPECT_EQ(loaded.GetSystem()->GetEntity().GetObjects().GetSize(), objects);
  EXPECT_EQ(loaded.GetSystem()->GetEntity().GetModules().GetSize(),
            doc.GetSystem()->GetEntity().GetModules().GetSize());
  EXPECT_EQ(loaded.GetMedia()->GetCount(), doc.GetMedia()->GetCount());
  // Loading creates many objects, yet it must not leave the document marked as modified.
  EXPECT_FALSE(loaded.IsModified());
  EXPECT_EQ(loaded.GetUndoHistory().GetUndoList().GetCount(), 1);
  const std::vector<uint8_t> second = Save(loaded, "again.wqs");
  // The sizes are compared first for a readable failure; the plain comparison below does not print
  // two whole files.
  EXPECT_EQ(first.size(), second.size());
  EXPECT_TRUE(first == second);
}

// An empty file is not treated as damaged: the document starts as a new one and takes the file's
// path. Hint 12 must have been sent and hint 10 must not.
TEST_F(DocumentFiles, AnEmptyFileOpensAsANewDocumentWithItsPath) {
  folder.Write("empty.wqs", {});
  CWrenDoc doc;
  HintRecorder hints(doc);
  ASSERT_TRUE(doc.OpenDocumentFile(folder.System("empty.wqs")));
  ASSERT_NE(doc.GetSystem(), nullptr);
  EXPECT_EQ(doc.GetPathName(), folder.System("empty.wqs"));
  EXPECT_EQ(doc.GetSchema(), 143u);
  EXPECT_FALSE(doc.IsModified());
  ASSERT_GE(hints.hints.size(), 1u);
  EXPECT_NE(std::find(hints.hints.begin(), hints.hints.end(), 12), hints.hints.end());
  EXPECT_EQ(std::find(hints.hints.begin(), hints.hints.end(), 10), hints.hints.end());
}

TEST_F(DocumentFiles, OutOfRangeSchemasAreRefusedAndInRangeHeadersRead) {
  CWrenDoc source;
  ASSERT_TRUE(source.OnNewDocument());
  std::vector<uint8_t> good = Save(source, "good.wqs");
  ASSERT_GT(good.size(), 20u);
  struct Case {
    int32_t schema;
    bool opens;
  };
  // 77 and 144 lie outside the accepted range. The 143 case leaves the file unchanged and shows
  // that the refusals come from the schema alone.
  const Case cases[] = {{77, false}, {144, false}, {143, true}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    // The schema starts at byte 16 of the 20-byte header with its low byte first, so for values
    // below 256 changing this one byte is enough.
    bytes[16] = static_cast<uint8_t>(c.schema);
    folder.Write("s.wqs", bytes);
    CWrenDoc doc;
    EXPECT_EQ(doc.OnOpenDocument(folder.System("s.wqs")), c.opens) << c.schema;
    // On a document that had no system before, a refused file must not leave a half-built one.
    EXPECT_EQ(doc.GetSystem() != nullptr, c.opens) << c.schema;
  }
}

TEST_F(DocumentFiles, AfterASaveTheSchemaIs143AgainWhateverWasRead) {
  CWrenDoc source;
  ASSERT_TRUE(source.OnNewDocument());
  std::vector<uint8_t> bytes = Save(source, "a.wqs");
  ASSERT_GT(bytes.size(), 20u);
  // The header now says 142 while the body is the one saved as 143; the document is an empty one,
  // and it still opens.
  bytes[16] = 142;
  folder.Write("older.wqs", bytes);
  CWrenDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(folder.System("older.wqs")));
  EXPECT_EQ(doc.GetSchema(), 142u);
  ASSERT_TRUE(doc.OnSaveDocument(folder.System("saved.wqs")));
  EXPECT_EQ(doc.GetSchema(), 143u);
  // The file itself must carry 143 as well, not just the document in memory.
  EXPECT_EQ(folder.Read("saved.wqs")[16], 143);
}

TEST_F(DocumentFiles, AFailedOpenKeepsTheCurrentDocumentAsItWas) {
  CWrenDoc source;
  BuildEveryKind(source);
  std::vector<uint8_t> bytes = Save(source, "every.wqs");
  // Two thirds keep the header intact, so the open gets well into the body before the data ends:
  // of 3000 bytes, 2000 remain.
  bytes.resize(bytes.size() * 2 / 3);
  folder.Write("cut.wqs", bytes);

  CWrenDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CscSystem* system = doc.GetSystem();
  ASSERT_NE(system->CreateObjectByCode(27), nullptr);
  doc.SetPathName(folder.System("mine.wqs"));
  CaaMedia* thumbnail = JpegPicture();
  doc.GetThumb().SetPicture(thumbnail);
  doc.GetThumb().SetUserChosen(true);
  // Cleared after the set-up changes, so that the check below speaks for the failed open alone.
  doc.SetModified(false);
  // Attached after the set-up, so an empty list means that the failed open sent no hints.
  HintRecorder hints(doc);
  EXPECT_FALSE(doc.OpenDocumentFile(folder.System("cut.wqs")));
  // The pointers must be the same: the old system has to stay in place, not be rebuilt with equal
  // content.
  EXPECT_EQ(doc.GetSystem(), system);
  EXPECT_EQ(system->GetEntity().GetObjects().GetSize(), 1);
  EXPECT_EQ(doc.GetPathName(), folder.System("mine.wqs"));
  EXPECT_EQ(doc.GetThumb().GetPicture(), thumbnail);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(hints.hints.empty());
  EXPECT_EQ(host.openErrors, (std::vector<std::u16string>{folder.System("cut.wqs")}));
  EXPECT_FALSE(doc.OnOpenDocument(folder.System("missing.wqs")));
  EXPECT_EQ(doc.GetSystem(), system);
  // A folder is not an empty document.
  EXPECT_FALSE(doc.OnOpenDocument(folder.System("")));
  EXPECT_EQ(doc.GetSystem(), system);
}

// Opening over an open document: every live object outside the new document forgets the
// old document's objects, while the new one's, read from the file, are not asked about
// each of them (the open would grow as the square of the size).
TEST_F(DocumentFiles, OpeningOverAnOpenDocumentAsksOnlyTheObjectsOutsideTheNewOne) {
  {
    CWrenDoc source;
    ASSERT_TRUE(source.OnNewDocument());
    for (int copies = 0; copies < 3; ++copies)
      for (const CsoCatalogueRow& row : CsoCatalogue::Rows())
        EXPECT_NE(source.GetSystem()->CreateObjectByCode(row.code), nullptr) << row.code;
    Save(source, "three.wqs");
    // The source is closed and leaves scope before counting starts, as its objects would otherwise
    // be live objects outside the new document and raise the count.
    source.OnCloseDocument();
  }
  CWrenDoc doc;
  ASSERT_TRUE(doc.OpenDocumentFile(folder.System("three.wqs")));
  const CsoObjectArray& old = doc.GetSystem()->GetEntity().GetObjects();
  const int32_t objects = old.GetSize();
  // Three copies of the 86 catalogue rows give at least 258 objects, enough to tell linear growth
  // from quadratic.
  ASSERT_GT(objects, 200);
  // An object of no document that uses one of the old document's.
  CsoObject survivor;
  // Takes an object from the middle of the list, so the second open has to reach this reference
  // when it frees the old document.
  survivor.References().Add(old.GetAt(objects / 2));
  // The counter belongs to the class and runs for the whole program, so the difference is what
  // counts.
  const uint64_t before = CsoObject::ForgetRequests();
  ASSERT_TRUE(doc.OpenDocumentFile(folder.System("three.wqs")));
  const uint64_t asked = CsoObject::ForgetRequests() - before;
  // The entry is set to null and not removed, so GetAt(0) is still a valid call.
  EXPECT_EQ(survivor.References().GetAt(0), nullptr);
  // The survivor is asked about the old system's objects and its undo copy's; asking the
  // new document's too would be `objects` times as many.
  EXPECT_GE(asked, uint64_t(objects));
  // With 258 objects the limit is 1032 requests; asking the new objects too would take at least
  // 258 times 258, or 66564.
  EXPECT_LE(asked, uint64_t(objects) * 4);
  EXPECT_EQ(doc.GetSystem()->GetEntity().GetObjects().GetSize(), objects);
  // What the new document's modules use is its own.
  const CsoObjectArray& now = doc.GetSystem()->GetEntity().GetObjects();
  for (int32_t i = 0; i < now.GetSize(); ++i) {
    const CsoObject* object = now.GetAt(i);
    // The loop condition also skips empty entries in the object list.
    for (int32_t j = 0; object && j < object->References().GetSize(); ++j) {
      const CsoObject* used = object->References().GetAt(j);
      EXPECT_TRUE(!used || used->GetOwner() == doc.GetSystem());
    }
  }
}

// Renders the scene as a white JPEG registered in the document's media list, as the
// drawing layer does; or, broken, runs out of memory half-way through the save.
class FakeRenderer final : public CdwThumbRenderer {
 public:
  // Installs itself when made and puts the previous renderer back when destroyed, so the tests
  // declare it before their documents.
  FakeRenderer() : m_previous(CdwSetThumbRenderer(this)) {}
  ~FakeRenderer() override { CdwSetThumbRenderer(m_previous); }
  // A copy would put the previous renderer back a second time, at the wrong moment.
  FakeRenderer(const FakeRenderer&) = delete;
  FakeRenderer& operator=(const FakeRenderer&) = delete;

  bool RenderSceneToGlobal(CWrenDoc& document, CaaMedia*& picture, int32_t width,
                           int32_t height) override {
    ++calls;
    sizes.emplace_back(width, height);
    // Thrown before picture is set, so the save gets neither a picture nor a result.
    if (broken) throw std::bad_alloc();
    picture = JpegPicture(width, height);
    // Leaves the picture in the media list, so the save has to take it out again before the
    // thumbnail can own it.
    document.GetMedia()->AddMedia(picture);
    return true;
  }

  bool broken = false;
  int32_t calls = 0;
  std::vector<std::pair<int32_t, int32_t>> sizes;

 private:
  CdwThumbRenderer* m_previous;
};

TEST_F(DocumentFiles, SavingRendersAFreshThumbnailOfTheScene) {
  FakeRenderer renderer;
  CWrenDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  // The count before the save shows later whether the rendered picture stayed in the media list.
  const size_t listed = doc.GetMedia()->GetCount();
  Save(doc, "thumb.wqs");
  // One entry in the list also proves that one save renders once.
  EXPECT_EQ(renderer.sizes, (std::vector<std::pair<int32_t, int32_t>>{{286, 154}}));
  ASSERT_NE(doc.GetThumb().GetPicture(), nullptr);
  EXPECT_EQ(doc.GetThumb().GetType(), CcdThumb::kTypeJPG);
  EXPECT_FALSE(doc.GetThumb().IsUserChosen());
  // The thumbnail owns its picture alone; the media list does not keep it.
  EXPECT_EQ(doc.GetMedia()->GetCount(), listed);
  EXPECT_EQ(doc.GetThumb().GetPicture()->GetManager(), nullptr);
  EXPECT_EQ(doc.GetThumb().GetPicture()->GetSource(), kCaaSourceEmbedded);

  CaaMedia* picture = nullptr;
  // Starts as true so that the false expected below must come from the file.
  bool user = true;
  ASSERT_TRUE(CcdThumb::ReadFileThumbnail(folder.System("thumb.wqs"), picture, user));
  // The picture read from the file belongs to the caller.
  delete picture;
  EXPECT_FALSE(user);
}

// A picture chosen by the user must keep the renderer from being called, even over two saves, and
// the choice must be stored in the file so that it holds after reopening.
TEST_F(DocumentFiles, AUserThumbnailSurvivesSavesAndClearingTheDocumentRemovesIt) {
  FakeRenderer renderer;
  CWrenDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CaaMedia* mine = JpegPicture(30, 20);
  doc.GetThumb().SetPicture(mine);
  doc.GetThumb().SetUserChosen(true);
  Save(doc, "user.wqs");
  Save(doc, "user.wqs");
  EXPECT_EQ(renderer.calls, 0);
  // Compares the pointer: the very picture set above is still there, not a copy made while saving.
  EXPECT_EQ(doc.GetThumb().GetPicture(), mine);

  CWrenDoc reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(folder.System("user.wqs")));
  ASSERT_NE(reopened.GetThumb().GetPicture(), nullptr);
  EXPECT_TRUE(reopened.GetThumb().IsUserChosen());
  reopened.DeleteContents();
  EXPECT_EQ(reopened.GetThumb().GetPicture(), nullptr);
}

TEST_F(DocumentFiles, AFailedSaveLeavesTheOldFileAndNoTemporaryBehind) {
  FakeRenderer renderer;
  CWrenDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  const std::vector<uint8_t> before = Save(doc, "keep.wqs");
  ASSERT_NE(doc.GetSystem()->CreateObjectByCode(27), nullptr);
  ASSERT_TRUE(doc.IsModified());
  // The first save ran with a working renderer and left a good file; from here on rendering throws
  // in the middle of a save.
  renderer.broken = true;
  EXPECT_FALSE(doc.OnSaveDocument(folder.System("keep.wqs")));
  // The folder in this path does not exist, so this is a second, separate failure with its own
  // reported error.
  EXPECT_FALSE(doc.OnSaveDocument(folder.System("no such folder/other.wqs")));
  EXPECT_EQ(host.saveErrors.size(), 2u);
  // The document still has unsaved changes after a failed save, so the mark must stay.
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(folder.Read("keep.wqs"), before);
  int32_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Native("")))
    files += entry.is_regular_file() ? 1 : 0;
  // The one file is keep.wqs; a temporary left by a failed save would make it two.
  EXPECT_EQ(files, 1);
}

// The mode is set raw before the save. Whichever of the three modes was stored, the document
// reopens in kRun and is running.
TEST_F(DocumentFiles, SavingInARunModeReopensRunningInRunMode) {
  for (int32_t mode : {CscSystem::kRun, CscSystem::kCheck, CscSystem::kControl}) {
    CWrenDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.GetSystem()->SetRunModeRaw(mode);
    Save(doc, "mode.wqs");
    CWrenDoc reopened;
    ASSERT_TRUE(reopened.OpenDocumentFile(folder.System("mode.wqs")));
    EXPECT_EQ(reopened.GetSystem()->GetRunMode(), CscSystem::kRun) << mode;
    EXPECT_TRUE(reopened.GetSystem()->IsRunning()) << mode;
    // Stops the running system before the document goes out of scope.
    reopened.OnStop();
  }
  // The counterpart: a document saved in design mode reopens in design mode and does not start.
  CWrenDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  Save(doc, "design.wqs");
  CWrenDoc reopened;
  ASSERT_TRUE(reopened.OpenDocumentFile(folder.System("design.wqs")));
  EXPECT_TRUE(reopened.GetSystem()->IsDesignMode());
  EXPECT_FALSE(reopened.GetSystem()->IsRunning());
}

TEST_F(DocumentFiles, UntitledRulesForTheProgramFolderApplicationDataAndOpenAsNew) {
  CWrenDoc doc;
  struct Case {
    std::u16string path;
    bool openAsNew;
    bool kept;
  };
  const std::u16string program = AaSystemPath(PlatProgramDir());
  const std::u16string data = AaSystemPath(PlatDataHome());
  // The same path is kept in the first case and dropped in the second, where openAsNew alone
  // differs. Paths below the program folder or the data folder are dropped without it.
  const Case cases[] = {
      {folder.System("mine.wqs"), false, true},
      {folder.System("mine.wqs"), true, false},
      {program + u"\\Samples\\one.wqs", false, false},
      {data + u"\\Vostrand\\two.wqs", false, false},
  };
  for (const Case& c : cases) {
    host.recent.clear();
    host.openAsNew = c.openAsNew;
    // The document is reused, so the second case starts with the path kept by the first and has to
    // end with an empty one.
    doc.SetPathName(c.path);
    EXPECT_EQ(doc.GetPathName(), c.kept ? c.path : std::u16string()) << AaNativePath(c.path);
    // A path that is not kept must not enter the recent files either.
    EXPECT_EQ(host.recent.size(), c.kept ? 1u : 0u) << AaNativePath(c.path);
  }
}

// The body order of each layout, on a document body built in code: the thumbnail record
// (from 119; a flag word from 121), the media list, the page size and a null root.
TEST_F(DocumentFiles, EachSchemaReadsItsThumbnailRecordThenTheMediaListAndPageSize) {
  struct Case {
    int32_t schema;
    size_t thumbBytes;
  };
  // The record takes 0 bytes in 118, 1 byte for the type in 119 and 120, and from 121 a 4-byte
  // flag word plus the type, which makes 5.
  const Case cases[] = {{118, 0}, {119, 1}, {120, 1}, {121, 5}, {143, 5}};
  for (const Case& c : cases) {
    CxxMemoryArchive out;
    document_test::WriteHeader(out, c.schema);
    if (c.thumbBytes == 5) out.PutInt(0);
    if (c.thumbBytes > 0) out.PutByte(0);
    out.WriteCount(0);  // the media list: no items
    out.PutInt(210);
    out.PutInt(297);
    // The null root means that the document ends up without a system.
    out.WriteCxObject(nullptr);
    CWrenDoc doc;
    CxxMemoryArchive in(out.GetBytes());
    in.SetContext(static_cast<CscSystemDocument*>(&doc));
    doc.Serialize(in);
    // No bytes may be left: a reader that skipped a field of this layout would stop early, and one
    // that read a field too many would run out of data.
    EXPECT_EQ(in.BytesLeft(), 0u) << c.schema;
    EXPECT_EQ(doc.GetSchema(), static_cast<uint32_t>(c.schema));
    EXPECT_EQ(doc.GetPageWidth(), 210) << c.schema;
    EXPECT_EQ(doc.GetPageHeight(), 297) << c.schema;
    EXPECT_EQ(doc.GetSystem(), nullptr);
  }
}

TEST_F(DocumentFiles, ASystemRecordWhereAMediaItemBelongsEndsTheReadWithoutASystem) {
  // A damaged file: the media list names a whole system. It makes itself the document's
  // system while it is read and is freed again when it turns out not to be media.
  CWrenDoc source;
  ASSERT_TRUE(source.OnNewDocument());
  std::vector<uint8_t> bytes = document_test::SystemAsMediaBytes(source);
  // The rest of a body: the page size and the root.
  CxxMemoryArchive tail;
  tail.SetContext(static_cast<CscSystemDocument*>(&source));
  tail.PutInt(0);
  tail.PutInt(0);
  ASSERT_TRUE(tail.WriteCxObject(source.GetSystem()));
  bytes.insert(bytes.end(), tail.GetBytes().begin(), tail.GetBytes().end());

  CWrenDoc doc;
  CxxMemoryArchive in(bytes);
  // Read directly, the damaged body throws; through OnOpenDocument below, the same bytes must end
  // in a plain false.
  EXPECT_ANY_THROW(doc.Serialize(in));
  // The system from the media list has been freed by now, so a pointer still held here would
  // dangle.
  EXPECT_EQ(doc.GetSystem(), nullptr);
  folder.Write("system-as-media.wqs", bytes);
  EXPECT_FALSE(doc.OnOpenDocument(folder.System("system-as-media.wqs")));
  EXPECT_EQ(doc.GetSystem(), nullptr);
}

// Writes a given object in place of one sound, as a damaged file holds it where a sound
// belongs; everything else goes to the shell's own services.
class SoundWrittenAs final : public CsoMediaServices {
 public:
  SoundWrittenAs(CsoMediaServices& real, const CaaMedia* sound, CxObject* object)
      : m_real(real), m_sound(sound), m_object(object) {}
  // Replaces the object for one item and passes the others on. It runs while saving, so the wrong
  // object lands in the file where the sound's record belongs.
  CxObject* MediaAsObject(CaaMedia* item) override {
    return item == m_sound ? m_object : m_real.MediaAsObject(item);
  }
  CaaMedia* MediaFromObject(CxObject* object) override { return m_real.MediaFromObject(object); }
  int32_t GetUseCount(const CaaMedia* item) override { return m_real.GetUseCount(item); }
  void SetUseCount(CaaMedia* item, int32_t count) override { m_real.SetUseCount(item, count); }
  void ReleaseMedia(CaaMedia*& item) override { m_real.ReleaseMedia(item); }

 private:
  // None of the three members is owned; they must outlive the time this object is installed.
  CsoMediaServices& m_real;
  const CaaMedia* m_sound;
  CxObject* m_object;
};

TEST_F(DocumentFiles, ObjectsOfOtherClassesWhereASoundOrOwnerBelongsEndTheReadFreedOnce) {
  // Each case puts an object where the light's sound, its owner or one of its references
  // is written, and undoes that after the save. A system holding the light is the worst
  // one: freeing it would free the light that the load is still reading.
  enum Stand { kSystem, kWorkspace, kNone };
  struct Case {
    const char* what;
    Stand inSound;
    bool systemHoldsLight;
    bool systemOwnsLight;
    bool workspaceReferenced;
  };
  const Case cases[] = {
      {"a whole system as a sound", kSystem, false, false, false},
      {"a system holding the light as its sound", kSystem, true, false, false},
      {"a workspace as a sound", kWorkspace, false, false, false},
      {"a workspace among the light's references", kNone, false, false, true},
      {"a system holding the light as its owner", kNone, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CWrenDoc source;
    BuildEveryKind(source);
    source.StepSystem();
    // Made after the document, so that they go before it.
    CscSystem other;
    CsmWorkspace workspace;
    auto* light = dynamic_cast<CsdDevice*>(FindByType(source, 3));
    ASSERT_NE(light, nullptr);
    CaaMedia* sound = light->StateSounds().SoundForTest(CsdTestIsOn).GetSound();
    ASSERT_NE(sound, nullptr);
    // Remembered so that the light can be given back to its document after the save.
    CscSystem* owner = light->GetOwner();
    if (c.systemHoldsLight) other.GetEntity().GetObjects().Add(light);
    if (c.systemOwnsLight) light->SetOwner(&other);
    if (c.workspaceReferenced) light->References().Items().push_back(&workspace);
    CsoMediaServices& real = CsoMedia();
    SoundWrittenAs written(real, sound,
                           c.inSound == kSystem      ? static_cast<CxObject*>(&other)
                           : c.inSound == kWorkspace ? static_cast<CxObject*>(&workspace)
                                                     : nullptr);
    if (c.inSound != kNone) CsoSetMediaServices(&written);
    const std::vector<uint8_t> whole = Save(source, "damaged.wqs");
    // Restored directly after the save, because the loads below must run with the real services
    // and the replacement ends with this pass of the loop.
    CsoSetMediaServices(&real);
    if (c.workspaceReferenced) light->References().Items().pop_back();
    light->SetOwner(owner);
    // The extra system must let go of the light before it is destroyed, since it would free an
    // object that the source document still holds.
    other.GetEntity().GetObjects().Empty();

    CWrenDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CscSystem* system = doc.GetSystem();
    EXPECT_FALSE(doc.OnOpenDocument(folder.System("damaged.wqs")));
    EXPECT_EQ(doc.GetSystem(), system);
    // The cuts start at a quarter of the file and their distance grows with the length, which
    // keeps the number of opens small: 1600 is followed by 1601 + 100 = 1701.
    for (size_t n = whole.size() / 4; n < whole.size(); n += 1 + n / 16) {
      folder.Write("cut.wqs",
                   std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n)));
      EXPECT_FALSE(doc.OnOpenDocument(folder.System("cut.wqs"))) << n;
      // Stops at the first mismatch, since further opens on a replaced system would tell nothing
      // new.
      ASSERT_EQ(doc.GetSystem(), system) << n;
    }
  }
}

TEST_F(DocumentFiles, EveryCutOfAFileFailsToOpenAndKeepsTheDocument) {
  CWrenDoc source;
  BuildEveryKind(source);
  source.StepSystem();
  const std::vector<uint8_t> whole = Save(source, "whole.wqs");
  ASSERT_GT(whole.size(), 1000u);

  CWrenDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CscSystem* system = doc.GetSystem();
  // Starts at 1 because a file of length 0 opens as a new document. Short cuts are tried one by
  // one, longer ones in growing steps: 1, 2, 3 and so on to 8, then 10, and 80 is followed by 91.
  for (size_t n = 1; n < whole.size(); n += 1 + n / 8) {
    folder.Write("cut.wqs",
                 std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n)));
    EXPECT_FALSE(doc.OnOpenDocument(folder.System("cut.wqs"))) << n;
    ASSERT_EQ(doc.GetSystem(), system) << n;
  }
}

// What the user is told names the cause: no file, no permission, a folder, something that
// is no document at all, or a document whose content is damaged.
TEST_F(DocumentFiles, AFailedOpenSaysWhyTheFileCouldNotBeRead) {
  CWrenDoc source;
  BuildEveryKind(source);
  std::vector<uint8_t> damaged = Save(source, "every.wqs");
  // Half the file keeps a valid header, so the failure lies in the content and not in the
  // recognition of the file.
  damaged.resize(damaged.size() / 2);
  folder.Write("damaged.wqs", damaged);
  const std::string text = "[Options]\nthis is no document\n";
  folder.Write("notes.wqs", std::vector<uint8_t>(text.begin(), text.end()));
  // A bare header with schema 144, one above the highest accepted; it gets the same message as a
  // file that is no document.
  folder.Write("newer.wqs", HeaderBytes(144));
  std::filesystem::create_directories(folder.Native("folder.wqs"));
  struct Case {
    const char* name;
    uint32_t message;
  };
  // A missing file and a missing folder share one message, while a file with a good header and a
  // cut body gets its own.
  const Case cases[] = {{"missing.wqs", 63151},      {"no folder/missing.wqs", 63151},
                        {"folder.wqs", 63153},       {"notes.wqs", 63155},
                        {"newer.wqs", 63155},        {"damaged.wqs", 63154}};
  CWrenDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  for (const Case& c : cases) {
    host.errorMessages.clear();
    EXPECT_FALSE(doc.OpenDocumentFile(folder.System(c.name))) << c.name;
    // Comparing the whole list also makes sure that one failed open reports one message.
    EXPECT_EQ(host.errorMessages, std::vector<uint32_t>{c.message}) << c.name;
  }
}

TEST_F(DocumentFiles, AFileThisUserMayNotReadSaysSo) {
  CWrenDoc source;
  ASSERT_TRUE(source.OnNewDocument());
  // The folder is then opened to other users with 0755 and the file closed to them with 0600, so
  // another user can reach the file's name but not its content.
  Save(source, "private.wqs");
  ::chmod(folder.Native("").c_str(), 0755);
  ::chmod(folder.Native("private.wqs").c_str(), 0600);
  // The owner of the file is asked as someone else; the superuser reads everything.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child gives up its rights, which the test process could not take back. It leaves through
  // _exit so that the fixture's clean-up does not run twice. Code 2 means the user could not be
  // changed, 1 a wrong result and 0 success.
  if (child == 0) {
    if (::geteuid() == 0 && ::setresuid(65534, 65534, 65534) != 0) ::_exit(2);
    // Without superuser rights the child stays the owner, so it takes the read right away from
    // itself.
    if (::geteuid() != 0) ::chmod(folder.Native("private.wqs").c_str(), 0);
    CWrenDoc doc;
    const bool opened = doc.OnOpenDocument(folder.System("private.wqs"));
    ::_exit(!opened && host.errorMessages == std::vector<uint32_t>{63152} ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Fails when the child was ended by a signal, in which case there is no exit code to read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A name is its bytes: one that is no UTF-8, or that holds a backslash, opens and saves
// as that very file, never as another.
TEST_F(DocumentFiles, ANameThatIsNoUtf8OpensAndSavesAsThatVeryFile) {
  CWrenDoc source;
  ASSERT_TRUE(source.OnNewDocument());
  ASSERT_NE(source.GetSystem()->CreateObjectByCode(27), nullptr);
  const std::vector<uint8_t> bytes = Save(source, "source.wqs");
  // The byte E9 followed by a dot is not valid UTF-8, and FF does not occur in UTF-8 at all. The
  // middle name holds a single backslash, the character that separates folders in the program's
  // own paths.
  for (const std::string name : {"caf\xE9.wqs", "back\\slash.wqs", "\xFF\xFE.wqs"}) {
    folder.Write(name, bytes);
    const std::u16string path = AaSystemPath(folder.Native(name).string());
    CWrenDoc doc;
    ASSERT_TRUE(doc.OpenDocumentFile(path)) << name;
    EXPECT_EQ(doc.GetPathName(), path) << name;
    EXPECT_EQ(doc.GetSystem()->GetEntity().GetObjects().GetSize(), 1) << name;
    // The added object makes the next save differ from the original bytes, which proves that the
    // save reached this very file.
    ASSERT_NE(doc.GetSystem()->CreateObjectByCode(27), nullptr);
    ASSERT_TRUE(doc.DoSave(doc.GetPathName(), true)) << name;
    EXPECT_NE(folder.Read(name), bytes) << name;
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Native(""))) {
      (void)entry;
      ++files;
    }
    // The two files are source.wqs and the one under test; a save under a converted name would add
    // a third.
    EXPECT_EQ(files, 2u) << name;
    // Removed so that the next name starts with source.wqs alone and the count of two holds again.
    std::filesystem::remove(folder.Native(name));
  }
}

}  // namespace

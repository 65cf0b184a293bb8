// The document base: views and attached dialogs told of updates, and saving under a name.
#include "base/app/document_base.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/tests/fake_ui_services.h"
#include "base/tests/test_folder.h"
#include "base/tests/test_string_table.h"

namespace {

// Who was told what, in order.
std::vector<std::string> g_told;

// Logs each update as its name and the hint, such as "a:5". All views and dialogs write to the one
// list, which makes the order between them testable.
class View : public CxDocumentView {
 public:
  explicit View(std::string name) : m_name(std::move(name)) {}
  void OnViewUpdate(const void*, int32_t hint, void*) override {
    g_told.push_back(m_name + ":" + std::to_string(hint));
  }

 private:
  std::string m_name;
};

// Gives the search by class a second type to find. As it derives from View, a search for View may
// match it too.
class OtherView : public View {
 public:
  using View::View;
};

// A dialog whose interface is not its first base, as a window dialog's is.
class Dialog : public View, public CxDocumentDialog {
 public:
  // The base takes a copy of the name because it is initialised before m_name, which then moves
  // the string away. With detachesItself false, the dialog stays in the document's list after its
  // window is destroyed.
  explicit Dialog(std::string name, bool detachesItself = true)
      : View(name), m_name(std::move(name)), m_detachesItself(detachesItself) {}
  // A dialog that dies before its document takes itself off the list, so no dangling pointer stays
  // there. This relies on the document clearing owner when it goes first.
  ~Dialog() override {
    if (owner) owner->DetachDialog(this);
  }
  void SetOwnerDocument(CxDocument* document) override { owner = document; }
  void OnDocumentUpdate(const void* sender, int32_t hint, void* object) override {
    OnViewUpdate(sender, hint, object);
    // Runs after the update is logged, and lets a test change the document's list while the
    // document is still walking through it.
    if (onUpdate) onUpdate();
  }
  void DestroyDialogWindow() override {
    g_told.push_back(m_name + ":closed");
    if (m_detachesItself && owner) owner->DetachDialog(this);
  }

  CxDocument* owner = nullptr;
  std::function<void()> onUpdate;

 private:
  std::string m_name;
  bool m_detachesItself;
};

// Records what the base class asks of it. OnSaveDocument writes no file: it notes the name and
// returns the result set in saves, so what happens on disk in these tests is the base class's
// doing.
class Document : public CxDocument {
 public:
  const std::u16string& GetPathName() const override { return path; }
  const std::u16string& GetTitle() const override { return title; }
  bool OnSaveDocument(const std::u16string& name) override {
    saved.push_back(name);
    return saves;
  }
  void SetPathName(const std::u16string& name, bool) override { path = name; }
  std::u16string GetDefaultExtension() const override { return u".wqs"; }
  std::u16string GetFileFilter() const override { return u"Documents|*.wqs||"; }
  void OnDialogsChanged() override { ++dialogChanges; }

  std::u16string path;
  std::u16string title = u"Untitled";
  bool saves = true;
  std::vector<std::u16string> saved;
  int dialogChanges = 0;
};

class DocumentBase : public ::testing::Test {
 protected:
  // The list is global and would otherwise carry entries over from the test before.
  void SetUp() override { g_told.clear(); }
};

// Each hint marks one round: 5 has no sender and reaches everyone, while 6, 7 and 8 leave out b, d
// and e in turn. Views come before dialogs, each group in the order it was added, and a view added
// twice is told once.
TEST_F(DocumentBase, UpdatesReachViewsThenDialogsButNeverTheSender) {
  Document doc;
  View a("a"), b("b");
  Dialog d("d"), e("e");
  doc.AddView(&a);
  doc.AddView(&b);
  doc.AddView(&a);  // once only
  doc.AttachDialog(&d);
  doc.AttachDialog(&e);
  doc.UpdateAllViewsAndDialogs(nullptr, 5, nullptr);
  doc.UpdateAllViewsAndDialogs(&b, 6, nullptr);
  // A dialog names itself by its own address, not its interface's.
  doc.UpdateAllViewsAndDialogs(static_cast<View*>(&d), 7, nullptr);
  // The two bases of a dialog lie at different addresses, and the sender arrives as a plain void
  // pointer. The interface's address must therefore be recognised as well as the object's own.
  doc.UpdateAllViewsAndDialogs(static_cast<CxDocumentDialog*>(&e), 8, nullptr);
  const std::vector<std::string> expected = {"a:5", "b:5", "d:5", "e:5", "a:6", "d:6", "e:6",
                                             "a:7", "b:7", "e:7", "a:8", "b:8", "d:8"};
  EXPECT_EQ(g_told, expected);
}

TEST_F(DocumentBase, ADialogThatDetachesAnotherWhileToldSparesIt) {
  Document doc;
  Dialog d("d"), e("e");
  doc.AttachDialog(&d);
  doc.AttachDialog(&e);
  // Removes e while the document is still telling d. The document must notice that before it
  // reaches e, because a detached dialog may already be destroyed.
  d.onUpdate = [&] { doc.DetachDialog(&e); };
  doc.UpdateDialogs(nullptr, 1, nullptr);
  EXPECT_EQ(g_told, std::vector<std::string>{"d:1"});
  EXPECT_EQ(e.owner, nullptr);
}

TEST_F(DocumentBase, AttachingAndDetachingSetTheOwnerAndAnnounceTheChange) {
  Document doc;
  Dialog d("d"), stranger("s");
  doc.AttachDialog(&d);
  EXPECT_EQ(d.owner, &doc);
  EXPECT_EQ(doc.dialogChanges, 1);
  // Not listed: the owner is cleared all the same, and the change announced.
  stranger.owner = &doc;
  doc.DetachDialog(&stranger);
  EXPECT_EQ(stranger.owner, nullptr);
  EXPECT_EQ(doc.dialogChanges, 2);
  EXPECT_EQ(doc.GetDialogs().size(), 1u);
  // Clears each owner but announces nothing: the count of changes stays at the 2 reached by one
  // attach and one detach.
  doc.DetachAllDialogs();
  EXPECT_EQ(d.owner, nullptr);
  EXPECT_TRUE(doc.GetDialogs().empty());
  EXPECT_EQ(doc.dialogChanges, 2);
}

// Closing cannot simply repeat until the list is empty, since the stubborn dialog does not take
// itself off and the loop would not end. Each dialog is closed once, in order, and whatever
// remains is then detached.
TEST_F(DocumentBase, ClosingAllDialogsEndsEvenWhenOneStaysListed) {
  Document doc;
  Dialog d("d"), stubborn("s", false), e("e");
  doc.AttachDialog(&d);
  doc.AttachDialog(&stubborn);
  doc.AttachDialog(&e);
  doc.CloseAllDialogs();
  EXPECT_EQ(g_told, (std::vector<std::string>{"d:closed", "s:closed", "e:closed"}));
  EXPECT_TRUE(doc.GetDialogs().empty());
  EXPECT_EQ(stubborn.owner, nullptr);
}

// The dialog outlives the document here. Were its owner not cleared, its destructor would call
// DetachDialog on a destroyed object.
TEST_F(DocumentBase, ADestroyedDocumentLeavesItsDialogsWithoutOwner) {
  Dialog d("d");
  {
    Document doc;
    doc.AttachDialog(&d);
  }
  EXPECT_EQ(d.owner, nullptr);
}

TEST_F(DocumentBase, ViewsAndDialogsAreFoundByClass) {
  Document doc;
  View a("a");
  OtherView b("b");
  Dialog d("d");
  doc.AddView(&a);
  doc.AddView(&b);
  doc.AttachDialog(&d);
  EXPECT_EQ(doc.FindView<OtherView>(), &b);
  // Both views fit the class View, and the first one added is returned.
  EXPECT_EQ(doc.FindView<View>(), &a);
  EXPECT_EQ(doc.FindDialog<Dialog>(), &d);
  // The remaining view is a plain View, which does not count as an OtherView.
  doc.RemoveView(&b);
  EXPECT_EQ(doc.FindView<OtherView>(), nullptr);
}

// The title is cut at the first #, %, semicolon or backslash, then loses an extension of exactly
// three letters. So "My file.txt" becomes "My file.wqs", but ".text" and the ".2" of "v1.2" stay
// and the new extension is added behind them.
TEST(DocumentProposedName, TitleCutAtItsFirstSpecialCharacterAndThreeLetterExtension) {
  struct Case {
    std::u16string title;
    std::u16string name;
  };
  const Case cases[] = {
      {u"My file.txt", u"My file.wqs"}, {u"a#b", u"a.wqs"},
      {u"x%y.txt", u"x.wqs"},           {u"notes.text", u"notes.text.wqs"},
      {u"part;two", u"part.wqs"},       {u"up\\down", u"up.wqs"},
      {u"v1.2", u"v1.2.wqs"},
  };
  for (const Case& c : cases) EXPECT_EQ(CxDocumentProposedName(c.title, u".wqs"), c.name);
  // Without an extension to add, the old one is removed all the same.
  EXPECT_EQ(CxDocumentProposedName(u"My file.txt", u""), u"My file");
}

// The document has no path yet, so the proposal comes from its title. An accepted answer becomes
// the document's path, and the folder of that answer is where the next prompt will start.
TEST_F(DocumentBase, SavingWithoutANameAsksInTheDocumentsFolderAndKeepsTheAnswer) {
  FakeUiServices ui;
  TestFolder folder;
  ui.documentsFolder = folder.System();
  const std::u16string chosen = folder.System("sub/mine.wqs");
  ui.promptAnswer = chosen;
  Document doc;
  doc.title = u"My file.txt";
  ASSERT_TRUE(doc.DoSave(u"", true));
  ASSERT_EQ(ui.prompts.size(), 1u);
  EXPECT_EQ(ui.prompts[0].proposed, u"My file.wqs");
  EXPECT_EQ(ui.prompts[0].folder, folder.System());
  EXPECT_EQ(ui.prompts[0].titleId, CxDocument::kSaveTitleId);
  EXPECT_FALSE(ui.prompts[0].open);
  // The document gives its extension as ".wqs", but the prompt gets it without the point.
  EXPECT_EQ(ui.prompts[0].defaultExtension, u"wqs");
  EXPECT_EQ(ui.prompts[0].filter, u"Documents|*.wqs||");
  EXPECT_EQ(doc.saved, std::vector<std::u16string>{chosen});
  EXPECT_EQ(doc.path, chosen);
  EXPECT_EQ(ui.documentsFolder, folder.System("sub"));
  EXPECT_EQ(ui.waitCursorBegins, 1);
  EXPECT_EQ(ui.waitCursorEnds, 1);
}

// The second argument decides whether the document takes the new name. With false the prompt has
// the copy's title and proposes the current path, and that path remains afterwards.
TEST_F(DocumentBase, ACopyIsSavedWithoutTakingItsName) {
  FakeUiServices ui;
  TestFolder folder;
  ui.promptAnswer = folder.System("copy.wqs");
  Document doc;
  doc.path = folder.System("original.wqs");
  ASSERT_TRUE(doc.DoSave(u"", false));
  EXPECT_EQ(ui.prompts[0].proposed, folder.System("original.wqs"));
  EXPECT_EQ(ui.prompts[0].titleId, CxDocument::kSaveCopyTitleId);
  EXPECT_EQ(doc.saved, std::vector<std::u16string>{folder.System("copy.wqs")});
  EXPECT_EQ(doc.path, folder.System("original.wqs"));
}

TEST_F(DocumentBase, ANamedSaveAsksNothingAndCancelSavesNothing) {
  FakeUiServices ui;
  TestFolder folder;
  Document doc;
  ASSERT_TRUE(doc.DoSave(folder.System("given.wqs"), true));
  EXPECT_TRUE(ui.prompts.empty());
  EXPECT_EQ(doc.path, folder.System("given.wqs"));
  doc.saved.clear();
  // An empty name asks even though the document has a path by now. No answer was set, so the
  // prompt counts as cancelled.
  EXPECT_FALSE(doc.DoSave(u"", true));
  EXPECT_EQ(ui.prompts.size(), 1u);
  EXPECT_TRUE(doc.saved.empty());
}

TEST_F(DocumentBase, AReadOnlyFileIsRefusedWithItsName) {
  FakeUiServices ui;
  TestStringTable texts({{CxDocument::kReadOnlyId, u"%1\nThis file is read-only."}});
  TestFolder folder;
  folder.Write("locked.wqs", "old");
  namespace fs = std::filesystem;
  // Replaces the whole set of permissions, leaving nobody a write bit. The refusal must come
  // before OnSaveDocument is called.
  fs::permissions(folder.Native("locked.wqs"), fs::perms::owner_read | fs::perms::group_read);
  Document doc;
  EXPECT_FALSE(doc.DoSave(folder.System("locked.wqs"), true));
  EXPECT_TRUE(doc.saved.empty());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, folder.System("locked.wqs") + u"\nThis file is read-only.");
  // The style also holds the button bits, so the icon is masked out before comparing.
  EXPECT_EQ(ui.boxes[0].style & MB_ICONMASK, MB_ICONEXCLAMATION);
  EXPECT_EQ(ui.boxes[0].helpId, CxDocument::kReadOnlyId);
}

TEST_F(DocumentBase, AFailedSaveLeavesTheFileItWouldHaveReplaced) {
  FakeUiServices ui;
  TestFolder folder;
  folder.Write("kept.wqs", "old contents");
  ui.promptAnswer = folder.System("kept.wqs");
  Document doc;
  doc.saves = false;
  EXPECT_FALSE(doc.DoSave(u"", true));
  // The test's document writes nothing, so the old contents survive only if DoSave itself neither
  // removes nor empties the file ahead of a successful save.
  EXPECT_EQ(folder.ReadBytes("kept.wqs"), "old contents");
  EXPECT_TRUE(doc.path.empty());
}

}  // namespace

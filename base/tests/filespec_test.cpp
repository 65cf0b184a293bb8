/*
 * Checks the class that holds one file path and the vector of such paths: how a path is set, cut,
 * made relative, looked up on disk, sorted, stored in an archive and named in an error box.
 * Several tests run a table of cases through Spec, call one method and compare PathOf with the
 * expected text. Paths inside the specs use backslashes; AaNativePath and TestFolder give the
 * native form where a test needs the file system itself. The current directory, the environment
 * and the class registry belong to the whole process, so the tests that change them undo it at the
 * end.
 */
#include "base/files/file_spec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/app/global.h"
#include "base/files/file_classes.h"
#include "base/files/mem_file.h"
#include "base/persist/archive_error.h"
#include "base/persist/class_registry.h"
#include "base/persist/class_startup.h"
#include "base/persist/memory_archive.h"
#include "base/tests/fake_ui_services.h"
#include "base/tests/test_folder.h"
#include "base/tests/test_string_table.h"

namespace {

CxxFileSpec Spec(const std::u16string& path) {
  CxxFileSpec spec;
  spec.SetPath(path.c_str());
  return spec;
}

std::u16string PathOf(const CxxFileSpec& spec) {
  return spec.Path();
}

}  // namespace

TEST(FileSpec, SetPathTurnsSlashesAndCutsAt1023) {
  struct Case {
    std::u16string text;
    std::u16string path;
  };
  const Case cases[] = {{u"a/b/c.wqs", u"a\\b\\c.wqs"},
                        {u"\\already\\back", u"\\already\\back"},
                        {std::u16string(1500, u'p'), std::u16string(1023, u'p')},
                        {u"", u""}};
  for (const auto& c : cases) EXPECT_EQ(PathOf(Spec(c.text)), c.path);
  EXPECT_TRUE(Spec(u"").IsEmpty());
}

TEST(FileSpec, MakeRelativeRemovesTheBaseFolderInAnyCase) {
  TestFolder folder;
  std::u16string base = folder.System() + u"\\";
  std::u16string upper = base;
  // Takes 32 from a to z, so "a" (97) becomes "A" (65), and leaves other characters alone. The
  // folder must still match in this spelling, while the part after it keeps its own.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; });
  struct Case {
    std::u16string path;
    std::u16string relative;
  };
  const Case cases[] = {{base + u"Sounds\\a.wav", u"Sounds\\a.wav"},
                        {upper + u"Sounds\\a.wav", u"Sounds\\a.wav"},
                        {u"\\elsewhere\\a.wav", u"\\elsewhere\\a.wav"}};
  for (const auto& c : cases) {
    CxxFileSpec spec = Spec(c.path);
    spec.MakeRelative();
    EXPECT_EQ(PathOf(spec), c.relative);
  }
  CxxFileSpec spec = Spec(u"Sounds\\a.wav");
  spec.MakeAbsolute();
  EXPECT_EQ(PathOf(spec), base + u"Sounds\\a.wav");
}

TEST(FileSpec, SetExtensionReplacesTheLastComponentsExtension) {
  struct Case {
    const char16_t* path;
    const char16_t* extension;
    const char16_t* result;
  };
  // The extension is given without its dot. A dot in a folder name does not count as one:
  // "\pi.cs\lamp" gains ".wav" at its end. Of "b.tar.gz" just ".gz" is replaced.
  const Case cases[] = {{u"\\pics\\lamp", u"wav", u"\\pics\\lamp.wav"},
                        {u"\\pics\\lamp.aff", u"wav", u"\\pics\\lamp.wav"},
                        {u"\\pi.cs\\lamp", u"wav", u"\\pi.cs\\lamp.wav"},
                        {u"\\a\\b.tar.gz", u"zip", u"\\a\\b.tar.zip"}};
  for (const auto& c : cases) {
    CxxFileSpec spec = Spec(c.path);
    EXPECT_TRUE(spec.SetExtension(c.extension));
    EXPECT_EQ(PathOf(spec), c.result);
  }
}

TEST(FileSpec, ExistenceTestsTellFilesFoldersAndHiddenOnes) {
  TestFolder folder;
  folder.Write("file.txt", "x");
  folder.Write(".hidden", "x");
  folder.MakeFolder("sub");
  struct Case {
    std::u16string path;
    bool file, directory, missingOrHidden;
  };
  // IsMissingOrHidden is not the reverse of FileExists: both are true for ".hidden", since a
  // leading dot hides a file. The empty path answers false to all three questions, so it does not
  // count as missing.
  const Case cases[] = {{folder.System("file.txt"), true, false, false},
                        {folder.System("sub"), false, true, false},
                        {folder.System(".hidden"), true, false, true},
                        {folder.System("missing"), false, false, true},
                        {u"", false, false, false}};
  for (const auto& c : cases) {
    CxxFileSpec spec = Spec(c.path);
    EXPECT_EQ(spec.FileExists(), c.file) << std::string(c.path.begin(), c.path.end());
    EXPECT_EQ(spec.DirectoryExists(), c.directory);
    EXPECT_EQ(spec.IsMissingOrHidden(), c.missingOrHidden);
  }
}

TEST(FileSpec, TempFileIsCreatedWithAUniqueNameAndTheExtension) {
  CxxFileSpec a;
  CxxFileSpec b;
  ASSERT_TRUE(a.SetTempFile(u"snd", u"wav", 0));
  ASSERT_TRUE(b.SetTempFile(u"snd", u"wav", 0));
  std::u16string pathA = a.Path();
  EXPECT_NE(pathA, PathOf(b));
  EXPECT_TRUE(pathA.ends_with(u".wav"));
  // The file exists, so nobody else can be handed the same name.
  EXPECT_TRUE(a.FileExists());
  EXPECT_TRUE(b.FileExists());
  CxxFileSpec plain;
  // Separators in the prefix become underscores, so "x/..\y" turns into "x_.._y". The number
  // follows in hex, 0x1F as "1F", and a null extension gives ".tmp".
  ASSERT_TRUE(plain.SetTempFile(u"x/..\\y", nullptr, 0x1F));
  std::u16string name = std::u16string(plain.Path());
  EXPECT_TRUE(name.ends_with(u".tmp"));
  EXPECT_NE(name.find(u"x_.._y1F"), std::u16string::npos);  // cannot climb out of the folder
  // No test folder holds these files, so the test removes them itself.
  for (CxxFileSpec* spec : {&a, &b, &plain}) std::filesystem::remove(AaNativePath(spec->Path()));
}

TEST(FileSpec, DisplayNameIsTheFileTitleAndIsCached) {
  CxxFileSpec spec = Spec(u"\\samples\\Traffic lights.wqs");
  CxxTString name;
  EXPECT_EQ(std::u16string(spec.GetDisplayName(name)), u"Traffic lights.wqs");
  // SetPath has to drop the cached title, or the next lookup would still give "Traffic
  // lights.wqs". Clear does not drop it, so the title outlives the path it came from.
  spec.SetPath(u"\\samples\\Other.wqs");
  EXPECT_EQ(std::u16string(spec.GetDisplayName(name)), u"Other.wqs");
  spec.Clear();  // leaves the cache valid
  EXPECT_EQ(std::u16string(spec.GetDisplayName(name)), u"Other.wqs");
}

TEST(FileSpec, RelativeToCutsThroughTheBaseAndOneBackslash) {
  struct Case {
    const char16_t* path;
    const char16_t* base;
    const char16_t* result;
  };
  // The base is looked for inside the path, not just at its start: "\x\a\b.txt" is cut through
  // "\a" and one backslash, leaving "b.txt". Without a match the whole path comes back, and case
  // counts, so "\A" does not match "\a".
  const Case cases[] = {{u"\\a\\b\\c.txt", u"\\a", u"b\\c.txt"},
                        {u"\\x\\a\\b.txt", u"\\a", u"b.txt"},
                        {u"\\a\\b.txt", u"\\q", u"\\a\\b.txt"},
                        {u"\\A\\b.txt", u"\\a", u"\\A\\b.txt"}};
  for (const auto& c : cases) {
    CxxTString out;
    EXPECT_EQ(std::u16string(Spec(c.path).GetRelativeTo(Spec(c.base), out)), c.result);
  }
  CxxFileSpecVector list;
  list.push_back(Spec(u"\\a\\one.txt"));
  list.push_back(Spec(u"\\a\\Two.txt"));
  // Unlike the search for the base, the comparison with the name ignores case, so "two.TXT" finds
  // "Two.txt" at index 1. No match and an empty list both give -1.
  EXPECT_EQ(list.FindRelative(Spec(u"\\a"), CxxTString(u"two.TXT")), 1);
  EXPECT_EQ(list.FindRelative(Spec(u"\\a"), CxxTString(u"three.txt")), -1);
  EXPECT_EQ(CxxFileSpecVector().FindRelative(Spec(u"\\a"), CxxTString(u"x")), -1);
}

TEST(FileSpec, ErrorBoxesNameTheTailOfTheFile) {
  FakeUiServices ui;
  TestStringTable table(
      {{27110, u"Could not read file '%s'"}, {27111, u"Could not write to file '%s'"}});
  CxxGlobal global;
  std::u16string longPath = u"\\" + std::u16string(299, u'd');
  EXPECT_FALSE(Spec(longPath).ReportReadError());
  EXPECT_FALSE(Spec(u"\\short.wqs").ReportWriteError());
  ASSERT_EQ(ui.boxes.size(), 2u);
  // The path is 1 + 299 = 300 characters, too long for the box, so the text shows "..." and the
  // last 251 of them, which start at index 49.
  EXPECT_EQ(ui.boxes[0].text, u"Could not read file '..." + longPath.substr(300 - 251) + u"'");
  EXPECT_EQ(ui.boxes[1].text, u"Could not write to file '\\short.wqs'");
  EXPECT_EQ(ui.boxes[0].style, MB_ICONHAND | MB_SETFOREGROUND);
}

TEST(FileSpec, LegacyNamesAreMended) {
  struct Case {
    const char16_t* path;
    const char16_t* result;
    bool lights;
  };
  // "Notes PC" is mended as a whole folder name, so "Notes PCX" stays as it is. A light picture
  // gets an "i" before its extension, Light0.aff to Light0i.aff, in the folders lights and Light
  // under funfair, whatever the case of funfair; under Other it is left alone.
  const Case cases[] = {
      {u"\\Samples\\Notes PC\\a.txt", u"\\Samples\\Notes\\a.txt", false},
      {u"\\Samples\\Notes PCX\\a.txt", u"\\Samples\\Notes PCX\\a.txt", false},
      {u"\\RES\\funfair\\lights\\Light0.aff", u"\\RES\\funfair\\lights\\Light0i.aff", true},
      {u"\\RES\\Funfair\\Light\\Light00.aff", u"\\RES\\Funfair\\Light\\Light00i.aff", true},
      {u"\\RES\\Funfair\\Light\\Light7.aff", u"\\RES\\Funfair\\Light\\Light7i.aff", true},
      {u"\\RES\\Other\\Light1.aff", u"\\RES\\Other\\Light1.aff", true},
  };
  for (const auto& c : cases) {
    CxxFileSpec spec = Spec(c.path);
    if (c.lights)
      spec.FixLegacyLightNames();
    else
      spec.FixLegacyNotesFolder();
    EXPECT_EQ(PathOf(spec), c.result);
  }
}

TEST(FileSpecVector, SortsKeepEqualKeysInOrderAndOrderTheRest) {
  CxxFileSpecVector one;
  one.push_back(Spec(u"\\z"));
  one.back().Name = u"only";
  one.SortByName();
  EXPECT_EQ(one[0].Name.Std(), u"only");

  // "Sound" and "sound" are equal when case is ignored, so after the sort they must stand in the
  // order they were added.
  CxxFileSpecVector two;
  two.push_back(Spec(u"\\1"));
  two.back().Name = u"Sound";
  two.push_back(Spec(u"\\2"));
  two.back().Name = u"sound";
  two.SortByName();
  EXPECT_EQ(PathOf(two[0]), u"\\1");
  EXPECT_EQ(PathOf(two[1]), u"\\2");

  CxxFileSpecVector many;
  const char16_t* paths[] = {u"\\m\\Kiwi",  u"\\a\\banana", u"\\z\\Apple", u"\\b\\cherry",
                             u"\\c\\date",  u"\\d\\Fig",    u"\\e\\grape", u"\\f\\elder",
                             u"\\g\\Hops",  u"\\h\\ice",    u"\\i\\jam",   u"\\j\\lime",
                             u"\\k\\mango", u"\\l\\nut"};
  for (const char16_t* p : paths) many.push_back(Spec(p));
  many.SortByDisplayName();
  CxxTString a;
  CxxTString b;
  for (size_t i = 1; i < many.size(); ++i)
    EXPECT_LE(CxxTString(many[i - 1].GetDisplayName(a)).CompareNoCase(many[i].GetDisplayName(b)),
              0);
  EXPECT_EQ(std::u16string(many[0].GetDisplayName(a)), u"Apple");
  many.SortByPath();
  EXPECT_EQ(PathOf(many[0]), u"\\a\\banana");
  EXPECT_EQ(PathOf(many.back()), u"\\z\\Apple");
}

TEST(FileSpecVector, FolderWalksListWhatTheyAreAskedFor) {
  TestFolder folder;
  folder.Write("top.txt", "1");
  folder.Write("Drivers/one.dll", "1");
  folder.Write("Drivers/two.DLL", "1");
  folder.Write("Drivers/readme.txt", "1");
  folder.Write("Drivers/inner/three.dll", "1");
  folder.Write("Drivers/more.dll/four.dll", "1");
  CxxFileSpec root = Spec(folder.System());

  // Cuts off the test folder's own path and sorts, because the file system gives a folder's
  // entries in no fixed order.
  auto names = [&](const CxxFileSpecVector& list) {
    std::vector<std::u16string> out;
    for (const auto& s : list)
      out.push_back(std::u16string(s.Path()).substr(folder.System().size()));
    std::sort(out.begin(), out.end());
    return out;
  };
  CxxFileSpecVector all;
  all.AddFolder(root);
  EXPECT_EQ(names(all), (std::vector<std::u16string>{
                            u"\\Drivers\\inner\\three.dll", u"\\Drivers\\more.dll\\four.dll",
                            u"\\Drivers\\one.dll", u"\\Drivers\\readme.txt", u"\\Drivers\\two.DLL",
                            u"\\top.txt"}));
  CxxFileSpecVector folders;
  // The three flags ask for folders, for files and for the walk into subfolders. Here files are
  // off; in the flat list below the walk is off, so just "\Drivers" and "\top.txt" appear.
  folders.AddFolderEx(root, true, false, true);
  EXPECT_EQ(names(folders), (std::vector<std::u16string>{u"\\Drivers", u"\\Drivers\\inner",
                                                         u"\\Drivers\\more.dll"}));
  CxxFileSpecVector flat;
  flat.AddFolderEx(root, true, true, false);
  EXPECT_EQ(names(flat), (std::vector<std::u16string>{u"\\Drivers", u"\\top.txt"}));
  // Depth first: a folder comes before its contents.
  auto at = [&](const CxxFileSpecVector& list, const std::u16string& tail) {
    for (size_t i = 0; i < list.size(); ++i)
      if (std::u16string(list[i].Path()).ends_with(tail)) return i;
    return list.size();
  };
  CxxFileSpecVector both;
  both.AddFolderEx(root, true, true, true);
  EXPECT_LT(at(both, u"\\Drivers"), at(both, u"\\Drivers\\one.dll"));
  EXPECT_LT(at(both, u"\\inner"), at(both, u"\\inner\\three.dll"));

  CxxFileSpecVector dlls;
  // The extension matches in either case, so two.DLL is listed. The same test applies to folders:
  // the walk enters more.dll without listing it and passes by inner, so three.dll is missing from
  // the result.
  dlls.AddFilesDll(Spec(folder.System("Drivers")));
  std::vector<std::u16string> got;
  for (const auto& s : dlls) got.push_back(std::u16string(s.Path()).substr(folder.System().size()));
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::u16string>{u"\\Drivers\\more.dll\\four.dll",
                                              u"\\Drivers\\one.dll", u"\\Drivers\\two.DLL"}));
}

TEST(FileSpec, ArchiveStoresThePathAlone) {
  CxxDynamicCreator<CxxFileSpec> creator("CxxFileSpec", 1, 1);
  CxxFileSpec spec = Spec(u"Sounds\\bell.wav");
  spec.Name = u"Bell";
  CxxMemoryArchive out;
  spec.Serialize(out);
  CxxFileSpec second = Spec(u"x");
  second.Serialize(out);  // the class record comes once
  const std::vector<uint8_t>& bytes = out.GetBytes();
  // Class record: schema 1, name length 11, "CxxFileSpec"; then the Unicode string record.
  std::vector<uint8_t> expected = {1,   0,   11,  0,   'C', 'x',  'x',  'F',  'i', 'l',
                                   'e', 'S', 'p', 'e', 'c', 0xFF, 0xFE, 0xFF, 15};
  // The string's length is a single byte, 15 for "Sounds\bell.wav", and the characters follow as
  // two bytes each, low one first; these are below 256, so the high byte is 0.
  for (char16_t c : std::u16string(u"Sounds\\bell.wav")) {
    expected.push_back(static_cast<uint8_t>(c));
    expected.push_back(0);
  }
  expected.insert(expected.end(), {0xFF, 0xFE, 0xFF, 1, 'x', 0});
  EXPECT_EQ(bytes, expected);

  CxxMemoryArchive in(bytes);
  CxxFileSpec loaded;
  // Set beforehand to show that loading leaves Name as it was, since the archive holds no value
  // for it.
  loaded.Name = u"kept";
  loaded.Serialize(in);
  EXPECT_EQ(PathOf(loaded), u"Sounds\\bell.wav");
  EXPECT_EQ(loaded.Name.Std(), u"kept");
  loaded.Serialize(in);
  EXPECT_EQ(PathOf(loaded), u"x");
}

TEST(FileSpec, ArchivedPathIsCutAndAShortRecordFails) {
  CxxDynamicCreator<CxxFileSpec> creator("CxxFileSpec", 1, 1);
  CxxMemoryArchive out;
  CxxTString longText(std::u16string(1500, u'q'));
  // The record is put together by hand because a spec cannot hold 1500 characters. The loader so
  // meets a text longer than it may keep and takes the first 1023.
  CxxFileSpec::VersionRecord(out);
  longText.Write(out);
  CxxMemoryArchive in(out.GetBytes());
  CxxFileSpec loaded;
  loaded.Serialize(in);
  EXPECT_EQ(PathOf(loaded), std::u16string(1023, u'q'));

  // The class record takes 2 + 2 + 11 = 15 bytes, which leaves 25 for a string whose text alone
  // needs 3000. The load must throw and leave the path untouched, so the path may change no sooner
  // than the whole text has been read.
  std::vector<uint8_t> cut(out.GetBytes().begin(), out.GetBytes().begin() + 40);
  CxxMemoryArchive shortIn(cut);
  CxxFileSpec broken = Spec(u"before");
  EXPECT_THROW(broken.Serialize(shortIn), CxxArchiveException);
  EXPECT_EQ(PathOf(broken), u"before");
}

TEST(FileClasses, RegisterUnderTheirNamesInTheFixedOrder) {
  CxxRegisterPersistentClasses({&CxxOfferFileClasses});
  for (const char* name : {"CxxFontSpec", "CxxTStringVector", "CxxFileSpec", "CxxMemFile"}) {
    CxxDynamic* creator = CxxDynamic::FindByName(name);
    ASSERT_NE(creator, nullptr) << name;
    EXPECT_EQ(creator->GetSchema(), 1u);
    void* made = creator->CreateObject();
    EXPECT_NE(made, nullptr);
    creator->DeleteObject(made);
  }
  // Made later in the order, so found first.
  EXPECT_EQ(CxxDynamic::FindByTypeName(typeid(CxxMemFile).name()),
            CxxDynamic::FindByName("CxxMemFile"));
  CxxMemoryArchive out;
  CxxFileSpec spec;
  spec.SetPath(u"a.wav");
  spec.Serialize(out);
  EXPECT_EQ(out.GetBytes()[0], 1);
  // Other tests in this process make creators of their own for CxxFileSpec, so the registered ones
  // are taken away here.
  CxxUnregisterPersistentClasses();
  EXPECT_EQ(CxxDynamic::FindByName("CxxFileSpec"), nullptr);
}

TEST(FileSpec, ModuleFilesSitBesideTheModule) {
  HMODULE module = AaModuleCreate(u"\\opt\\korvane\\Korvane");
  struct Case {
    const char16_t* folder;
    const char16_t* file;
    const char16_t* extension;
    const char16_t* path;
  };
  // A null folder and an empty one differ: null puts the file in a folder named after the module,
  // as for notes.txt, while an empty one puts it next to the module. A null extension adds
  // nothing, and a null file leaves just the extension, ".ini".
  const Case cases[] = {{u"Drivers", u"face", u"so", u"\\opt\\korvane\\Drivers\\face.so"},
                        {nullptr, u"notes.txt", nullptr, u"\\opt\\korvane\\Korvane\\notes.txt"},
                        {u"", u"new.wqs", nullptr, u"\\opt\\korvane\\new.wqs"},
                        {u"", nullptr, u"ini", u"\\opt\\korvane\\.ini"}};
  for (const auto& c : cases) {
    CxxFileSpec spec;
    spec.SetModuleFile(module, c.folder, c.file, c.extension);
    EXPECT_EQ(PathOf(spec), c.path);
  }
  AaModuleDestroy(module);
}

TEST(FileSpec, MessageNamesResolveAgainstTheBaseAndTheDocumentsFolder) {
  TestFolder folder;
  TestStringTable table({{27400, u"Samples\\new.wqs"}});
  CxxGlobal global;
  CxxFileSpec spec;
  spec.SetModuleFileFromMsg(27400);
  EXPECT_EQ(PathOf(spec), folder.System() + u"\\Samples\\new.wqs");

  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  // The value is copied because setenv may overwrite the text getenv pointed to. After that
  // oldConfig just tells an unset variable from an empty one, which are restored in different
  // ways.
  std::string savedConfig = oldConfig ? oldConfig : "";
  // The documents folder is looked up in user-dirs.dirs inside the configuration folder, so this
  // file and the variable set next lead to the test folder instead of the user's own documents.
  folder.Write("config/user-dirs.dirs",
               "XDG_DOCUMENTS_DIR=\"" + folder.Native("Docs").string() + "\"\n");
  ::setenv("XDG_CONFIG_HOME", folder.Native("config").c_str(), 1);
  CxxFileSpec documents;
  EXPECT_TRUE(documents.SetInDocuments(27400));
  EXPECT_EQ(PathOf(documents), folder.System("Docs") + u"\\Samples\\new.wqs");
  if (oldConfig)
    ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST(FileSpec, CurrentDirectoryRoundTrips) {
  TestFolder folder;
  CxxFileSpec before;
  ASSERT_TRUE(before.SetToCurrentDirectory());
  CxxFileSpec target = Spec(folder.System());
  EXPECT_TRUE(target.SetAsCurrentDirectory());
  CxxFileSpec now;
  ASSERT_TRUE(now.SetToCurrentDirectory());
  // Both sides are resolved, since the system may report the current directory with the links in
  // its path followed, while the test folder's path may still contain them.
  EXPECT_EQ(std::filesystem::canonical(AaNativePath(now.Path())),
            std::filesystem::canonical(folder.Native("")));
  EXPECT_FALSE(Spec(folder.System("missing")).SetAsCurrentDirectory());
  EXPECT_FALSE(CxxFileSpec().SetAsCurrentDirectory());
  // Goes back while the test folder still exists, so later tests do not run from inside it.
  EXPECT_TRUE(before.SetAsCurrentDirectory());
}

TEST(FileSpec, ProgramRelativeFormsComeAndGo) {
  char16_t programFolder[CxxFileSpec::kPathSize];
  AaGetModuleFolder(programFolder);
  CxxFileSpec spec = Spec(std::u16string(programFolder) + u"Sounds\\bell.wav");
  AaFileSpecMakeRelative(spec);
  EXPECT_EQ(PathOf(spec), u"Sounds\\bell.wav");
  AaFileSpecMakeAbsolute(spec);
  EXPECT_EQ(PathOf(spec), std::u16string(programFolder) + u"Sounds\\bell.wav");
}

TEST(FileSpec, ComparatorsUseTheirKeysIgnoringCase) {
  CxxFileSpec a = Spec(u"\\X\\apple.wav");
  CxxFileSpec b = Spec(u"\\x\\Banana.wav");
  a.Name = u"Zed";
  b.Name = u"zed";
  EXPECT_LT(CxxFileSpecComparePath(a, b), 0);
  EXPECT_EQ(CxxFileSpecCompareName(a, b), 0);
  // An order that counted case would put "Banana" (B is 66) before "apple" (a is 97), so a
  // negative result shows that case is ignored.
  EXPECT_LT(CxxFileSpecCompareDisplayName(a, b), 0);
  EXPECT_GT(b.CompareDisplayName(a), 0);
  CxxFileSpec copy(a);
  EXPECT_EQ(PathOf(copy), PathOf(a));
  EXPECT_EQ(copy.Name.Std(), u"Zed");
  CxxTString path;
  EXPECT_EQ(std::u16string(copy.GetPath(path)), u"\\X\\apple.wav");
}

TEST(FileSpecVector, LinkedFoldersAreListedButNotEntered) {
  TestFolder folder;
  folder.Write("Samples/a.wqs", "1");
  // The link leads back to the folder that holds it, so a walk that followed it would add
  // "\Samples\again\a.wqs" and go round again. The link itself still belongs in the list.
  std::filesystem::create_directory_symlink(folder.Native("Samples"),
                                            folder.Native("Samples/again"));
  CxxFileSpecVector all;
  all.AddFolderEx(Spec(folder.System()), true, true, true);
  std::vector<std::u16string> names;
  for (const auto& s : all)
    names.push_back(std::u16string(s.Path()).substr(folder.System().size()));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::u16string>{u"\\Samples", u"\\Samples\\a.wqs", u"\\Samples\\again"}));
}

// The built-in string table: what the program module answers once it is installed, and
// how the generator treats the text files it is built from.
#include "resources/strings/string_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/app/global.h"
#include "base/routines/modules.h"
#include "base/text/msg.h"

namespace fs = std::filesystem;

namespace {

// Forgets the modules before and after, so each test sees only what it installs.
class StringTableTest : public ::testing::Test {
 protected:
  void SetUp() override { AaResetModulesForTesting(); }
  // The program module is read before the reset, which forgets it. When a test supplied its own
  // module, made_ and program are the same handle, and the comparison keeps it from being
  // destroyed twice.
  void TearDown() override {
    HMODULE program = AaGetProgramInstance();
    AaResetModulesForTesting();
    if (program != made_) AaModuleDestroy(made_);
    AaModuleDestroy(program);
  }
  // Set only by a test that creates the program module itself.
  HMODULE made_ = nullptr;
};

TEST_F(StringTableTest, EveryEntryIsInIdOrderAndNotEmpty) {
  auto table = KorvaneStringTable();
  ASSERT_FALSE(table.empty());
  for (size_t i = 0; i < table.size(); ++i) {
    ASSERT_NE(table[i].text, nullptr) << table[i].id;
    EXPECT_NE(table[i].text[0], u'\0') << table[i].id;
    // Strictly less, so a repeated id fails as well as one out of order.
    if (i > 0) {
      EXPECT_LT(table[i - 1].id, table[i].id);
    }
  }
}

TEST_F(StringTableTest, InstalledTableAnswersEveryIdThroughTheMessageTable) {
  // Makes sure the installer has to create the module itself; with no resource module chosen
  // either, the same handle must then serve as both.
  ASSERT_EQ(AaGetProgramInstance(), nullptr);
  KorvaneInstallStringTable();
  ASSERT_NE(AaGetProgramInstance(), nullptr);
  EXPECT_EQ(AaGetResourceInstance(), AaGetProgramInstance());

  CxxGlobal global;
  for (const KorvaneStringEntry& entry : KorvaneStringTable()) {
    CxxTString text;
    // Asks through the message table, the way the application does, rather than reading the module
    // directly.
    ASSERT_TRUE(global.GetMsg().GetTextInto(entry.id, text)) << entry.id;
    EXPECT_EQ(std::u16string(text.c_str()), std::u16string(entry.text)) << entry.id;
  }
}

// With both a program module and a separate resource module set, the installer must replace
// neither, and must add its texts beside the one already there.
TEST_F(StringTableTest, InstallingKeepsAProgramModuleAlreadySet) {
  made_ = AaModuleCreate(u"\\test\\korvane");
  HMODULE library = AaModuleCreate(u"\\test\\korvaneR.so");
  AaSetProgramInstance(made_);
  AaSetResourceInstance(library);
  AaModuleSetString(made_, 1, u"kept");

  KorvaneInstallStringTable();
  EXPECT_EQ(AaGetProgramInstance(), made_);
  EXPECT_EQ(AaGetResourceInstance(), library);
  std::u16string text;
  EXPECT_TRUE(AaModuleFindString(made_, 1, &text));
  EXPECT_EQ(text, u"kept");
  const KorvaneStringEntry& first = KorvaneStringTable().front();
  ASSERT_TRUE(AaModuleFindString(made_, first.id, &text));
  EXPECT_EQ(text, first.text);
  // The library is forgotten before it is destroyed, then made_ is set again so that TearDown
  // finds it as the program module and destroys it once.
  AaResetModulesForTesting();
  AaModuleDestroy(library);
  AaSetProgramInstance(made_);
}

// Runs the generator over files written into a fresh folder.
class Generator {
 public:
  Generator() {
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "korvane-strings-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
  }
  ~Generator() {
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  void Write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps bytes such as "\r\n" and "\xFF" as given, and the temporary stream closes
    // at the end of the statement, so the file is complete before Run.
    std::ofstream(root_ / name, std::ios::binary) << bytes;
    files_.push_back(name);
  }
  // True when the generator succeeded; its messages and output are kept.
  bool Run() {
    std::string command = std::string(KORVANE_PYTHON) + " " + KORVANE_STRING_GENERATOR +
                          " --output " + (root_ / "out.cpp").string();
    // Files are passed in the order they were written, which decides where a repeated id is
    // reported.
    for (const auto& f : files_) command += " " + (root_ / f).string();
    command += " 2>" + (root_ / "err.txt").string();
    int status = std::system(command.c_str());
    // Read once the command has ended. A file that was not written reads as an empty string.
    errors_ = Read("err.txt");
    output_ = Read("out.cpp");
    return status == 0;
  }
  const std::string& Errors() const { return errors_; }
  const std::string& Output() const { return output_; }

 private:
  std::string Read(const std::string& name) {
    std::ifstream in(root_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path root_;
  std::vector<std::string> files_;
  std::string errors_;
  std::string output_;
};

// The input holds a real tab after each id but a backslash and a letter for escapes inside the
// text, and the ids are deliberately out of order.
TEST(StringTableGenerator, WritesEscapesCommentsAndUnicodeAsCxxText) {
  Generator g;
  g.Write("a.txt",
          "# a comment\n"
          "\n"
          "40\tStatus line\\nTip\n"
          "7\tTab\\there, slash \\\\ and \"quotes\"\n"
          "9\tdegrees \xC2\xB0 and \xF0\x9F\x99\x82\r\n"
          "40\tStatus line\\nTip\n");
  ASSERT_TRUE(g.Run()) << g.Errors();
  const std::string& out = g.Output();
  EXPECT_NE(out.find("{40, u\"Status line\\nTip\"}"), std::string::npos) << out;
  EXPECT_NE(out.find("{7, u\"Tab\\there, slash \\\\ and \\\"quotes\\\"\"}"), std::string::npos)
      << out;
  // The bytes C2 B0 are U+00B0 and fit four digits; F0 9F 99 82 is U+1F642 and takes the
  // eight-digit form. The closing quote right after it shows that the carriage return was dropped.
  EXPECT_NE(out.find("{9, u\"degrees \\u00B0 and \\U0001F642\"}"), std::string::npos) << out;
  // Id order, and the id given twice with one text appears once.
  EXPECT_LT(out.find("{7,"), out.find("{9,"));
  EXPECT_LT(out.find("{9,"), out.find("{40,"));
  EXPECT_EQ(out.find("{40,"), out.rfind("{40,"));
}

TEST(StringTableGenerator, RejectsWhatWouldGiveAWrongOrMissingText) {
  // The error is matched as a substring; where it begins with "b.txt:1:" the reported file and
  // line are checked too.
  struct Case {
    const char* what;
    std::string second;  // the file after "1<TAB>One\n"
    const char* error;   // part of the message
  };
  const Case cases[] = {
      {"id again with another text", "1\tUno\n", "b.txt:1: id 1 given again"},
      {"no tab", "2 Two\n", "b.txt:1: expected"},
      {"id not decimal", "0x3\tThree\n", "not a decimal"},
      {"id zero", "0\tNothing\n", "cannot be looked up"},
      {"unknown escape", "4\tFour\\q\n", "unknown escape"},
      {"lone backslash", "5\tFive\\\n", "unknown escape"},
      {"empty text", "6\t\n", "empty text"},
      {"not UTF-8", "7\t\xFF\n", "not UTF-8"},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, so that no earlier bad file is passed again. The valid a.txt
    // goes first, which makes b.txt the one blamed for giving id 1 again.
    Generator g;
    g.Write("a.txt", "1\tOne\n");
    g.Write("b.txt", c.second);
    EXPECT_FALSE(g.Run()) << c.what;
    EXPECT_NE(g.Errors().find(c.error), std::string::npos) << c.what << ": " << g.Errors();
  }
}

}  // namespace

// Whole-file savers replace the file: a save that fails part way leaves the old bytes,
// and one that succeeds puts a new file in place of the old one instead of rewriting it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/files/file_spec.h"
#include "base/files/mem_file.h"
#include "base/routines/file_globals.h"
#include "base/routines/file_replace.h"
#include "base/routines/file_streams.h"
#include "base/routines/global_memory.h"
#include "base/tests/file_size_limit.h"
#include "base/tests/test_folder.h"
#include "base/text/text_loader.h"

namespace {

CxxFileSpec SpecOf(const std::u16string& path) {
  CxxFileSpec spec;
  spec.SetPath(path.c_str());
  return spec;
}

// Four calls with different arguments are brought to one signature here, so a test can loop over
// kSavers and hold them to the same rules; `what` tells which saver a failed check belongs to.
struct Saver {
  const char* what;
  std::function<bool(const std::u16string& path, const std::string& bytes)> save;
};

const Saver kSavers[] = {
    {"memory file",
     [](const std::u16string& path, const std::string& bytes) {
       CxxMemFile file;
       file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
       return file.SaveToFile(SpecOf(path));
     }},
    {"file parts",
     [](const std::u16string& path, const std::string& bytes) {
       // The bytes go out as two blocks: "new bytes" is 9 long, so 4 go in the first and 5 in the
       // second. A one-byte save such as "n" gives half = 0 and an empty first part.
       const int half = static_cast<int>(bytes.size() / 2);
       HGLOBAL first = AaGlobalFromBytes(bytes.data(), half);
       HGLOBAL second =
           AaGlobalFromBytes(bytes.data() + half, static_cast<int>(bytes.size()) - half);
       const bool ok = AaSaveFileParts(SpecOf(path), first, half, second,
                                       static_cast<int>(bytes.size()) - half, nullptr, 0);
       // The blocks still belong to the caller after the save, so both are freed here whether it
       // succeeded or not.
       GlobalFree(first);
       GlobalFree(second);
       return ok;
     }},
    {"whole buffer",
     [](const std::u16string& path, const std::string& bytes) {
       return FileWriteAll(path.c_str(), bytes.data(), static_cast<int>(bytes.size()));
     }},
    {"text stream",
     [](const std::u16string& path, const std::string& bytes) {
       CxxStringStream source(bytes);
       return CxxStreamSaveFileNarrow(source, SpecOf(path));
     }},
};

size_t FilesIn(const TestFolder& folder) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Native(""))) {
    (void)entry;
    ++n;
  }
  return n;
}

TEST(FileReplace, FailedSaveLeavesTheOldFileAndNoTemporary) {
  const std::string fresh(4096, 'n');
  for (const auto& s : kSavers) {
    TestFolder folder;
    folder.Write("doc.bin", "old");
    bool saved = true;
    {
      // The limit covers the whole process, so this block ends it before the checks, which may
      // write their messages to a file as well.
      FileSizeLimit limit(16);
      saved = s.save(folder.System("doc.bin"), fresh);
    }
    EXPECT_FALSE(saved) << s.what;
    EXPECT_EQ(folder.ReadBytes("doc.bin"), "old") << s.what;
    EXPECT_EQ(FilesIn(folder), 1u) << s.what;
  }
}

TEST(FileReplace, SavePutsANewFileInPlaceOfTheOld) {
  for (const auto& s : kSavers) {
    TestFolder folder;
    folder.Write("doc.bin", "old");
    ::chmod(folder.Native("doc.bin").c_str(), 0600);
    // A second name for the old file: it keeps the old bytes when the save replaces the
    // file rather than rewriting it in place.
    std::filesystem::create_hard_link(folder.Native("doc.bin"), folder.Native("kept.bin"));
    // The link holds a bare name, which is resolved against the link's own folder. The save below
    // goes through it and has to replace doc.bin, not the link.
    std::filesystem::create_symlink("doc.bin", folder.Native("alias.bin"));
    ASSERT_TRUE(s.save(folder.System("alias.bin"), "new bytes")) << s.what;
    EXPECT_EQ(folder.ReadBytes("doc.bin"), "new bytes") << s.what;
    EXPECT_EQ(folder.ReadBytes("kept.bin"), "old") << s.what;
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Native("alias.bin"))) << s.what;
    struct stat info;
    ASSERT_EQ(::stat(folder.Native("doc.bin").c_str(), &info), 0);
    // 0600 is narrower than the 0644 a new file gets under the common umask 022, so this shows the
    // mode was carried over from the old file.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << s.what;
    EXPECT_EQ(FilesIn(folder), 3u) << s.what;
    // A new file comes into being the same way.
    ASSERT_TRUE(s.save(folder.System("new.bin"), "n")) << s.what;
    EXPECT_EQ(folder.ReadBytes("new.bin"), "n") << s.what;
  }
}

TEST(FileReplace, SaveThroughALinkToAFileNotYetMadeWritesTheTarget) {
  struct Link {
    const char* name;
    const char* points_to;  // "@" stands for the folder's own path
  };
  struct Case {
    const char* what;
    std::vector<Link> links;  // the first is the one saved through
    const char* target;
  };
  const Case cases[] = {
      {"dangling link", {{"alias.bin", "missing.bin"}}, "missing.bin"},
      {"chain of links", {{"alias.bin", "mid.bin"}, {"mid.bin", "missing.bin"}}, "missing.bin"},
      {"absolute link", {{"alias.bin", "@/missing.bin"}}, "missing.bin"},
      {"link into a folder", {{"alias.bin", "sub/missing.bin"}}, "sub/missing.bin"},
  };
  for (const auto& s : kSavers) {
    for (const auto& c : cases) {
      TestFolder folder;
      folder.MakeFolder("sub");
      for (const auto& l : c.links) {
        std::string to = l.points_to;
        if (to[0] == '@') to = folder.Native("").string() + to.substr(1);
        std::filesystem::create_symlink(to, folder.Native(l.name));
      }
      ASSERT_TRUE(s.save(folder.System(c.links[0].name), "new bytes")) << s.what << ", " << c.what;
      EXPECT_EQ(folder.ReadBytes(c.target), "new bytes") << s.what << ", " << c.what;
      for (const auto& l : c.links)
        EXPECT_TRUE(std::filesystem::is_symlink(folder.Native(l.name))) << s.what << ", " << c.what;
    }
  }
}

TEST(FileReplace, SaveThroughALinkLoopIsRefused) {
  for (const auto& s : kSavers) {
    TestFolder folder;
    std::filesystem::create_symlink("b.bin", folder.Native("a.bin"));
    std::filesystem::create_symlink("a.bin", folder.Native("b.bin"));
    // a.bin leads to b.bin and back, so following the links reaches no file to write. The save has
    // to give up rather than put a file in place of one of the links.
    EXPECT_FALSE(s.save(folder.System("a.bin"), "x")) << s.what;
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Native("a.bin"))) << s.what;
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Native("b.bin"))) << s.what;
  }
}

TEST(FileReplace, SaveOverAFolderIsRefused) {
  for (const auto& s : kSavers) {
    TestFolder folder;
    folder.MakeFolder("sub");
    EXPECT_FALSE(s.save(folder.System("sub"), "x")) << s.what;
    EXPECT_TRUE(std::filesystem::is_directory(folder.Native("sub"))) << s.what;
  }
}

}  // namespace

namespace {

// Counts everything in the folder but the one exact name `besides`, so files a test placed there
// on purpose count too and the caller must allow for them.
size_t TemporariesIn(const TestFolder& folder, const std::string& besides) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Native("")))
    n += entry.path().filename().string() != besides ? 1 : 0;
  return n;
}

// A name of `length` bytes that ends in ".wqs"; `wide` spells it in two-byte characters.
std::string NameOfLength(size_t length, bool wide) {
  // Four bytes are kept back for ".wqs", so `length` must be at least 4. For 245 in two-byte
  // characters the loop stops at 240 bytes, one "n" makes 241 and the ending makes 245; for 246 it
  // stops at 242 and no "n" is needed.
  std::string name;
  while (name.size() + 4 + (wide ? 2 : 1) <= length) name += wide ? "\xC3\xA9" : "n";
  name.append(length - 4 - name.size(), 'n');
  return name + ".wqs";
}

TEST(FileReplace, NamesUpToTheLongestTheFolderHoldsSave) {
  for (const auto& s : kSavers) {
    // A name may have 255 bytes on the usual Linux file systems. The temporaries in the clearing
    // test below add 15 bytes to the document's name, and 245 + 15 = 260 would not fit, so at
    // these lengths a saver cannot just append that tail.
    for (size_t length = 245; length <= 255; ++length) {
      for (bool wide : {false, true}) {
        TestFolder folder;
        const std::string name = NameOfLength(length, wide);
        ASSERT_EQ(name.size(), length);
        ASSERT_TRUE(s.save(folder.System(name), "first")) << s.what << ", " << length;
        ASSERT_TRUE(s.save(folder.System(name), "second")) << s.what << ", " << length;
        EXPECT_EQ(folder.ReadBytes(name), "second") << s.what << ", " << length;
        EXPECT_EQ(TemporariesIn(folder, name), 0u) << s.what << ", " << length;
      }
    }
  }
}

TEST(FileReplace, ANewFileTakesTheUmasksModeAndAReplacedOneKeepsItsOwn) {
  struct Case {
    mode_t umask;
    int oldMode;  // -1: a new file
    mode_t expected;
  };
  // A new file gets 0666 less the umask's bits: umask 027 leaves 0640. The last two rows replace a
  // file under a umask that would give a new one another mode, 0600 for 077 and 0666 for 0, so the
  // old file's mode has to win.
  const Case cases[] = {{022, -1, 0644}, {002, -1, 0664},   {077, -1, 0600},
                        {027, -1, 0640}, {077, 0664, 0664}, {0, 0640, 0640}};
  for (const auto& s : kSavers) {
    for (const Case& c : cases) {
      TestFolder folder;
      if (c.oldMode >= 0) {
        folder.Write("doc.bin", "old");
        ::chmod(folder.Native("doc.bin").c_str(), static_cast<mode_t>(c.oldMode));
      }
      // The umask belongs to the whole process, so it is changed for the save alone and put back
      // before ASSERT_TRUE can leave the test.
      const mode_t before = ::umask(c.umask);
      const bool saved = s.save(folder.System("doc.bin"), "new");
      ::umask(before);
      ASSERT_TRUE(saved) << s.what;
      struct stat info;
      ASSERT_EQ(::stat(folder.Native("doc.bin").c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, c.expected)
          << s.what << ", umask " << std::oct << c.umask << ", old mode " << c.oldMode;
    }
  }
}

// A save killed while it writes: the child process dies inside the write, with its
// temporary file beside the target.
void SaveKilledPartWay(const std::string& target) {
  // The save runs in a child because SIGKILL ends a process without any cleanup, which is what
  // leaves the temporary behind. The _exit keeps the child from going on with the test run if the
  // signal did not end it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    AaReplaceFile(target, [](FILE* file) {
      std::fputs("half", file);
      // Moves the text out of the FILE buffer, which dies with the process, so the temporary
      // really holds "half".
      std::fflush(file);
      ::raise(SIGKILL);
      return true;
    });
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
}

// A save that is still writing: the child process holds its temporary open until told to
// go on, then finishes.
class SaveInProgress {
 public:
  // One pipe tells the parent that the child is inside the write, the other tells the child to go
  // on, so the test sets the order of the two saves without sleeping. If a pipe cannot be made,
  // m_child stays -1 and both IsWriting and Finish give false.
  explicit SaveInProgress(const std::string& target) {
    int toParent[2], toChild[2];
    if (::pipe(toParent) != 0 || ::pipe(toChild) != 0) return;
    m_child = ::fork();
    if (m_child == 0) {
      const bool ok = AaReplaceFile(target, [&](FILE* file) {
        std::fputs("live", file);
        char go = 0;
        // The read blocks with the temporary still open. The child keeps its own copy of the
        // pipe's write end, so closing m_go in the parent would not wake it; a byte has to be
        // written.
        return ::write(toParent[1], "w", 1) == 1 && ::read(toChild[0], &go, 1) == 1;
      });
      ::_exit(ok ? 0 : 1);
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    m_go = toChild[1];
    char writing = 0;
    // Waits for the child's byte. The parent's copy of the write end is closed above, so a child
    // that dies early ends the read with 0 bytes and m_writing becomes false.
    m_writing = ::read(toParent[0], &writing, 1) == 1;
    ::close(toParent[0]);
  }
  bool IsWriting() const { return m_writing; }
  // Lets the save finish; true when it saved.
  bool Finish() {
    // Holds for a failed start (-1) and for a second call (0), so the destructor can call Finish
    // again after the test has.
    if (m_child <= 0) return false;
    const bool told = ::write(m_go, "g", 1) == 1;
    ::close(m_go);
    int status = 0;
    ::waitpid(m_child, &status, 0);
    m_child = 0;
    return told && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  ~SaveInProgress() { Finish(); }

 private:
  pid_t m_child = -1;
  int m_go = -1;
  bool m_writing = false;
};

TEST(FileReplace, TheNextSaveClearsWhatKilledSavesOfTheSameFileLeft) {
  for (const auto& s : kSavers) {
    // The second name already fills 255 bytes, so its temporaries cannot carry the full name plus
    // a tail, yet the next save must still recognise them.
    for (const std::string& name : {std::string("doc.wqs"), NameOfLength(255, false)}) {
      TestFolder folder;
      folder.Write(name, "old");
      const std::string target = folder.Native(name).string();
      SaveKilledPartWay(target);
      ASSERT_EQ(TemporariesIn(folder, name), 1u) << s.what;
      // A save killed in its turn has cleared the one before it.
      SaveKilledPartWay(target);
      ASSERT_EQ(TemporariesIn(folder, name), 1u) << s.what;
      ASSERT_TRUE(s.save(folder.System(name), "new")) << s.what;
      EXPECT_EQ(folder.ReadBytes(name), "new") << s.what;
      EXPECT_EQ(TemporariesIn(folder, name), 0u) << s.what << ", " << name.size();
    }
  }
}

TEST(FileReplace, ClearingLeavesEverythingButOurOwnStaleTemporaries) {
  for (const auto& s : kSavers) {
    TestFolder folder;
    folder.Write("doc.wqs", "old");
    // The user's own files near the name, another document's temporary, and a folder.
    const std::vector<std::string> theirs = {"doc.wqs.backup",           "doc.wqs.korvane-ABCDE",
                                             "doc.wqs.korvane-ABCDEFG",  "doc.wqs.korvane-ABC.EF",
                                             "other.wqs.korvane-ABCDEF", "doc.wqs.XYZ123"};
    for (const std::string& name : theirs) folder.Write(name, "theirs");
    // Has six letters after the dash like a real temporary but is a folder, so the name alone must
    // not decide.
    folder.MakeFolder("doc.wqs.korvane-FOLDER");
    std::vector<std::string> kept = theirs;
    kept.push_back("doc.wqs.korvane-FOLDER");
    // Another user's file of the pattern is not ours to remove.
    if (::geteuid() == 0) {
      // "Nobody" has six letters as well, so the owner is what keeps this file. Giving a file away
      // needs root, hence the test for user 0.
      folder.Write("doc.wqs.korvane-Nobody", "theirs");
      ASSERT_EQ(::chown(folder.Native("doc.wqs.korvane-Nobody").c_str(), 65534, 65534), 0);
      kept.push_back("doc.wqs.korvane-Nobody");
    }
    {
      // A save of the same file that is still writing keeps its temporary and finishes.
      SaveInProgress live(folder.Native("doc.wqs").string());
      ASSERT_TRUE(live.IsWriting()) << s.what;
      ASSERT_EQ(TemporariesIn(folder, "doc.wqs"), kept.size() + 1) << s.what;
      ASSERT_TRUE(s.save(folder.System("doc.wqs"), "new")) << s.what;
      EXPECT_EQ(folder.ReadBytes("doc.wqs"), "new") << s.what;
      EXPECT_EQ(TemporariesIn(folder, "doc.wqs"), kept.size() + 1) << s.what;
      EXPECT_TRUE(live.Finish()) << s.what;
    }
    // The child finished last, so its text replaces the "new" that was saved while it waited.
    EXPECT_EQ(folder.ReadBytes("doc.wqs"), "live") << s.what;
    for (const std::string& name : kept)
      EXPECT_TRUE(std::filesystem::exists(folder.Native(name))) << s.what << ", " << name;
    EXPECT_EQ(TemporariesIn(folder, "doc.wqs"), kept.size()) << s.what;
  }
}

}  // namespace

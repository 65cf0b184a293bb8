// Whole-file savers replace the file: a save that fails part way leaves the old bytes,
// and one that succeeds puts a new file in place of the old one instead of rewriting it.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include "base/files/file_spec.h"
#include "base/files/mem_file.h"
#include "base/routines/file_globals.h"
#include "base/routines/file_streams.h"
#include "base/routines/global_memory.h"
#include "base/tests/test_folder.h"
#include "base/text/text_loader.h"

namespace {

CxxFileSpec SpecOf(const std::u16string& path) {
  CxxFileSpec spec;
  spec.SetPath(path.c_str());
  return spec;
}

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
       const int half = static_cast<int>(bytes.size() / 2);
       HGLOBAL first = AaGlobalFromBytes(bytes.data(), half);
       HGLOBAL second =
           AaGlobalFromBytes(bytes.data() + half, static_cast<int>(bytes.size()) - half);
       const bool ok = AaSaveFileParts(SpecOf(path), first, half, second,
                                       static_cast<int>(bytes.size()) - half, nullptr, 0);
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

// Writes beyond `limit` bytes into any file fail while it lives, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit low = saved_;
    low.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &low);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST(FileReplace, FailedSaveLeavesTheOldFileAndNoTemporary) {
  const std::string fresh(4096, 'n');
  for (const auto& s : kSavers) {
    TestFolder folder;
    folder.Write("doc.bin", "old");
    bool saved = true;
    {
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
    std::filesystem::create_symlink("doc.bin", folder.Native("alias.bin"));
    ASSERT_TRUE(s.save(folder.System("alias.bin"), "new bytes")) << s.what;
    EXPECT_EQ(folder.ReadBytes("doc.bin"), "new bytes") << s.what;
    EXPECT_EQ(folder.ReadBytes("kept.bin"), "old") << s.what;
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Native("alias.bin"))) << s.what;
    struct stat info;
    ASSERT_EQ(::stat(folder.Native("doc.bin").c_str(), &info), 0);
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

/*
 * Checks how paths are sorted into the application data folders and the program folder, and where
 * the cache folder lies. The data folders come from environment variables, which belong to the
 * whole process, so ScopedEnv sets them for one test and puts the earlier values back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <string>

#include "base/routines/native_path.h"
#include "platform/folders.h"
#include "shell/document/document_paths.h"

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) {
      had_ = true;
      old_ = old;
    }
    // The old value is copied before this call, since setenv may invalidate the pointer getenv
    // returned.
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  // Tells a variable that was unset from one that was set but empty.
  bool had_ = false;
  std::string old_;
};

TEST(DocumentPaths, ApplicationDataFoldersAreTheXdgDataConfigAndCacheFolders) {
  ScopedEnv data("XDG_DATA_HOME", "/srv/u/data");
  ScopedEnv config("XDG_CONFIG_HOME", "/srv/u/conf");
  ScopedEnv cache("XDG_CACHE_HOME", "/srv/u/cache");
  struct Case {
    const char16_t* path;
    bool inside;
  };
  // Backslashes and letter case make no difference, but a folder must match as a whole name: datax
  // is not inside data.
  const Case cases[] = {
      {u"/srv/u/data/Vostrand/a.wqs", true},
      {u"\\srv\\u\\conf\\b.wqs", true},
      {u"/SRV/U/Cache/x/c.wqs", true},
      {u"/srv/u/datax/d.wqs", false},
      {u"/srv/u/e.wqs", false},
      {u"/home/u/Documents/f.wqs", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CcdIsInAppDataFolder(c.path), c.inside) << AaNativePath(c.path);
}

TEST(DocumentPaths, CacheFolderFallsBackToTheHomeCache) {
  ScopedEnv home("HOME", "/srv/home");
  // A relative path is not accepted here, so the folder is built from HOME.
  ScopedEnv cache("XDG_CACHE_HOME", "relative");
  EXPECT_EQ(CcdAppCacheFolder(), "/srv/home/.cache");
}

TEST(DocumentPaths, ProgramFolderIsRecognisedIgnoringCase) {
  const std::string program = PlatProgramDir();
  EXPECT_TRUE(CcdIsInProgramFolder(AaSystemPath(program + "/Samples/Tutorials/one.wqs")));
  std::string upper = program;
  for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(CcdIsInProgramFolder(AaSystemPath(upper + "/new.wqs")));
  EXPECT_FALSE(CcdIsInProgramFolder(u"/nowhere/else/two.wqs"));
}

}  // namespace

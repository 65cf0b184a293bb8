// Message-box styles, the pieces of the file prompts and the resource library.
#include "uikit/app/app_base.h"
#include "uikit/app/file_prompts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "base/routines/native_path.h"

namespace {

TEST(MessageBoxStyle, BoxesWithoutAnIconGetTheExclamationWhereTheyAsk) {
  struct Case {
    uint32_t style;
    uint32_t shown;
  };
  const Case cases[] = {
      {MB_OK, MB_OK | MB_ICONEXCLAMATION},
      {MB_OKCANCEL, MB_OKCANCEL | MB_ICONEXCLAMATION},
      {MB_YESNOCANCEL, MB_YESNOCANCEL | MB_ICONEXCLAMATION},
      {MB_YESNO, MB_YESNO | MB_ICONEXCLAMATION},
      {MB_ABORTRETRYIGNORE, MB_ABORTRETRYIGNORE},
      {MB_RETRYCANCEL, MB_RETRYCANCEL},
      {MB_YESNO | MB_ICONQUESTION, MB_YESNO | MB_ICONQUESTION},
  };
  for (const Case& c : cases) EXPECT_EQ(CaaApp::StyleWithIcon(c.style), c.shown) << c.style;
}

TEST(FilePrompts, TheDefaultExtensionComesFromTheFirstPattern) {
  struct Case {
    std::u16string filter;
    std::u16string extension;
  };
  const Case cases[] = {{u"Sounds (*.wav)|*.wav|All|*.*", u"wav"},
                        {u"Pictures|*.png", u"png"},
                        {u"No pattern", u""},
                        {u"Any|*", u""},
                        {u"All Files (*.*)|*.*||", u""}};
  for (const Case& c : cases) EXPECT_EQ(CaaDefaultExtensionOf(c.filter), c.extension);
}

// The program's strings come from its own module until a resource library is loaded, and
// again once it is freed; a library that does not load changes nothing.
TEST(ResourceLibrary, LoadsInPlaceOfTheProgramsResourcesUntilFreed) {
  // Any shared library will do: one without the resource entry points has no strings.
  const char* lib = "/lib/x86_64-linux-gnu/libm.so.6";
  if (::access(lib, R_OK) != 0) GTEST_SKIP() << "no " << lib;
  const HMODULE previousProgram = AaGetProgramInstance();
  const HMODULE previousResources = AaGetResourceInstance();
  HMODULE program = AaModuleCreate(u"\\opt\\korvane\\korvane");
  HMODULE other = AaModuleCreate(u"\\opt\\korvane\\other");
  AaModuleSetString(program, 7, u"program seven");
  AaModuleSetString(other, 7, u"other seven");
  AaSetProgramInstance(program);
  CaaApp::SetResourceHandle(program);
  EXPECT_EQ(AaGetResourceInstance(), program);

  EXPECT_FALSE(CaaApp::LoadResourceLibrary(u"\\nonexistent\\folder\\KorvaneR.so"));
  EXPECT_FALSE(CaaApp::LoadResourceLibrary(nullptr)) << "no korvaneR beside the program";
  EXPECT_EQ(AaGetResourceInstance(), program);

  ASSERT_TRUE(CaaApp::LoadResourceLibrary(AaSystemPath(lib).c_str()));
  HMODULE loaded = AaGetResourceInstance();
  EXPECT_NE(loaded, program);
  EXPECT_EQ(AaModuleFileName(loaded), AaSystemPath(lib));
  // The library has no text of its own for the id: the program's is found after it.
  EXPECT_EQ(std::u16string(AaLoadStringRes(nullptr, 7)), u"program seven");
  CaaApp::FreeResourceLibrary();
  EXPECT_EQ(AaGetResourceInstance(), program);

  CaaApp::SetResourceHandle(other);
  EXPECT_EQ(std::u16string(AaLoadStringRes(nullptr, 7)), u"other seven");
  CaaApp::FreeResourceLibrary();
  EXPECT_EQ(AaGetResourceInstance(), other) << "no library was loaded: the handle stays";

  AaSetProgramInstance(previousProgram);
  CaaApp::SetResourceHandle(previousResources);
  AaModuleDestroy(other);
  AaModuleDestroy(program);
}

}  // namespace

// Message-box styles and the pieces of the file prompts.
#include "uikit/app/app_base.h"
#include "uikit/app/file_prompts.h"

#include <gtest/gtest.h>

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

}  // namespace

// Every command the menus and bars offer has its text in the string table: a status line,
// and for a bar button a tool tip after it, so that no status line or tip is blank or shows
// the "!id!" placeholder. The message scan of the strings tests cannot see these ids: they
// come from tables, not from calls.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/shell/main_menu.h"
#include "editing/create/create_commands.h"
#include "editing/creation/creation_bars.h"
#include "resources/strings/string_table.h"
#include "views/frame/tool_layout.h"

namespace {

const std::map<uint32_t, std::u16string>& Texts() {
  static const std::map<uint32_t, std::u16string> texts = [] {
    std::map<uint32_t, std::u16string> m;
    for (const KorvaneStringEntry& e : KorvaneStringTable()) m[e.id] = e.text;
    return m;
  }();
  return texts;
}

struct Offered {
  const char* where;
  std::vector<int32_t> commands;
  bool tip;  // shown on a button, so the text has a tool tip line
};

std::vector<Offered> OfferedCommands() {
  std::vector<Offered> offered;
  Offered menu{"menu", {}, false};
  for (int r = 0; r < CWrenMenuRowCount(); ++r) {
    const int32_t id = CWrenMenuRows()[r].id;
    // The recent-file slot shows the files' names and no status line of its own.
    if (id != 0 && (id < kCmdRecentFirst || id > kCmdRecentLast)) menu.commands.push_back(id);
  }
  offered.push_back(menu);
  Offered tools{"main tool bar", {}, true};
  for (const CvwToolCommand& c : CvwMainToolCommands()) tools.commands.push_back(c.command);
  offered.push_back(tools);
  Offered creation{"creation bars", {}, true};
  for (CcvCreationBar bar : {CcvCreationBar::kInput, CcvCreationBar::kOutput, CcvCreationBar::kLine,
                             CcvCreationBar::kGate, CcvCreationBar::kSensor, CcvCreationBar::kDevice,
                             CcvCreationBar::kModule})
    for (int32_t index : CcvCreationBarOf(bar).buttons)
      if (index >= 0 && index < int32_t(std::size(kCreationCommands)))
        creation.commands.push_back(kCreationCommands[index].command);
  offered.push_back(creation);
  Offered create{"create commands", {}, false};
  for (const CcdCreateCommand& c : kDocumentCreateCommands) create.commands.push_back(c.id);
  offered.push_back(create);
  return offered;
}

std::string Ascii(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

TEST(CommandTexts, EveryOfferedCommandHasAStatusLineAndEveryButtonATip) {
  for (const Offered& offered : OfferedCommands()) {
    SCOPED_TRACE(offered.where);
    ASSERT_FALSE(offered.commands.empty());
    for (int32_t id : offered.commands) {
      auto it = Texts().find(static_cast<uint32_t>(id));
      if (it == Texts().end()) {
        ADD_FAILURE() << id << " has no text";
        continue;
      }
      const std::u16string& text = it->second;
      const size_t split = text.find(u'\n');
      EXPECT_NE(split, 0u) << id << " has an empty status line: " << Ascii(text);
      if (offered.tip) {
        EXPECT_NE(split, std::u16string::npos) << id << " has no tool tip: " << Ascii(text);
        if (split != std::u16string::npos) {
          EXPECT_LT(split + 1, text.size()) << id << " has an empty tool tip";
        }
      }
    }
  }
}

}  // namespace

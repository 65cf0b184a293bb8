// Every message id the code hands to the message table has a text in the string table, so
// no window shows the "!id!" placeholder. The ids are found by reading the source tree: the
// literal or named-constant id argument of each call of a message function, and of each
// small wrapper that passes its id parameter on to one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "resources/strings/string_table.h"

namespace fs = std::filesystem;

namespace {

// One file after stripping: offsets and line counts refer to the stripped text, and the path is
// relative to the scanned root.
struct SourceFile {
  std::string path;
  std::string text;
};

bool IsIdentChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Drops comments and the contents of string and character literals, keeping line breaks, so
// that neither a comment nor a text can look like a call.
std::string StripCommentsAndLiterals(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '/' && i + 1 < in.size() && in[i + 1] == '/') {
      while (i < in.size() && in[i] != '\n') ++i;
      // The skip ends on the line break itself, which the outer ++i then passes over, so it has to
      // be written here.
      if (i < in.size()) out += '\n';
    } else if (c == '/' && i + 1 < in.size() && in[i + 1] == '*') {
      for (i += 2; i + 1 < in.size() && !(in[i] == '*' && in[i + 1] == '/'); ++i)
        if (in[i] == '\n') out += '\n';
      // Moves onto the closing slash; the outer ++i then leaves the comment.
      ++i;
    } else if (c == '"' || c == '\'') {
      out += c;
      // A backslash takes the next character with it, so an escaped quote does not end the
      // literal. Both quotes are still written, so "a,b" becomes an empty pair and its comma
      // cannot split an argument list.
      for (++i; i < in.size() && in[i] != c; ++i)
        if (in[i] == '\\') ++i;
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<SourceFile> ReadSourceTree(const fs::path& root) {
  // Directories left out of the scan at any depth. Ids that appear only in tests therefore need no
  // text.
  const std::set<std::string> skipped = {"build", "tests", "fuzz", ".git", "testdata", "bench"};
  std::vector<SourceFile> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory()) {
      // Only keeps the iterator from going into this directory; the next increment carries on with
      // its siblings.
      if (skipped.count(name) || name.starts_with("build")) it.disable_recursion_pending();
      continue;
    }
    const std::string ext = it->path().extension().string();
    if (ext != ".cpp" && ext != ".h" && ext != ".c") continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    files.push_back({fs::relative(it->path(), root).string(), StripCommentsAndLiterals(text)});
  }
  return files;
}

// The arguments of the call whose "(" is at `open`, split at top-level commas.
std::vector<std::string> CallArguments(const std::string& text, size_t open) {
  // Starts with one empty argument, so "()" yields a single empty string rather than an empty
  // list. For "(name, f(1, 2))" the result is "name" and "f(1, 2)", the inner comma being at depth
  // 1.
  std::vector<std::string> args(1);
  int depth = 0;
  for (size_t i = open + 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') {
      // A closing bracket at depth 0 is the call's own, so the list ends here.
      if (depth == 0) break;
      --depth;
    }
    if (c == ',' && depth == 0)
      args.emplace_back();
    else
      args.back() += c;
  }
  for (auto& a : args) {
    size_t b = a.find_first_not_of(" \t\n");
    size_t e = a.find_last_not_of(" \t\n");
    a = b == std::string::npos ? std::string() : a.substr(b, e - b + 1);
  }
  return args;
}

// Each call site of `name`: the position of its "(".
std::vector<size_t> CallsOf(const std::string& text, const std::string& name) {
  std::vector<size_t> calls;
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    // Refuses a match in the tail of a longer name, such as LoadString inside
    // CxxTStringLoadString. Longer names with the same start, such as LoadStringRes, fail the "("
    // test below. Definitions do match, but their "uint32_t id" is neither a number nor an
    // identifier, so callers pass over it.
    if (at > 0 && IsIdentChar(text[at - 1])) continue;
    size_t open = at + name.size();
    while (open < text.size() && (text[open] == ' ' || text[open] == '\t')) ++open;
    if (open < text.size() && text[open] == '(') calls.push_back(open);
  }
  return calls;
}

// Decimal digits only. The empty argument of a call like GetText() is no number, which also keeps
// it away from std::stoul.
bool IsNumber(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

bool IsIdentifier(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!IsIdentChar(c)) return false;
  return true;
}

// Named constants "kName = 123" anywhere in the tree (a name may have several values).
std::multimap<std::string, unsigned long> NamedConstants(const std::vector<SourceFile>& files) {
  std::multimap<std::string, unsigned long> constants;
  for (const SourceFile& f : files) {
    const std::string& t = f.text;
    for (size_t at = t.find('k'); at != std::string::npos; at = t.find('k', at + 1)) {
      // The k must begin an identifier; one in the middle of a word is passed over.
      if (at > 0 && IsIdentChar(t[at - 1])) continue;
      size_t end = at;
      while (end < t.size() && IsIdentChar(t[end])) ++end;
      size_t eq = t.find_first_not_of(" \t", end);
      // A second "=" makes it a comparison, not a definition.
      if (eq == std::string::npos || t[eq] != '=' || (eq + 1 < t.size() && t[eq + 1] == '='))
        continue;
      // When nothing follows the "=", num is npos: the digit loop stops at its bound, and the npos
      // test comes first below so that the text is not indexed with it.
      size_t num = t.find_first_not_of(" \t", eq + 1);
      size_t numEnd = num;
      while (numEnd < t.size() && std::isdigit(static_cast<unsigned char>(t[numEnd]))) ++numEnd;
      // Needs at least one digit, and turns away 1.5 and 0x10, which would otherwise be recorded
      // as 1 and 0.
      if (num == std::string::npos || numEnd == num || t[numEnd] == '.' || t[numEnd] == 'x')
        continue;
      constants.emplace(t.substr(at, end - at), std::stoul(t.substr(num, numEnd - num)));
    }
  }
  return constants;
}

// The message functions and which argument is the id.
std::map<std::string, size_t> BaseMessageFunctions() {
  // Positions count from zero: in CxxTStringLoadMessage(name, kFolderMsg) the id is argument 1. A
  // new message function has to be entered here unless AddWrappers can find it.
  return {{"ErrorBoxId", 0},      {"WarningBoxId", 0},          {"InfoBoxId", 0},
          {"YesNoBoxId", 0},      {"ConfirmBoxId", 0},          {"LoadMessage", 0},
          {"GetText", 0},         {"GetTextInto", 0},           {"CxxLoadResourceString", 0},
          {"LoadString", 0},      {"CxxTStringLoadMessage", 1}, {"CxxTStringLoadString", 1},
          {"AaLoadStringRes", 1}, {"AaLoadStringResA", 1},      {"AaFindStringRes", 1}};
}

// Adds the functions that pass one of their own parameters on as the id of a message
// function, with that parameter's position; repeats until no new one appears.
void AddWrappers(const std::vector<SourceFile>& files, std::map<std::string, size_t>& functions) {
  // A wrapper found in one pass may itself be wrapped, hence the repetition. It ends because names
  // already in the map are skipped, so a further pass needs a new name. For "Say(uint32_t id) {
  // ... GetText(id) ... }" the call of GetText adds Say with position 0.
  for (bool grew = true; grew;) {
    grew = false;
    for (const SourceFile& f : files) {
      const std::string& t = f.text;
      // Walks a copy because the map grows inside the loop; a name added here is first searched
      // for in the next file or pass.
      for (const auto& [callee, position] : std::map<std::string, size_t>(functions)) {
        for (size_t open : CallsOf(t, callee)) {
          std::vector<std::string> args = CallArguments(t, open);
          // Only a bare identifier can be a parameter passed straight on; literals are left to
          // MessageIdsInUse.
          if (position >= args.size() || !IsIdentifier(args[position])) continue;
          const std::string& param = args[position];
          // The innermost enclosing function definition: the last "Name(...) ... {" that
          // opens a body at depth 0 before the call.
          int depth = 0;
          size_t body = std::string::npos;
          // Going backwards, each "}" opens a block that its "{" closes again, so the first
          // unmatched "{" encloses the call.
          for (size_t i = open; i-- > 0;) {
            if (t[i] == '}') ++depth;
            if (t[i] == '{') {
              if (depth == 0) {
                body = i;
                break;
              }
              --depth;
            }
          }
          if (body == std::string::npos) continue;
          // Takes the nearest ")" before the brace, so words between the parameter list and the
          // body, such as const, do no harm.
          size_t close = t.rfind(')', body);
          if (close == std::string::npos) continue;
          int d = 0;
          size_t paramsOpen = std::string::npos;
          // The first character looked at is the ")" itself, which raises d to 1; the "(" that
          // brings it back to 0 is its partner, even with brackets inside the list.
          for (size_t i = close + 1; i-- > 0;) {
            if (t[i] == ')') ++d;
            if (t[i] == '(' && --d == 0) {
              paramsOpen = i;
              break;
            }
          }
          if (paramsOpen == std::string::npos) continue;
          size_t nameEnd = paramsOpen;
          size_t nameBegin = nameEnd;
          while (nameBegin > 0 && IsIdentChar(t[nameBegin - 1])) --nameBegin;
          std::string name = t.substr(nameBegin, nameEnd - nameBegin);
          // The brace may belong to a control block rather than a function: "if(" gives the
          // keyword and "if (" an empty name. Known functions keep the position they already have.
          if (name.empty() || name == "if" || name == "for" || name == "while" ||
              name == "switch" || functions.count(name))
            continue;
          // A parameter list splits by the same rules as call arguments, giving pieces like
          // "uint32_t id".
          std::vector<std::string> params = CallArguments(t, paramsOpen);
          for (size_t p = 0; p < params.size(); ++p) {
            const std::string& decl = params[p];
            // A test on the spelling: "uint32_t" passes because it contains "int", while "const
            // char*" does not. The name must then end the declaration as a whole word, so "id"
            // does not match "uint32_t grid".
            bool integral =
                decl.find("int") != std::string::npos || decl.find("unsigned") != std::string::npos;
            size_t last = decl.find_last_not_of(" \t\n");
            if (!integral || last == std::string::npos || !decl.ends_with(param) ||
                (decl.size() > param.size() && IsIdentChar(decl[decl.size() - param.size() - 1])))
              continue;
            functions[name] = p;
            grew = true;
          }
        }
      }
    }
  }
}

// One id found at a call, with file, line, function and, where one was used, the constant's name
// for the failure message.
struct Use {
  unsigned long id;
  std::string where;
};

std::vector<Use> MessageIdsInUse(const std::vector<SourceFile>& files) {
  auto functions = BaseMessageFunctions();
  // Has to come before the scan below, or ids given only to wrappers would be missed.
  AddWrappers(files, functions);
  const auto constants = NamedConstants(files);
  std::vector<Use> uses;
  for (const SourceFile& f : files) {
    for (const auto& [name, position] : functions) {
      for (size_t open : CallsOf(f.text, name)) {
        std::vector<std::string> args = CallArguments(f.text, open);
        if (position >= args.size()) continue;
        std::string arg = args[position];
        if (arg.ends_with("u") || arg.ends_with("U")) arg.pop_back();
        const int line =
            1 + static_cast<int>(std::count(f.text.begin(), f.text.begin() + open, '\n'));
        const std::string where = f.path + ":" + std::to_string(line) + " " + name;
        if (IsNumber(arg)) {
          uses.push_back({std::stoul(arg), where});
        } else if (arg.starts_with("k") && IsIdentifier(arg)) {
          // The scan does not know scopes, so a constant defined with several values counts as a
          // use of each. Variables and expressions yield nothing.
          auto [b, e] = constants.equal_range(arg);
          for (auto it = b; it != e; ++it) uses.push_back({it->second, where + " " + arg});
        }
      }
    }
  }
  return uses;
}

// 27110 is a literal, 1750 comes through kFolderMsg, and 41 counts only because Say is recognised
// as a wrapper. The commented and quoted calls are stripped, and GetText(id) names no constant.
TEST(MessageIds, ScannerFindsLiteralConstantAndWrappedIds) {
  const std::vector<SourceFile> files = {
      {"a.cpp", StripCommentsAndLiterals(
                    "constexpr uint32_t kFolderMsg = 1750;\n"
                    "CxxTString Say(uint32_t id) { return CxxTString(GetMsg().GetText(id)); }\n"
                    "void f() {\n"
                    "  global->ErrorBoxId(27110, path);\n"
                    "  CxxTStringLoadMessage(name, kFolderMsg);\n"
                    "  Say(41);\n"
                    "  // ErrorBoxId(99999) in a comment is no use\n"
                    "  Log(\"ErrorBoxId(88888)\");\n"
                    "  value.GetText();\n"
                    "}\n")}};
  std::set<unsigned long> ids;
  for (const Use& u : MessageIdsInUse(files)) ids.insert(u.id);
  EXPECT_EQ(ids, (std::set<unsigned long>{27110, 1750, 41}));
}

// Needs KORVANE_SOURCE_DIR in the environment, naming the root of the source tree; without it the
// test fails before anything is read.
TEST(MessageIds, EveryIdTheCodeUsesHasAText) {
  const char* root = std::getenv("KORVANE_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  std::set<uint32_t> texts;
  for (const KorvaneStringEntry& e : KorvaneStringTable()) texts.insert(e.id);

  const std::vector<Use> uses = MessageIdsInUse(ReadSourceTree(root));
  // The tree's own message boxes must have been found, or the scan itself is broken.
  ASSERT_GT(uses.size(), 20u);
  // Gathers every missing id first, so that one run reports them all with their places.
  std::ostringstream missing;
  for (const Use& u : uses)
    if (!texts.count(static_cast<uint32_t>(u.id))) missing << "\n  " << u.id << " at " << u.where;
  EXPECT_EQ(missing.str(), "") << "message ids without a text:";
}

}  // namespace

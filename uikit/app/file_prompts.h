#pragma once
// The program's file prompts. Tests install a hook that answers a prompt in place of the
// native dialog, which cannot be driven through the X server reliably.
#include <cstdint>
#include <functional>
#include <string>

class CxxFileSpec;
class wxWindow;

struct CaaFilePrompt {
  bool open = true;
  std::u16string title;
  // Common-dialog form: "name|pattern|name|pattern".
  std::u16string filter;
  std::u16string folder;
  std::u16string defaultExtension;
  // The name proposed; the chosen path on OK (system path, "\" separators).
  std::u16string file;
  int filterIndex = 0;
  bool mustExist = false;
  bool overwritePrompt = false;
};

// Answers true for OK with `prompt.file` set to the chosen path.
using CaaFilePromptHook = std::function<bool(CaaFilePrompt& prompt)>;
// Installs the hook (empty restores the native dialog); answers the one before.
CaaFilePromptHook CaaSetFilePromptHook(CaaFilePromptHook hook);

// Runs the prompt (the hook, else the native dialog) inside the application's modal
// protocol; true on OK.
bool CaaRunFilePrompt(CaaFilePrompt& prompt, wxWindow* owner);

// The media library's prompts. The chosen path (at most 1023 characters) goes into the
// file spec also on Cancel (then empty).
bool CaaPromptOpenFile(CxxFileSpec& out, const std::u16string& filter, wxWindow* owner,
                       const char16_t* initialFolder);
bool CaaPromptSaveFile(CxxFileSpec& out, const std::u16string& filter, wxWindow* owner);
// "*.wav" as the second field of the filter gives "wav".
std::u16string CaaDefaultExtensionOf(const std::u16string& filter);

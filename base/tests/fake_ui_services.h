/*
 * Lets a test play the user: it sets the answers beforehand in public fields and afterwards reads
 * from others what the code asked for. Message boxes use up their answers one by one, while a file
 * prompt gives the same answer until the test changes it. No window or timer is created; the poll
 * function is merely kept for the test to call. Since each instance restores the services it
 * replaced, nested instances must be destroyed in reverse order of creation.
 */
#pragma once
// A recording stand-in for the windows above the base library, for tests. Installs
// itself on construction and restores the previous services on destruction.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "base/app/ui_services.h"

class FakeUiServices final : public CxxUiServices {
 public:
  struct Box {
    std::u16string text;
    std::u16string caption;
    uint32_t style = 0;
    uint32_t helpId = 0;
  };

  FakeUiServices() : previous_(CxxSetUiServices(this)) {}
  ~FakeUiServices() override { CxxSetUiServices(previous_); }
  // A copy would restore the previous services when destroyed without having installed itself.
  FakeUiServices(const FakeUiServices&) = delete;
  FakeUiServices& operator=(const FakeUiServices&) = delete;

  int32_t DoMessageBox(std::u16string_view text, std::u16string_view caption, uint32_t style,
                       uint32_t helpId) override {
    // The views are copied into strings, as the caller's text may be gone when the test looks.
    boxes.push_back({std::u16string(text), std::u16string(caption), style, helpId});
    if (answers.empty()) return CxxUiDefaultAnswer(style);
    int32_t answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void BeginWaitCursor() override { ++waitCursorBegins; }
  void EndWaitCursor() override { ++waitCursorEnds; }
  void KickIdle() override { ++idleKicks; }
  bool StartPollTimer(uint32_t intervalMs, CxxPollTick tick) override {
    pollInterval = intervalMs;
    pollTick = tick;
    return timerWorks;
  }
  void StopPollTimer() override {
    ++pollStops;
    pollTick = nullptr;
  }
  bool PromptFileName(const std::u16string& folder, std::u16string& file, uint32_t titleId,
                      bool open, const std::u16string& filter,
                      const std::u16string& defaultExtension) override {
    // Noted before file is overwritten, so the record keeps the proposed name. The values follow
    // the field order of Prompt. A cancelled prompt leaves file as it was.
    prompts.push_back({folder, file, titleId, open, filter, defaultExtension});
    if (!promptAnswer) return false;
    file = *promptAnswer;
    return true;
  }
  const std::u16string& GetDocumentsFolder() override { return documentsFolder; }
  void SetDocumentsFolder(const std::u16string* folder) override {
    documentsFolder = folder ? *folder : std::u16string();
  }

  struct Prompt {
    std::u16string folder;
    std::u16string proposed;
    uint32_t titleId = 0;
    bool open = false;
    std::u16string filter;
    std::u16string defaultExtension;
  };
  std::vector<Prompt> prompts;
  // The path the next prompts choose; none: they are cancelled.
  std::optional<std::u16string> promptAnswer;
  std::u16string documentsFolder;

  // Buttons the next boxes answer, in order; when empty, the closed-box answer.
  std::deque<int32_t> answers;
  std::vector<Box> boxes;
  int waitCursorBegins = 0;
  int waitCursorEnds = 0;
  int idleKicks = 0;
  bool timerWorks = true;
  uint32_t pollInterval = 0;
  CxxPollTick pollTick = nullptr;
  int pollStops = 0;

 private:
  CxxUiServices* previous_;
};

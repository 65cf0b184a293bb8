#pragma once
// The sample documents that ship in the program folder's Samples folder: what each one
// builds through the model, and the run that proves it works (inputs set at given times
// of a simulated run, and the outputs expected then).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class CWrenDoc;
class SampleBuilder;

// An input the run sets: the device with this title gets the number (levels) or the
// state (switches) at the time, or, given a text, the text as typed into its entry in Run.
struct SampleInput {
  uint32_t ms;
  const char16_t* device;
  double value;
  const char16_t* text = nullptr;
};

// What the run expects: at the time, the test on the device with this title gives `on`.
// The tests are the sentences' own (is on, steers left ...); "is equal" compares with
// `value`.
struct SampleProbe {
  uint32_t ms;
  const char16_t* device;
  bool on;
  int32_t test = 1;  // CsdTestIsOn
  double value = 0;
};

struct KorvaneSample {
  const char16_t* folder;  // under Samples
  const char16_t* file;
  const char16_t* note;  // the caption that tells the class what the sample does
  std::function<void(SampleBuilder&)> build;
  std::vector<SampleInput> inputs;
  std::vector<SampleProbe> probes;
};

std::span<const KorvaneSample> KorvaneSamples();

// Fills an empty document with the sample: its devices, modules and note.
bool KorvaneBuildSample(const KorvaneSample& sample, CWrenDoc& doc);

// Runs the document for `seconds` of simulated time in 100 ms steps, setting the inputs
// and checking the probes; empty when every probe held, else what went wrong. `afterStep`,
// when given, looks at the document after each step.
std::string KorvaneRunSample(const KorvaneSample& sample, CWrenDoc& doc, uint32_t seconds = 10,
                             const std::function<void(uint32_t ms)>& afterStep = {});

// Registers the persistent classes, installs the shell's services and makes the program
// folder the folder of relative paths for as long as it lives, as the application does at
// start-up: the devices take their sounds from its "Sounds" folder. Without a folder, the
// one the build names in KORVANE_PROGRAM_DIR.
class SampleEnvironment {
 public:
  explicit SampleEnvironment(const char* programFolder = nullptr);
  ~SampleEnvironment();
  SampleEnvironment(const SampleEnvironment&) = delete;
  SampleEnvironment& operator=(const SampleEnvironment&) = delete;

  // Every message box and module-edit error shown meanwhile.
  const std::vector<std::u16string>& Errors() const;

 private:
  struct State;
  State* m_state;
};

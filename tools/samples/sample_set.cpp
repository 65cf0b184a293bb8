/*
 * Builds a sample into a document, runs it on a simulated clock, and sets up the services that
 * both depend on. A SampleEnvironment has to be alive throughout: it swaps its services in and
 * puts the former ones back when it goes. KorvaneBuildSample fills the document; KorvaneRunSample
 * then advances it in 100 ms steps, setting the inputs that are due, letting the document idle and
 * comparing the probes. The clock is one global shared with the installed tick source, so only one
 * run can be under way at a time.
 */
#include "tools/samples/sample_set.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "base/app/ui_services.h"
#include "base/persist/archive_schema.h"
#include "base/persist/class_startup.h"
#include "base/routines/native_path.h"
#include "base/routines/program_paths.h"
#include "drawing/visuals/visual_classes.h"
#include "flowchart/module/edit_services.h"
#include "platform/mmtime.h"
#include "scene/devices/device.h"
#include "scene/services/media_services.h"
#include "scene/services/system_services.h"
#include "scene/services/visual_root.h"
#include "scene/values/device_value.h"
#include "shell/class_registration.h"
#include "shell/document/document.h"
#include "shell/document/scene_media_services.h"
#include "shell/parts/media_names.h"
#include "drawing/draw/draw_services.h"
#include "shell/system/draw_services.h"
#include "shell/system/scene_services.h"
#include "shell/system/system.h"
#include "shell/system/visual_services.h"
#include "tools/samples/sample_builder.h"

namespace {

// Milliseconds. Only KorvaneRunSample moves it, so what a run finds does not depend on how fast
// the machine is.
uint32_t g_now = 0;
uint32_t SimulatedClock() {
  return g_now;
}

std::string Utf8(const std::u16string& text) {
  std::string out;
  // Good enough for failure messages: each UTF-16 unit outside ASCII becomes one question mark, so
  // a surrogate pair gives two.
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// Titles serve as keys: the first device with the title wins, and objects that are not devices are
// passed over. Samples must therefore give the devices they set or probe distinct titles.
CsdDevice* FindDevice(CWrenDoc& doc, const char16_t* title) {
  const CsoObjectArray& objects = doc.GetSystem()->GetEntity().GetObjects();
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    auto* device = dynamic_cast<CsdDevice*>(objects.GetAt(i));
    if (device && device->GetTitle() == CxxTString(title)) return device;
  }
  return nullptr;
}

std::string ValueText(const CsdDevice& device) {
  CxxTString text;
  device.GetValueText(text);
  return Utf8(text.Std());
}

// The probe's test on the device; false for a test the runner does not know.
bool Probe(const CsdDevice& device, const SampleProbe& probe, bool& result) {
  // probe.value matters only to the equal and greater tests. A new kind of probe needs a case
  // here, or the run reports "no such test".
  switch (probe.test) {
    case CsdTestIsOn:
      result = device.IsOn();
      return true;
    case CsdTestIsOff:
      result = device.IsOff();
      return true;
    case CsdTestEqual:
      result = device.IsEqual(CsdDeviceValue(probe.value));
      return true;
    case CsdTestGreater:
      result = device.IsGreater(CsdDeviceValue(probe.value));
      return true;
    case CsdTestRunsForwards:
      result = device.RunsForwards();
      return true;
    case CsdTestSteersRight:
      result = device.SteersRight();
      return true;
    case CsdTestSteersLeft:
      result = device.SteersLeft();
      return true;
    default:
      return false;
  }
}

}  // namespace

// One object serves as both the message box and the module edit services, and also keeps what each
// installation replaced, for the destructor to put back.
struct SampleEnvironment::State final : CxxUiServices, CsmEditServices {
  // The program's pictures by their resource names, so that devices carry their kind's
  // pictures into the documents.
  CcdResourceNameServices names;
  int32_t DoMessageBox(std::u16string_view text, std::u16string_view, uint32_t style,
                       uint32_t) override {
    // The text is recorded and the default answer given, so a build or run without a user never
    // waits at a message box.
    errors.emplace_back(text);
    return CxxUiDefaultAnswer(style);
  }
  void OpenLinkProperties(CsvRoot*, CsmCondition*) override {}
  void ErrorBox(const char16_t* text) override { errors.emplace_back(text); }

  std::vector<std::u16string> errors;
  CxxUiServices* previousUi = nullptr;
  CsmEditServices* previousEdit = nullptr;
  CsoSystemServices* previousScene = nullptr;
  CsoMediaServices* previousMedia = nullptr;
  AppArchiveSchemaService* previousSchema = nullptr;
  CsoVisualFactory* previousFactory = nullptr;
  CsvShellServices* previousVisuals = nullptr;
  CaaMediaServices* previousMediaApp = nullptr;
  CdwSceneServices* previousDraw = nullptr;
  std::u16string previousBase;
};

SampleEnvironment::SampleEnvironment(const char* programFolder) : m_state(new State) {
  if (!programFolder) programFolder = std::getenv("KORVANE_PROGRAM_DIR");
  // Read before the base folder is changed below, as the destructor restores it.
  m_state->previousBase = AaGetBaseFolder();
  if (programFolder && *programFolder) {
    // The base folder is absolute, has no trailing slashes and then gets exactly one backslash:
    // "/opt/korvane/" is cut to "/opt/korvane" before the separator goes on. The size test keeps a
    // lone "/" from being emptied.
    std::string folder = std::filesystem::absolute(programFolder).lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    AaSetBaseFolder((AaSystemPath(folder) + u"\\").c_str());
  }
  KorvaneRegisterPersistentClasses();
  // Each of the calls from here on hands back the service it replaced.
  m_state->previousScene = CscInstallSceneServices();
  m_state->previousMedia = CcdInstallSceneMediaServices();
  m_state->previousFactory = CsvInstallVisualFactory();
  m_state->previousSchema = CWrenDocInstallSchemaService();
  // From here messages arrive in m_state->errors. The installed pointers refer to m_state itself,
  // which must not be deleted before they are replaced.
  m_state->previousUi = CxxSetUiServices(m_state);
  m_state->previousEdit = CsmSetEditServices(m_state);
  m_state->previousVisuals = CscInstallVisualServices();
  m_state->previousMediaApp = CaaSetMediaServices(&m_state->names);
  // The saved thumbnail is drawn from the Scene view.
  m_state->previousDraw = CscInstallDrawServices();
}

// Puts the services back in exactly the reverse order of their installation. The state goes last,
// because until then the installed UI, edit and media name services point into it.
SampleEnvironment::~SampleEnvironment() {
  CdwSetSceneServices(m_state->previousDraw);
  CaaSetMediaServices(m_state->previousMediaApp);
  CsvSetShellServices(m_state->previousVisuals);
  CsmSetEditServices(m_state->previousEdit);
  CxxSetUiServices(m_state->previousUi);
  AppSetArchiveSchemaService(m_state->previousSchema);
  CsoSetVisualFactory(m_state->previousFactory);
  CsoSetMediaServices(m_state->previousMedia);
  CsoSetSystemServices(m_state->previousScene);
  CxxUnregisterPersistentClasses();
  AaSetBaseFolder(m_state->previousBase.c_str());
  delete m_state;
}

const std::vector<std::u16string>& SampleEnvironment::Errors() const {
  return m_state->errors;
}

bool KorvaneBuildSample(const KorvaneSample& sample, CWrenDoc& doc) {
  if (!doc.OnNewDocument()) return false;
  SampleBuilder builder(doc);
  // The build function returns nothing; its failures are collected in the builder and read at the
  // end.
  sample.build(builder);
  if (!builder.Note(sample.note)) return false;
  // The System view shows the note beside the devices and modules it explains.
  doc.GetSystem()->SetViewMode(CscSystem::kSystemView);
  return !builder.Failed();
}

std::string KorvaneRunSample(const KorvaneSample& sample, CWrenDoc& doc, uint32_t seconds,
                             const std::function<void(uint32_t ms)>& afterStep) {
  std::string failures;
  if (!doc.GetSystem()) return "no system";
  // Titles are checked before anything is started. The loop below can then use FindDevice's result
  // without a null test, and this early return has no mode or clock to undo.
  for (const SampleInput& input : sample.inputs)
    if (!FindDevice(doc, input.device)) failures += "no input device " + Utf8(input.device) + "\n";
  for (const SampleProbe& probe : sample.probes)
    if (!FindDevice(doc, probe.device)) failures += "no output device " + Utf8(probe.device) + "\n";
  if (!failures.empty()) return failures;

  g_now = 1000;
  // Installed before the run starts, so that whatever starts with it is timed by the simulated
  // clock.
  PlatSetTickSource(&SimulatedClock);
  doc.SetModeRun();
  doc.OnStart();
  // Inputs and probes are matched by equality with ms, so their times must be multiples of 100,
  // from 100 up to seconds * 1000. The default of 10 seconds makes 100 steps, the last at 10000; a
  // time of 250 would never come due.
  for (uint32_t ms = 100; ms <= seconds * 1000; ms += 100) {
    // The clock runs 1000 ahead of ms: the step at 100 sees 1100.
    g_now += 100;
    for (const SampleInput& input : sample.inputs) {
      if (input.ms != ms) continue;
      CsdDevice* device = FindDevice(doc, input.device);
      // 0 and 1 count as off and on only for a device whose maximum is at most 1. A button set to
      // 1 gets a state, while a level with a maximum of 100 set to 1 gets the number 1.
      const bool isState = device->GetMaximum() <= 1.0 && (input.value == 0 || input.value == 1);
      CsdDeviceValue value =
          isState ? CsdDeviceValue::FromState(static_cast<int32_t>(input.value))
                  : CsdDeviceValue(input.value);
      // A given text replaces the number worked out above. A text that cannot be converted is
      // reported in the same way as a value the system refuses.
      const bool typed = !input.text || device->TextToValue(value, CxxTString(input.text));
      if (!typed || !doc.GetSystem()->SetObjectValue(device, value))
        failures += "input refused by " + Utf8(input.device) + "\n";
    }
    // Idling comes after the inputs and before the probes, so a probe due in the same step as an
    // input sees the document after it has had one chance to react.
    doc.OnIdle();
    for (const SampleProbe& probe : sample.probes) {
      if (probe.ms != ms) continue;
      const CsdDevice* device = FindDevice(doc, probe.device);
      bool result = false;
      if (!Probe(*device, probe, result)) {
        failures += "no such test " + std::to_string(probe.test) + "\n";
      } else if (result != probe.on) {
        // Reads like "at 1500 ms test 1 on lamp gives false at" followed by the device's value
        // text. The run goes on, so one result lists all the mismatches.
        failures += "at " + std::to_string(ms) + " ms test " + std::to_string(probe.test) + " on " +
                    Utf8(probe.device) + " gives " + (result ? "true" : "false") + " at " +
                    ValueText(*device) + "\n";
      }
    }
    if (afterStep) afterStep(ms);
  }
  doc.OnStop();
  doc.SetModeDesign();
  // The clock is handed back only after the document has stopped and returned to design mode.
  PlatSetTickSource(nullptr);
  return failures;
}

#pragma once
// Test stand-ins for the document's run fan-out, on a virtual clock so that every trace
// is the same on every run: run start (clock 0, called-only flags recomputed, every
// object's run-start hook, then Start of every module that is not called-only), ticks
// (the clock advances, objects tick in store order, changed flags cleared) and run stop
// (Finish, then the run-stop hooks). Built on the scene's test system and devices.
#include <cstdint>

#include "flowchart/module/edit_services.h"
#include "flowchart/module/module.h"
#include "scene/tests/scene_fakes.h"

// Records what module editing tells the shell.
class FakeEditServices final : public CsmEditServices {
 public:
  FakeEditServices() : previous_(CsmSetEditServices(this)) {}
  ~FakeEditServices() override { CsmSetEditServices(previous_); }
  FakeEditServices(const FakeEditServices&) = delete;
  FakeEditServices& operator=(const FakeEditServices&) = delete;

  void OpenLinkProperties(CsvRoot*, CsmCondition* part) override {
    ++editorsOpened;
    lastEdited = part;
  }
  void ErrorBox(const char16_t* text) override { errors.push_back(text); }

  int32_t editorsOpened = 0;
  CsmCondition* lastEdited = nullptr;
  std::vector<std::u16string> errors;

 private:
  CsmEditServices* previous_;
};

class RunHarness {
 public:
  explicit RunHarness(CscSystem& system) : m_system(system) {}

  void Start() {
    m_system.runMode = 1;
    m_system.runClock = 0;
    ForEachModule([](CsmModule& m) { m.SetCalledOnly(0); });
    ForEachModule([](CsmModule& m) { m.MarkCalledModules(); });
    for (int32_t i = 0; i < m_system.objects.GetSize(); ++i)
      if (CsoObject* o = m_system.objects.GetAt(i)) o->OnRunStart();
    ForEachModule([](CsmModule& m) {
      if (!m.GetCalledOnly()) m.Start(nullptr);
    });
  }

  void Tick(uint32_t ms) {
    m_system.runClock += ms;
    for (int32_t i = 0; i < m_system.objects.GetSize(); ++i) {
      CsoObject* o = m_system.objects.GetAt(i);
      if (!o) continue;
      if (auto* m = dynamic_cast<CsmModule*>(o); m && m->GetCalledOnly()) continue;
      o->OnTick();
    }
    for (int32_t i = 0; i < m_system.objects.GetSize(); ++i)
      if (CsoObject* o = m_system.objects.GetAt(i)) o->SetChanged(0);
  }

  void Stop() {
    ForEachModule([](CsmModule& m) {
      if (!m.GetCalledOnly()) m.Finish(nullptr);
    });
    for (int32_t i = 0; i < m_system.objects.GetSize(); ++i)
      if (CsoObject* o = m_system.objects.GetAt(i)) o->OnRunStop();
    m_system.runMode = 0;
  }

 private:
  template <typename F>
  void ForEachModule(F f) {
    for (int32_t i = 0; i < m_system.objects.GetSize(); ++i)
      if (auto* m = dynamic_cast<CsmModule*>(m_system.objects.GetAt(i))) f(*m);
  }

  CscSystem& m_system;
};

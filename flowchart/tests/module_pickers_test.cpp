// The module's pickers over the combo interface, the common setter source scan, and the
// making of a new value device for the current sentence's operand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flowchart/sentences/line.h"
#include "flowchart/sentences/line_output.h"
#include "flowchart/sentences/line_parts.h"
#include "flowchart/tests/run_harness.h"
#include "scene/objects/object_array.h"
#include "scene/tests/internal_fakes.h"

namespace {

// The store and the shell's object making, as far as pickers and value devices need.
class StoreServices final : public CsoSystemServices {
 public:
  // Installs itself and remembers what was installed before; the destructor puts that back. Such
  // objects must therefore be destroyed in the reverse order of their making.
  StoreServices() : previous_(CsoSetSystemServices(this)) {}
  ~StoreServices() override { CsoSetSystemServices(previous_); }
  // A copy would restore the previous services a second time when destroyed, perhaps while this
  // object was still meant to be in use.
  StoreServices(const StoreServices&) = delete;
  StoreServices& operator=(const StoreServices&) = delete;

  void RegisterObject(CscSystem* s, CsoObject* object) override {
    // Objects marked as unregistered stay out of the store. AddUnique makes a repeated
    // registration harmless, which matters because the fixture adds its objects itself too.
    if (s && object->GetUnregistered() == 0) s->objects.AddUnique(object);
  }
  void UnregisterObject(CscSystem* s, CsoObject* object) override {
    if (s) s->objects.RemoveAll(object);
  }
  const CsoObjectArray* GetObjects(const CscSystem* s) override {
    return s ? &s->objects : nullptr;
  }
  CsoObject* CreateObjectByCode(CscSystem*, int32_t code) override {
    // The code is only recorded and does not choose the object: the test puts the result into
    // toCreate beforehand. Left at null, it plays a shell that could not make anything.
    codes.push_back(code);
    return toCreate;
  }
  void RemoveObject(CscSystem* s, CsoObject* object) override {
    // Takes the object out of the store but does not delete it; the fixture still owns it, so
    // tests can compare the recorded pointer afterwards.
    removed.push_back(object);
    if (s) s->objects.RemoveAll(object);
  }
  void NotifyViewsPair(CscSystem*, CsoObject* first, CsoObject* second, int32_t) override {
    pairs.emplace_back(first, second);
  }

  CsoObject* toCreate = nullptr;
  std::vector<int32_t> codes;
  std::vector<CsoObject*> removed;
  std::vector<std::pair<CsoObject*, CsoObject*>> pairs;

 private:
  // Members are initialised in the order they are declared. Coming last, this one installs the
  // object only once the lists above it exist.
  CsoSystemServices* previous_;
};

// Answers the catalogue question with a code the test chooses and counts the follow-up calls, so a
// test can see how far CommitValueDevice got.
class CatalogueServices final : public CsmEditServices {
 public:
  CatalogueServices() : previous_(CsmSetEditServices(this)) {}
  ~CatalogueServices() override { CsmSetEditServices(previous_); }
  CatalogueServices(const CatalogueServices&) = delete;
  CatalogueServices& operator=(const CatalogueServices&) = delete;

  int32_t CatalogueCodeOfDeviceKind(int32_t kind) override {
    askedKind = kind;
    return code;
  }
  void UpdateModuleValueDevices(CscSystem*, CsmModule*) override { ++operandUpdates; }
  void PurgeDeadObjects(CscSystem*) override { ++purges; }

  // 0 means that the catalogue has no entry for the kind, and CommitValueDevice then gives up.
  int32_t code = 0;
  // -1 shows that the catalogue has not been asked.
  int32_t askedKind = -1;
  int32_t operandUpdates = 0;
  int32_t purges = 0;

 private:
  CsmEditServices* previous_;
};

// Keeps each row's text and number in two lists of equal length, in the order the picker added
// them.
class FakeCombo final : public CsoComboSink {
 public:
  int32_t AddString(const CxxTString& text) override {
    texts.push_back(text.Std());
    // -1 marks a row whose number has not been set, so a picker that forgot SetItemData would show
    // up in the data.
    data.push_back(-1);
    return static_cast<int32_t>(texts.size()) - 1;
  }
  int32_t GetCount() const override { return static_cast<int32_t>(texts.size()); }
  // at() throws on a row that was never added, where plain indexing would write outside the list.
  void SetItemData(int32_t index, int32_t value) override { data.at(index) = value; }

  std::vector<std::u16string> texts;
  std::vector<int32_t> data;
};

// Fixture with an object store. The two service objects come first, so they are still installed
// while the system, the modules and the owned objects are destroyed.
class ModulePickers : public ::testing::Test {
 protected:
  CsmModule* Module(int32_t firstKind) {
    auto m = std::make_unique<CsmModule>();
    CsoCreateInfo info;
    info.system = &system;
    info.objectType = CsoTypeModule;
    info.variant = firstKind;
    m->Initialise(info);
    // Pickers and setter scans work on the store, so each module is put there; if Initialise
    // already did so, AddUnique keeps it to one entry.
    system.objects.AddUnique(m.get());
    modules.push_back(std::move(m));
    return modules.back().get();
  }
  TestDevice* Device(int32_t type, const char16_t* name, int32_t kind = 0) {
    auto d = std::make_unique<TestDevice>();
    CsoCreateInfo info;
    info.system = &system;
    info.objectType = type;
    info.kind = kind;
    d->Initialise(info);
    d->SetCodesForTest(type, kind);
    d->SetName(CxxTString(name));
    system.objects.AddUnique(d.get());
    owned.push_back(std::move(d));
    // The list holds base pointers. The cast is valid because the last element is the TestDevice
    // pushed just above.
    return static_cast<TestDevice*>(owned.back().get());
  }
  template <class T>
  T* Make(int32_t type, int32_t kind) {
    auto d = MakeObject<T>(&system, type, kind);
    // The plain pointer has to be taken before the move, which leaves d empty. Unlike Module and
    // Device, this helper does not add the object to the store; the tests do that themselves.
    T* raw = d.get();
    owned.push_back(std::move(d));
    return raw;
  }

  StoreServices services;
  CatalogueServices catalogue;
  CscSystem system;
  std::vector<std::unique_ptr<CsmModule>> modules;
  std::vector<std::unique_ptr<CsoObject>> owned;
};

}  // namespace

TEST_F(ModulePickers, PickersOfferOnlyLinkedObjectsOfTheirSortWithStoreIndexData) {
  CsmModule* m = Module(1);
  TestDevice* gate = Device(CsoTypeGate, u"gate");
  TestDevice* unlinkedGate = Device(CsoTypeGate, u"spare gate");
  TestDevice* level = Device(CsoTypeLevel, u"level");
  TestDevice* lamp = Device(CsoTypeFlag, u"lamp");
  // Registering with the module is what makes the link. The spare gate is in the store but not
  // linked, and must therefore be missing from the gate picker.
  m->RegisterObject(gate);
  m->RegisterObject(level);
  m->RegisterObject(lamp);
  ASSERT_GE(m->FindLink(gate), 0);
  // FindLink answers with an index, so 0 is a valid link and only a negative number means none.
  ASSERT_LT(m->FindLink(unlinkedGate), 0);

  // One row per picker: the member function to call and the objects expected, in order.
  struct Case {
    void (CsmModule::*fill)(CsoComboSink&, int32_t) const;
    std::vector<CsoObject*> objects;
  };
  const Case cases[] = {
      {&CsmModule::FillGatePicker, {gate}},
      {&CsmModule::FillInputPicker, {level}},
      {&CsmModule::FillOutputPicker, {lamp}},
      {&CsmModule::FillType6Picker, {}},
  };
  for (const Case& c : cases) {
    FakeCombo combo;
    (m->*c.fill)(combo, 0x8000);
    // An assertion and not an expectation, since the loop below indexes both lists by the expected
    // size.
    ASSERT_EQ(combo.data.size(), c.objects.size());
    for (size_t i = 0; i < c.objects.size(); ++i) {
      // The row's number is a command id counted from the base given to the picker, 0x8000, and
      // leads back to the object only when looked up with the same base.
      EXPECT_EQ(system.objects.ItemByCommandId(combo.data[i], 0x8000), c.objects[i]);
      EXPECT_FALSE(combo.texts[i].empty());
      // The first character is left out, so the picker may show it differently from the stored
      // name. substr(1) throws on an empty text, so each text needs at least one character.
      EXPECT_EQ(combo.texts[i].substr(1), c.objects[i]->GetName().Std().substr(1));
    }
  }
}

TEST_F(ModulePickers, CommonSetterSourceReportsDefaultsWithoutSettersAndAlwaysAnswersFalse) {
  TestDevice* lamp = Device(CsoTypeFlag, u"lamp");
  int32_t kind = 0, mode = 0, group = 7;
  // Source and group start away from their defaults, so null and 0 below must have been written by
  // the call.
  CsdDevice* source = lamp;
  // The result is false in each case tested here, even when a source is found. The outcome has to
  // be read from the four outputs.
  EXPECT_FALSE(CsmModule::CommonSetterSource(lamp, kind, mode, source, group));
  EXPECT_EQ(kind, 95);
  EXPECT_EQ(mode, 5);
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(group, 0);
}

TEST_F(ModulePickers, CommonSetterSourceTakesTheFirstSetterAndStopsAtADifferentMode) {
  CsmModule* a = Module(15);
  CsmModule* b = Module(15);
  a->GetLineAt(0)->SetterPart().m_valueMode = 1;
  // The two modules disagree, and a was put into the store first. Its mode, 1, is what remains;
  // the 3 found in b neither replaces it nor brings back the default of 5.
  b->GetLineAt(0)->SetterPart().m_valueMode = 3;
  int32_t kind = 0, mode = 0, group = 0;
  CsdDevice* source = nullptr;
  EXPECT_FALSE(CsmModule::CommonSetterSource(a, kind, mode, source, group));
  EXPECT_EQ(kind, 74);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(group, 11);
  EXPECT_EQ(source, nullptr);
}

TEST_F(ModulePickers, CommonSetterSourceTakesADeviceSourceButNotAVariable) {
  CsmModule* m = Module(15);
  TestDevice* level = Device(CsoTypeLevel, u"level", 9);
  CsmLineSetter& setter = m->GetLineAt(0)->SetterPart();
  setter.m_valueMode = 4;
  setter.m_source = level;
  int32_t kind = 0, mode = 0, group = 0;
  CsdDevice* source = nullptr;
  EXPECT_FALSE(CsmModule::CommonSetterSource(m, kind, mode, source, group));
  // With a device as source, the kind is the device's own, 9, and the group is its display group.
  EXPECT_EQ(kind, 9);
  EXPECT_EQ(source, level);
  EXPECT_EQ(group, level->DisplayGroup());

  // A variable is not reported as a source: source goes back to null and the kind to 95, the value
  // also given when there is no setter.
  setter.m_source = Device(CsoTypeSetter, u"variable");
  EXPECT_FALSE(CsmModule::CommonSetterSource(m, kind, mode, source, group));
  EXPECT_EQ(kind, 95);
  EXPECT_EQ(source, nullptr);
}

TEST_F(ModulePickers, CommitValueDeviceReplacesTheOperandDevice) {
  CsmModule* m = Module(4);
  CsmLineValue* operand = m->GetLineAt(0)->GetOperand();
  ASSERT_NE(operand, nullptr);
  // The operand's type code is used as the kind of both timers, so the operand can hold either,
  // and it is also what the catalogue must be asked about.
  const int32_t typeCode = operand->GetTypeCode();
  auto* old = Make<CsdTimer>(CsoTypeTimer, typeCode);
  system.objects.AddUnique(old);
  operand->SetDevice(old);
  auto* fresh = Make<CsdTimer>(CsoTypeTimer, typeCode);
  system.objects.AddUnique(fresh);
  // The new device is prepared and in the store before the call, as if the shell had just made it.
  services.toCreate = fresh;
  catalogue.code = 'T';

  // The path goes from the operand's kind to a catalogue code, from the code to a new object, and
  // from there into the operand. The device held before is then removed from the store, and the
  // new one is linked and announced to the views together with the module.
  ASSERT_TRUE(m->CommitValueDevice());
  EXPECT_EQ(catalogue.askedKind, typeCode);
  ASSERT_EQ(services.codes.size(), 1u);
  EXPECT_EQ(services.codes[0], 'T');
  EXPECT_EQ(operand->GetDevice(), fresh);
  ASSERT_EQ(services.removed.size(), 1u);
  EXPECT_EQ(services.removed[0], old);
  ASSERT_EQ(services.pairs.size(), 1u);
  EXPECT_EQ(services.pairs[0].first, m);
  EXPECT_EQ(services.pairs[0].second, fresh);
  EXPECT_GE(m->FindLink(fresh), 0);
  // At least once, not exactly once: the test leaves open how often the updates and purges run.
  EXPECT_GE(catalogue.operandUpdates, 1);
  EXPECT_GE(catalogue.purges, 1);
}

TEST_F(ModulePickers, CommitValueDeviceFailsWithoutOperandCodeOrFittingObject) {
  CsmModule* call = Module(6);
  catalogue.code = 'T';
  // A call sentence has no operand, so it fails before anything is made, as the empty list of
  // codes shows.
  EXPECT_FALSE(call->CommitValueDevice());
  EXPECT_TRUE(services.codes.empty());

  CsmModule* m = Module(4);
  CsmLineValue* operand = m->GetLineAt(0)->GetOperand();
  ASSERT_NE(operand, nullptr);
  // There is an operand this time but no code for its kind, so again no object may be asked for.
  catalogue.code = 0;
  EXPECT_FALSE(m->CommitValueDevice());
  EXPECT_TRUE(services.codes.empty());

  catalogue.code = 'T';
  EXPECT_FALSE(m->CommitValueDevice());  // the shell made nothing
  EXPECT_EQ(operand->GetDevice(), nullptr);

  // Something the operand cannot hold is taken away again.
  TestDevice* lamp = Device(CsoTypeFlag, u"lamp");
  services.toCreate = lamp;
  EXPECT_FALSE(m->CommitValueDevice());
  ASSERT_EQ(services.removed.size(), 1u);
  // The object had already been made when the operand turned it down. Without the removal it would
  // stay in the store with nothing using it.
  EXPECT_EQ(services.removed[0], lamp);
  EXPECT_EQ(operand->GetDevice(), nullptr);
}

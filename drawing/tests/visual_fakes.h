/*
 * Lets drawing tests run without an application by replacing the services the visuals call.
 * FakeSystem, FakeShell and FixedSchema install themselves when constructed and withdraw when
 * destroyed, so a test places them on the stack ahead of the objects that need them. The visuals'
 * questions are answered from plain members the test sets beforehand, and their requests end up in
 * counters and lists the test reads afterwards. MakeDevice builds objects inside such a scene,
 * while StoreRecord, LoadRecord and Bytes carry objects to and from raw archive bytes.
 */
#pragma once
// Stand-ins for what lies above the visuals, for tests: an owning system with a run mode,
// run clock and object list, a shell that records what the visuals ask of it, a drawer
// context with a fixed layout and a pixel probe, and helpers for devices, archives and
// hand-made records.
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "base/persist/archive_schema.h"
#include "base/persist/class_startup.h"
#include "base/persist/memory_archive.h"
#include "drawing/visuals/hit_context.h"
#include "drawing/visuals/visual_base.h"
#include "drawing/visuals/visual_classes.h"
#include "drawing/visuals/visual_services.h"
#include "media/items/media.h"
#include "scene/devices/internal_devices.h"
#include "scene/devices/io_device_classes.h"
#include "scene/objects/object_array.h"
#include "scene/objects/scene_archive.h"
#include "scene/services/system_services.h"
#include "scene/values/device_value.h"

class CscSystem {
 public:
  uint32_t runClock = 0;
  int32_t runMode = 0;
  CsoObjectArray objects;
};

class FakeSystem final : public CsoSystemServices {
 public:
  // The replaced service is kept and put back on destruction. Nested fakes must therefore end in
  // reverse order: if the outer one went first, the inner one would later reinstall a dead object.
  FakeSystem() : previous_(CsoSetSystemServices(this)) {}
  ~FakeSystem() override { CsoSetSystemServices(previous_); }
  // Without a system the answers are mode 0, clock 0 and no object list, so visuals without an
  // owner can be exercised too.
  int32_t GetRunMode(const CscSystem* s) override { return s ? s->runMode : 0; }
  uint32_t GetRunClock(const CscSystem* s) override { return s ? s->runClock : 0; }
  const CsoObjectArray* GetObjects(const CscSystem* s) override { return s ? &s->objects : nullptr; }

 private:
  CsoSystemServices* previous_;
};

// One SetObjectValue call, reduced to the target and the state. The object is not owned, so
// compare the pointer while the device still lives.
struct SetValue {
  CsoObject* object;
  int32_t state;
};

class FakeShell final : public CsvShellServices {
 public:
  // The table has no initialiser of its own, so it is cleared here. A kind for which no SetRow ran
  // then reads as twelve zeros instead of garbage.
  FakeShell() : previous_(CsvSetShellServices(this)) {
    for (auto& row : rows) std::memset(row, 0, sizeof row);
  }
  ~FakeShell() override { CsvSetShellServices(previous_); }

  void NotifyHint28(CscSystem*, CsvRoot*) override { ++repaints; }
  void NotifyDocumentValue(CscSystem*, int32_t) override { ++modified; }
  // The states are kept in call order; the complete value survives only for the latest call.
  void SetObjectValue(CscSystem*, CsoObject* object, const CsdDeviceValue& value) override {
    values.push_back({object, value.GetState()});
    lastValue = value;
  }
  void OpenProperties(CsvRoot*, int32_t part, int32_t) override {
    ++propertyWindows;
    lastPart = part;
  }
  void SetEditAnchor(void*) override { ++anchors; }
  // The index is not checked: kind has to lie between 0 and 94.
  const int32_t* KindInfo(int32_t kind) override { return rows[kind]; }
  // A picture is created at the first request for its id and owned by the map. Later requests for
  // that id get the same pointer, valid as long as this shell.
  CaaMedia* GetResourceMedia(CaaMediaManager*, uint32_t id) override {
    auto& slot = pictures[id];
    if (!slot) {
      slot = std::make_unique<CaaMedia>();
      slot->SetResourceId(id);
    }
    return slot.get();
  }
  bool IsNotesPicture(CscSystem*, const CsvRoot*) override { return notes; }
  CsvRoot* GetSingleSelection(CscSystem*) override { return single; }
  int32_t GetItemState(CscSystem*, const CsvRoot*) override { return itemState; }
  int32_t GetLinkMode(CscSystem*) override { return linkMode; }
  int32_t GetModuleLineCount(const CsoObject*) override {
    return static_cast<int32_t>(lineKinds.size());
  }
  // No lines means no current line, reported as -1; otherwise the test's currentLine is passed on
  // unchecked.
  int32_t GetModuleCurrentLine(const CsoObject*) override {
    return lineKinds.empty() ? -1 : currentLine;
  }
  // An index outside the list gives kind 0. With two lines, 0 and 1 are answered from lineKinds,
  // and -1 and 2 give 0.
  int32_t GetModuleLineKind(const CsoObject*, int32_t index) override {
    return index >= 0 && index < static_cast<int32_t>(lineKinds.size()) ? lineKinds[index] : 0;
  }

  // A kind row: interval, mode, stop mode, then the picture ids.
  void SetRow(int32_t kind, std::initializer_list<int32_t> row) {
    // Columns beyond the given values keep their contents, so a second, shorter call does not
    // clear the rest. A row holds at most 12 values.
    int32_t i = 0;
    for (int32_t v : row) rows[kind][i++] = v;
  }

  int32_t rows[95][12];
  std::map<uint32_t, std::unique_ptr<CaaMedia>> pictures;
  int32_t repaints = 0;
  int32_t modified = 0;
  int32_t propertyWindows = 0;
  int32_t lastPart = 0;
  int32_t anchors = 0;
  std::vector<SetValue> values;
  CsdDeviceValue lastValue;
  bool notes = false;
  CsvRoot* single = nullptr;
  int32_t itemState = 0;
  int32_t linkMode = 0;
  std::vector<int32_t> lineKinds;
  int32_t currentLine = 0;

 private:
  CsvShellServices* previous_;
};

// One scene unit per device pixel; the label is the bottom 10 units of the face; port
// label i sits left of the rectangle, 10 units high, row i; the probe paints the
// covered rectangles red.
class FakeDrawer final : public CsvHitContext {
 public:
  RECT InflateRectDevice(POINT p, int32_t n) override { return {p.x - n, p.y - n, p.x + n, p.y + n}; }
  RECT HandleRectAt(POINT p, int32_t n) override { return {p.x - n, p.y - n, p.x + n, p.y + n}; }
  // For 100,100,200,200 the face is 100,100,200,190 and the label 100,190,200,200, so a point at y
  // 195 is on the label.
  void LayoutFaceRects(const RECT& r, const CxxTString&, RECT& label, RECT& face) override {
    label = {r.left, r.bottom - 10, r.right, r.bottom};
    face = {r.left, r.top, r.right, r.bottom - 10};
  }
  // Row i starts 10 * i below the top whether or not the rows above it are used. An unused label
  // gets an empty rectangle at the origin.
  void LayoutTextLines(const RECT& r, const CxxTString (&labels)[4], RECT (&out)[4]) override {
    for (int32_t i = 0; i < 4; ++i)
      out[i] = labels[i].IsEmpty() ? RECT{0, 0, 0, 0}
                                   : RECT{r.left - 40, r.top + 10 * i, r.left, r.top + 10 * i + 10};
  }
  // The probe remembers a single pixel. A caller sets a colour at a point, draws, and reads the
  // colour back; it has changed only if a covered rectangle contains that point. Reading ignores
  // its coordinates and returns the last pixel.
  void SetPixelAt(int32_t x, int32_t y, COLORREF c) override { pixel = c; px = x; py = y; }
  COLORREF GetPixelAt(int32_t, int32_t) override { return pixel; }
  void DrawForProbe(CsvRoot&, int32_t state) override {
    ++probeDraws;
    lastState = state;
    for (const RECT& r : covered)
      if (CsvPointIn(r, px, py)) pixel = RGB(255, 0, 0);
  }
  const CsvRootArray* GetVisualList() override { return nullptr; }

  // Empty by default, which makes the picture transparent everywhere to the probe.
  std::vector<RECT> covered;
  COLORREF pixel = 0;
  int32_t px = 0, py = 0;
  int32_t probeDraws = 0;
  // Stays -1 until the first probe draw.
  int32_t lastState = -1;
};

// Keeps the media, input/output, internal device and visual classes registered for the length of a
// scope.
struct Registered {
  Registered() {
    CxxRegisterPersistentClasses({&CaaOfferMediaClasses, &CsdOfferInputOutputClasses,
                                  &CsdOfferInternalClasses, &CsvOfferVisualClasses});
  }
  ~Registered() { CxxUnregisterPersistentClasses(); }
};

// The visual factory of the drawing layer while a test runs.
struct VisualFactoryInstalled {
  VisualFactoryInstalled() : previous(CsvInstallVisualFactory()) {}
  ~VisualFactoryInstalled() { CsoSetVisualFactory(previous); }
  CsoVisualFactory* previous;
};

// Detach has to run while the object is still whole; a plain delete would skip it.
struct DetachThenDelete {
  void operator()(CsoObject* object) const {
    object->Detach();
    delete object;
  }
};
template <class T>
using DevicePtr = std::unique_ptr<T, DetachThenDelete>;

// The scene's list receives the bare pointer after Initialise, while ownership stays with the
// returned DevicePtr. A null system is accepted, and the device is then entered in no list.
template <class T>
DevicePtr<T> MakeDevice(CscSystem* system, int32_t type, int32_t kind) {
  DevicePtr<T> device(new T);
  CsoCreateInfo info;
  info.system = system;
  info.objectType = type;
  info.kind = kind;
  device->Initialise(info);
  if (system) system->objects.Add(device.get());
  return device;
}

inline std::vector<uint8_t> StoreRecord(const CxObject* object) {
  CxxMemoryArchive out;
  CsoWriteObject(out, object);
  return out.GetBytes();
}

// The context is merely the address of a static integer, which stays valid after the archive is
// gone. Through used a test can check how many bytes the record took.
inline CxObject* LoadRecord(const std::vector<uint8_t>& bytes, size_t* used = nullptr) {
  static int document;
  CxxMemoryArchive in(bytes);
  in.SetContext(&document);
  CxObject* read = CsoReadAnyObject(in);
  if (used) *used = in.GetPosition();
  return read;
}

// Answers a fixed document schema while installed.
class FixedSchema final : public AppArchiveSchemaService {
 public:
  // Destruction installs null rather than an earlier service, so these do not nest; keep one at a
  // time.
  explicit FixedSchema(uint32_t schema) : schema_(schema) { AppSetArchiveSchemaService(this); }
  ~FixedSchema() override { AppSetArchiveSchemaService(nullptr); }
  uint32_t GetArchiveSchema(const CxxArchive&) override { return schema_; }

 private:
  uint32_t schema_;
};

// Little-endian builders for hand-made records.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  // The low byte goes first: 0x1234 appends 34 12. The wider writers build on this one and inherit
  // the order.
  Bytes& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
  Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Bytes& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
  // Copies the bit pattern and writes its low half first; 1.0 appends six zero bytes, then F0 3F.
  Bytes& f64(double d) {
    uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    return u32(static_cast<uint32_t>(v)).u32(static_cast<uint32_t>(v >> 32));
  }
  Bytes& rect(int32_t l, int32_t t, int32_t r, int32_t bo) { return i32(l).i32(t).i32(r).i32(bo); }
  // A new class record: the tag 0xFFFF, schema, name length and name.
  Bytes& cls(const char* name, uint16_t schema = 1) {
    // The name is written without a terminator, since its length precedes it: "Ab" with schema 1
    // gives FF FF 01 00 02 00 41 62.
    u16(0xFFFF).u16(schema).u16(static_cast<uint16_t>(std::strlen(name)));
    for (const char* p = name; *p; ++p) u8(static_cast<uint8_t>(*p));
    return *this;
  }
  // A zero tag stands for a null object pointer.
  Bytes& null() { return u16(0); }
};

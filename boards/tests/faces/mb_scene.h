#pragma once
// A scene without a system for the face tests: devices made in code and placed on pins,
// handed to the faces through a fake system access; a fake connections part over the same
// devices; the link on a recording transport.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/app/ui_services.h"
#include "boards/board/connect_access.h"
#include "boards/board/scene_lists.h"
#include "link/link.h"
#include "link/router.h"
#include "link/tests/link_test_support.h"
#include "scene/devices/device.h"
#include "scene/objects/object_array.h"
#include "scene/services/visual_root.h"

class MbScene final : public CmbSystemAccess, public CmbConnectAccess {
 public:
  MbScene() {
    oldSystem_ = CmbSetSystemAccess(this);
    oldConnect_ = CmbSetConnectAccess(this);
  }
  ~MbScene() override {
    CmbSetSystemAccess(oldSystem_);
    CmbSetConnectAccess(oldConnect_);
    objects.Empty();
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) {
      (*it)->Detach();
      delete *it;
    }
  }

  // A device of the class, type and kind; on `pin` with the pin flag set unless the pin
  // is negative.
  template <class T>
  T* Add(int32_t type, int32_t kind, int32_t pin = -1, bool visual = true) {
    T* device = new T;
    CsoCreateInfo info;
    info.objectType = type;
    info.kind = kind;
    device->Initialise(info);
    if (pin >= 0) device->SetPin(pin, CxxTString(u"p"), 1);
    if (visual && !device->GetConnectVisual()) device->SetConnectVisual(new CsvRoot);
    owned_.push_back(device);
    objects.Add(device);
    return device;
  }

  const CsoObjectArray* GetObjects(CscSystem*) override { return &objects; }
  void GetRadioSettings(CscSystem*, int32_t& group, int32_t& sender) override {
    group = radioGroup;
    sender = radioSender;
  }

  int32_t ItemCount(CcdConnect*) override { return objects.GetSize(); }
  CsoObject* ItemObject(CcdConnect*, int32_t n) override {
    ++itemVisits;
    return n >= 0 && n < objects.GetSize() ? objects.GetAt(n) : nullptr;
  }
  int32_t CurrentPage(CcdConnect*) override { return page; }
  uint64_t LayoutPass(CcdConnect*) override { return pass; }

  CsoObjectArray objects;
  // How often a face asked for an item; the layout pass the part is in (0: none).
  int64_t itemVisits = 0;
  uint64_t pass = 0;
  int32_t radioGroup = 7;
  int32_t radioSender = 3;
  int32_t page = 0;

 private:
  std::vector<CsoObject*> owned_;
  CmbSystemAccess* oldSystem_ = nullptr;
  CmbConnectAccess* oldConnect_ = nullptr;
};

// The link on a recording transport chosen as a Bluetooth or a USB board.
class MbLink {
 public:
  explicit MbLink(bool bluetooth = true) {
    CmbioPort::Instance().SetBluetoothTransport(&fake);
    CmbDeviceVItem device;
    device.serial = bluetooth ? 0 : 1;
    device.path = bluetooth ? u"fake" : u"/dev/null-korvane";
    CmbioPort::Instance().SetDevice(device);
  }
  ~MbLink() {
    CmbLink::Instance().Reset();
    CmbioPort::Instance().SetBluetoothTransport(nullptr);
  }
  // A board state waiting for the next read, on an open link.
  void Offer(const CmbStateBody& body) {
    fake.open = true;
    CmbLink::Instance().PushSnapshot(body);
  }

  FakeTransport fake;
};

// Records every message box and answers with the given buttons in turn (then IDCANCEL).
class MbBoxes final : public CxxUiServices {
 public:
  MbBoxes() { old_ = CxxSetUiServices(this); }
  ~MbBoxes() override { CxxSetUiServices(old_); }
  int32_t DoMessageBox(std::u16string_view text, std::u16string_view, uint32_t style,
                       uint32_t) override {
    texts.emplace_back(text);
    return next < answers.size() ? answers[next++] : IDCANCEL;
  }

  std::vector<std::u16string> texts;
  std::vector<int32_t> answers;
  size_t next = 0;

 private:
  CxxUiServices* old_ = nullptr;
};

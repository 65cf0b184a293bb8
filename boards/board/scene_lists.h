#pragma once
// The system's objects as the board faces walk them: the list of all objects in order and
// the typed lists of switches, levels, inputs, flags, motors and outputs, with the radio
// settings of the system's options. The faces read the system only through here, so that
// they can be driven by a scene without a document.
#include <cstdint>
#include <vector>

class CscSystem;
class CsoObject;
class CsoObjectArray;

// Where the lists come from. The default reads the system's object store and option part;
// tests install a fake.
class CmbSystemAccess {
 public:
  virtual ~CmbSystemAccess() = default;
  // The system's objects in order, or null.
  virtual const CsoObjectArray* GetObjects(CscSystem* system);
  // The options "RadioGroup" and "RadioSender".
  virtual void GetRadioSettings(CscSystem* system, int32_t& group, int32_t& sender);
};

CmbSystemAccess& CmbSystem();
// Not owned; null restores the default. Answers the one installed before.
CmbSystemAccess* CmbSetSystemAccess(CmbSystemAccess* access);

class CmbSceneLists {
 public:
  explicit CmbSceneLists(CscSystem* system);

  // The typed lists hold, by object type: switches 1; levels 2; inputs 1, 2, 23; flags 3,
  // 14, 30; motors 4; outputs 3, 4, 14, 25, 30, 32.
  std::vector<CsoObject*> objects;
  std::vector<CsoObject*> switches;
  std::vector<CsoObject*> levels;
  std::vector<CsoObject*> inputs;
  std::vector<CsoObject*> flags;
  std::vector<CsoObject*> motors;
  std::vector<CsoObject*> outputs;

  int32_t radioGroup = 0;
  int32_t radioSender = 0;

  // A radio transmitter or receiver is among the objects.
  bool HasRadioObjects() const;
};

// The entity's pin flag: the port assignment gave the object a port.
bool CmbIsConnected(const CsoObject* object);
// The entity's pin number, -1 for an object that is no entity.
int32_t CmbPinOf(const CsoObject* object);

/*
 * Turns registered visual class names into new objects, and offers the persistent drawing classes
 * for start-up registration. The scene's factory interface ends in a lookup over one constant
 * table, where each name is paired with a function that makes the object. The offers are a
 * separate, longer list, because stored data also holds arrays, media and animation shapes that
 * cannot be asked for by name. A new visual class therefore needs a row in the table and an offer
 * under the same name.
 */
#include "drawing/visuals/visual_classes.h"

#include <cstring>

#include "base/persist/class_startup.h"
#include "drawing/visuals/animation.h"
#include "drawing/visuals/device_visuals.h"
#include "drawing/visuals/object_visuals.h"
#include "drawing/visuals/visual_lists.h"
#include "drawing/visuals/visual_media.h"
#include "scene/services/visual_root.h"

namespace {

// Gives each constructor the same plain function type, so that the table can hold its address. T
// must convert to CsvRoot and be default constructible.
template <class T>
CsvRoot* Make() {
  return new T;
}

// One table row. The name need not equal the C++ class name: "CsvDevice" makes a CsvDeviceVisual.
struct VisualClass {
  const char* name;
  CsvRoot* (*make)();
};

// Every visual class, by its registered name.
const VisualClass kVisualClasses[] = {
    {"CsvRoot", &Make<CsvRootVisual>},     {"CsvCaption", &Make<CsvCaption>},
    {"CsvGallery", &Make<CsvGallery>},     {"CsvImage", &Make<CsvImage>},
    {"CsvModule", &Make<CsvModule>},       {"CsvDevice", &Make<CsvDeviceVisual>},
    {"CsvInput", &Make<CsvInput>},         {"CsvInPort", &Make<CsvInPort>},
    {"CsvOutput", &Make<CsvOutput>},       {"CsvMotor", &Make<CsvMotor>},
    {"CsvBuggy", &Make<CsvBuggy>},         {"CsvOutPort", &Make<CsvOutPort>},
    {"CsvLEDs", &Make<CsvLEDs>},           {"CsvServo", &Make<CsvServo>},
    {"CsvValue", &Make<CsvValue>},         {"CsvLogger", &Make<CsvLogger>},
    {"CsvGate", &Make<CsvGate>},           {"CsvUserInput", &Make<CsvUserInput>},
    {"CsvGesture", &Make<CsvGesture>},     {"CsvMRadioRX", &Make<CsvMRadioRX>},
    {"CsvMRadioTX", &Make<CsvMRadioTX>},
};

class Factory final : public CsoVisualFactory {
 public:
  CsvRoot* CreateVisual(const char* visualClass) override {
    if (!visualClass) return nullptr;
    // The match is exact and case-sensitive, and an unknown name gives null. The factory keeps no
    // pointer to what it makes.
    for (const auto& c : kVisualClasses)
      if (std::strcmp(c.name, visualClass) == 0) return c.make();
    return nullptr;
  }
};

}  // namespace

void CsvOfferVisualClasses(CxxClassOffers& offers) {
  offers.Offer<CsvRootVisual>("CsvRoot");
  offers.Offer<CsvCaption>("CsvCaption");
  offers.Offer<CsvGallery>("CsvGallery");
  offers.Offer<CsvImage>("CsvImage");
  offers.Offer<CsvModule>("CsvModule");
  offers.Offer<CsvDeviceVisual>("CsvDevice");
  offers.Offer<CsvInput>("CsvInput");
  offers.Offer<CsvInPort>("CsvInPort");
  offers.Offer<CsvOutput>("CsvOutput");
  offers.Offer<CsvMotor>("CsvMotor");
  offers.Offer<CsvBuggy>("CsvBuggy");
  offers.Offer<CsvOutPort>("CsvOutPort");
  offers.Offer<CsvLEDs>("CsvLEDs");
  offers.Offer<CsvServo>("CsvServo");
  offers.Offer<CsvValue>("CsvValue");
  offers.Offer<CsvLogger>("CsvLogger");
  offers.Offer<CsvGate>("CsvGate");
  offers.Offer<CsvUserInput>("CsvUserInput");
  offers.Offer<CsvGesture>("CsvGesture");
  offers.Offer<CsvMRadioRX>("CsvMRadioRX");
  offers.Offer<CsvMRadioTX>("CsvMRadioTX");
  // From here on the classes have no row in kVisualClasses, so CreateVisual answers null for them.
  offers.Offer<CsvAnimationShape>("CsvAnimationShape");
  offers.Offer<CsvMovementShape>("CsvMovementShape");
  offers.Offer<CsvMovement>("CsvMovement");
  offers.Offer<CsvMedia>("CsvMedia");
  offers.Offer<CsvRootArray>("CsvRootArray");
}

CsoVisualFactory& CsvVisualFactory() {
  // Built on the first call and kept until program exit, so the pointer handed over by
  // CsvInstallVisualFactory stays valid while the scene runs.
  static Factory factory;
  return factory;
}

CsoVisualFactory* CsvInstallVisualFactory() {
  return CsoSetVisualFactory(&CsvVisualFactory());
}

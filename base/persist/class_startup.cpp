#include "base/persist/class_startup.h"

#include <stdexcept>
#include <vector>

#include "base/files/file_classes.h"
#include "base/persist/object.h"
#include "base/persist/object_array.h"
#include "base/persist/object_list.h"

namespace {

// Construction order. Which library offers each block is noted beside it.
constexpr CxxClassRegistration kOrder[] = {
    // shell: the document class (its creator comes right after the application object)
    {"CWrenDoc", 1, 1},
    // media: tone generator function
    {"CaaToneSGFunction", 3, 1},
    // scene: captions and images
    {"CsoCaption", 1, 1},
    {"CsoImage", 1, 1},
    // shell: document parts and the system root
    {"CcdConnect", 1, 1},
    {"CcdEntity", 2, 1},
    {"CcdGallery", 1, 1},
    {"CcdMedia", 1, 1},
    {"CcdRoot", 1, 1},
    {"CcdOptionData", 1, 1},
    {"CcdOption", 1, 1},
    {"CcdScene", 1, 1},
    {"CcdSymbol", 1, 1},
    {"CcdThumb", 1, 1},
    {"CcdView", 1, 1},
    {"CscSystem", 1, 1},
    // scene: state sounds and devices
    {"CsdStateSound", 1, 1},
    {"CsdStateSounds", 1, 1},
    {"CsdDevice", 1, 1},
    {"CsdInput", 1, 1},
    {"CsdSwitch", 1, 1},
    {"CsdLevel", 1, 1},
    {"CsdOutput", 1, 1},
    {"CsdFlag", 1, 1},
    {"CsdSign", 1, 1},
    {"CsdMotor", 1, 1},
    {"CsdBuggy", 1, 1},
    {"CsdValue", 1, 1},
    {"CsdTimer", 1, 1},
    {"CsdCounter", 1, 1},
    {"CsdMemory", 1, 1},
    {"CsdMessage", 1, 1},
    {"CsdMusic", 1, 1},
    {"CsdLogger", 1, 1},
    {"CsdResult", 1, 1},
    {"CsdSetter", 1, 1},
    {"CsdGate", 1, 1},
    {"CsdOutPort", 1, 1},
    {"CsdInPort", 1, 1},
    {"CsdLEDs", 1, 1},
    {"CsdPiezoTune", 1, 1},
    {"CsdAcceleration", 2, 1},
    {"CsdServo", 1, 1},
    {"CsdUserInput", 1, 1},
    {"CsdUserSwitch", 1, 1},
    {"CsdGesture", 1, 1},
    {"CsdMRadioRX", 1, 1},
    {"CsdMRadioTX", 1, 1},
    // flowchart: conditions, sentences, links, modules, workspace
    {"CsmConditionBase", 1, 1},
    {"CsmConditionTrue", 1, 1},
    {"CsmConditionFalse", 1, 1},
    {"CsmConditionDevice", 1, 1},
    {"CsmConditionInput", 1, 1},
    {"CsmConditionOutput", 1, 1},
    {"CsmConditionValue", 1, 1},
    {"CsmConditionGate", 1, 1},
    {"CsmConditionTime", 1, 1},
    {"CsmConditionPulse", 1, 1},
    {"CsmCondition", 1, 1},
    {"CsmBiCondition", 1, 1},
    {"CsmLineOutput", 1, 1},
    {"CsmLineOutputArray", 1, 1},
    {"CsmLineBase", 1, 1},
    {"CsmLineNull", 1, 1},
    {"CsmLineCall", 1, 1},
    {"CsmLineSwitch", 1, 1},
    {"CsmLinePulse", 1, 1},
    {"CsmLineValue", 1, 1},
    {"CsmLineTimer", 1, 1},
    {"CsmLineCounter", 1, 1},
    {"CsmLineMemory", 1, 1},
    {"CsmLineResult", 1, 1},
    {"CsmLineSetter", 1, 1},
    {"CsmLineLogger", 1, 1},
    {"CsmLineMessage", 1, 1},
    {"CsmLineMusic", 1, 1},
    {"CsmLineReset", 1, 1},
    {"CsmLinePause", 1, 1},
    {"CsmLineRepeet", 1, 1},
    {"CsmLine", 1, 1},
    {"CsmLineArray", 1, 1},
    {"CsmLink", 1, 1},
    {"CsmLinkArray", 1, 1},
    {"CsmModule", 1, 1},
    {"CsmWorkspace", 1, 1},
    // scene: object roots and device values
    {"CsoObject", 1, 1},
    {"CsoObjectArray", 1, 1},
    {"CsoEntity", 1, 1},
    {"CsdDeviceValueLEDs", 1, 1},
    {"CsdDeviceValue", 1, 1},
    {"CsdDeviceLog", 1, 1},
    // drawing: visuals
    {"CsvCaption", 1, 1},
    {"CsvAnimationShape", 1, 1},
    {"CsvMovementShape", 1, 1},
    {"CsvMovement", 1, 1},
    {"CsvMedia", 1, 1},
    {"CsvDevice", 1, 1},
    {"CsvInput", 1, 1},
    {"CsvOutput", 1, 1},
    {"CsvMotor", 1, 1},
    {"CsvBuggy", 1, 1},
    {"CsvOutPort", 1, 1},
    {"CsvInPort", 1, 1},
    {"CsvValue", 1, 1},
    {"CsvLogger", 1, 1},
    {"CsvGate", 1, 1},
    {"CsvLEDs", 1, 1},
    {"CsvServo", 1, 1},
    {"CsvUserInput", 1, 1},
    {"CsvGesture", 1, 1},
    {"CsvMRadioRX", 1, 1},
    {"CsvMRadioTX", 1, 1},
    {"CsvGallery", 1, 1},
    {"CsvImage", 1, 1},
    {"CsvModule", 1, 1},
    {"CsvRoot", 1, 1},
    {"CsvRootArray", 1, 1},
    // base: object root and containers
    {"CxObject", 1, 1},
    {"CxObList", 1, 1},
    {"CxObArray", 1, 1},
    // media: picture icons and palettes
    {"CaaPicIcon", 3, 1},
    {"CaaPicIconArray", 1, 1},
    {"CaaLPItem", 1, 1},
    {"CaaLPArray", 1, 1},
    {"CaaLogicalPalette", 1, 1},
    {"CaaPalette", 1, 1},
    // media: the media item under its own name and twelve older ones, all a CaaMedia;
    // "CxsWAV", made last of them, is the one found for writing
    {"CaaMedia", 5, 1},
    {"CxiAFF", 1, 1},
    {"CxiDIB", 1, 1},
    {"CxiJPG", 1, 1},
    {"CxiWMF", 1, 1},
    {"CxiEMF", 1, 1},
    {"CaaPicAFF", 1, 1},
    {"CaaPicDIB", 1, 1},
    {"CaaPicJPG", 1, 1},
    {"CaaPicWMF", 1, 1},
    {"CaaPicEMF", 1, 1},
    {"CaaPicSVG", 1, 1},
    {"CxsWAV", 1, 1},
    // media: lists, manager; uikit: graph scale; media: icon picture, thumbnail
    {"CaaMediaArray", 1, 1},
    {"CaaMediaList", 1, 1},
    {"CaaMediaManager", 1, 1},
    {"CaaGraphScaleMinMax", 1, 1},
    {"CaaMFPicICO", 1, 1},
    {"CaaThumb", 2, 1},
    // uikit: saved bars and windows
    {"CaaMFCBar", 1, 1},
    {"CaaMFCBars", 1, 1},
    {"CaaSCBBar", 1, 1},
    {"CaaSCBBars", 1, 1},
    {"CaaBar", 1, 1},
    {"CaaWin", 1, 1},
    {"CaaWins", 3, 1},
    // base: font and file specifications, text vector, memory file
    {"CxxFontSpec", 1, 1},
    {"CxxTStringVector", 1, 1},
    {"CxxFileSpec", 1, 1},
    {"CxxMemFile", 1, 1},
    // boards: interface specification and the document's face
    {"CqtaFaceSpec", 2, 1},
    {"CqtaDocFace", 1, 1},
};

// Owns the creators; takes them down last made, first destroyed.
class Creators {
 public:
  ~Creators() { Clear(); }
  void Add(std::unique_ptr<CxxDynamic> creator) { m_items.push_back(std::move(creator)); }
  void Clear() {
    while (!m_items.empty()) m_items.pop_back();
  }

 private:
  std::vector<std::unique_ptr<CxxDynamic>> m_items;
};

Creators& TheCreators() {
  static Creators creators;
  return creators;
}

}  // namespace

std::span<const CxxClassRegistration> CxxClassRegistrationOrder() {
  return kOrder;
}

void CxxClassOffers::OfferMaker(const char* name, CxxCreatorMaker maker) {
  bool known = false;
  for (const auto& r : kOrder)
    if (std::string(r.name) == name) known = true;
  if (!known) throw std::logic_error(std::string("class not in the registration order: ") + name);
  auto [it, added] = m_makers.emplace(name, maker);
  // The same class offered again (a hook listed twice) changes nothing; another class
  // under a name already taken is a mistake.
  if (!added && it->second != maker)
    throw std::logic_error(std::string("two classes offered under one name: ") + name);
}

CxxCreatorMaker CxxClassOffers::Find(const char* name) const {
  auto it = m_makers.find(name);
  return it == m_makers.end() ? nullptr : it->second;
}

void CxxOfferBaseClasses(CxxClassOffers& offers) {
  offers.Offer<CxObject>("CxObject");
  offers.Offer<CxObList>("CxObList");
  offers.Offer<CxObArray>("CxObArray");
  // "CxxFontSpec", "CxxTStringVector", "CxxFileSpec", "CxxMemFile"
  CxxOfferFileClasses(offers);
}

void CxxRegisterPersistentClasses(std::initializer_list<CxxClassOfferHook> hooks) {
  CxxRegisterPersistentClasses(std::vector<CxxClassOfferHook>(hooks));
}

void CxxRegisterPersistentClasses(const std::vector<CxxClassOfferHook>& hooks) {
  CxxUnregisterPersistentClasses();
  CxxClassOffers offers;
  CxxOfferBaseClasses(offers);
  for (CxxClassOfferHook hook : hooks)
    if (hook) hook(offers);
  // The rest of the start-up sequence sits between these creators without depending on
  // them: the application object before "CWrenDoc", the tool list and the three mouse
  // tools after it, the tune texts after "CaaToneSGFunction", the sound players' state
  // and the static file specification before "CaaMedia".
  for (const auto& r : kOrder)
    if (CxxCreatorMaker maker = offers.Find(r.name)) TheCreators().Add(maker(r));
}

void CxxUnregisterPersistentClasses() {
  TheCreators().Clear();
}

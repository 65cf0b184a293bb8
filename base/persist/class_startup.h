#pragma once
// Registration of every persistent class in the one fixed order. The registry finds
// the creator made last first, so the order decides, for example, which of the
// thirteen media names is written for a media item. The order and the schema numbers
// live in one table here; each library offers the classes it defines, and the
// start-up function makes the creators of the offered names in table order.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/persist/class_registry.h"

struct CxxClassRegistration {
  const char* name;
  uint32_t schema;
  uint32_t minSchema;
};

// The registered names in construction order, with their schema numbers.
std::span<const CxxClassRegistration> CxxClassRegistrationOrder();

using CxxCreatorMaker = std::unique_ptr<CxxDynamic> (*)(const CxxClassRegistration&);

class CxxClassOffers {
 public:
  // `name` is a registered name that creates a T. Raises std::logic_error for a name
  // that is not in the order or that another class was offered under already.
  template <class T>
  void Offer(const char* name) {
    OfferMaker(name, &Make<T>);
  }
  void OfferMaker(const char* name, CxxCreatorMaker maker);
  CxxCreatorMaker Find(const char* name) const;
  size_t GetCount() const { return m_makers.size(); }

 private:
  template <class T>
  static std::unique_ptr<CxxDynamic> Make(const CxxClassRegistration& r) {
    return std::make_unique<CxxDynamicCreator<T>>(r.name, r.schema, r.minSchema);
  }
  std::map<std::string, CxxCreatorMaker> m_makers;
};

// Each library defines one of these for its own classes, e.g. SceneOfferClasses.
using CxxClassOfferHook = void (*)(CxxClassOffers&);

// The base library's own persistent classes, all of them.
void CxxOfferBaseClasses(CxxClassOffers& offers);

// Builds the registry: the base's offers and every hook's, then one creator for each
// offered name, in the order of the table. A name no library offers yet is left out.
// A second call first takes down what the first built.
void CxxRegisterPersistentClasses(std::initializer_list<CxxClassOfferHook> hooks = {});
void CxxRegisterPersistentClasses(const std::vector<CxxClassOfferHook>& hooks);
// Destroys the creators in the reverse order; also runs at exit.
void CxxUnregisterPersistentClasses();

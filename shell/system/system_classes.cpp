/*
 * Offers the root, object store and system classes to the start-up registration, each with its
 * name string.
 */
#include "shell/system/system_classes.h"

#include "base/persist/class_startup.h"
#include "shell/system/entity.h"
#include "shell/system/root.h"
#include "shell/system/system.h"

void CscOfferSystemClasses(CxxClassOffers& offers) {
  offers.Offer<CcdRoot>("CcdRoot");
  offers.Offer<CcdEntity>("CcdEntity");
  offers.Offer<CscSystem>("CscSystem");
}

/*
 * Registers CaaMedia under its current name and twelve older ones, so records of the former
 * picture and sound classes load as CaaMedia, along with the container, manager and tone classes.
 */
#include "base/persist/class_startup.h"
#include "media/items/media.h"
#include "media/items/media_manager.h"
#include "media/tune/tone_function.h"

void CaaOfferMediaClasses(CxxClassOffers& offers) {
  // The older names match the table in KindFromLegacyClass; a name added only here would load
  // without a kind.
  static const char* const kNames[] = {"CaaMedia",  "CxiAFF",    "CxiDIB",    "CxiJPG",   "CxiWMF",
                                       "CxiEMF",    "CaaPicAFF", "CaaPicDIB", "CaaPicJPG",
                                       "CaaPicWMF", "CaaPicEMF", "CaaPicSVG", "CxsWAV"};
  for (const char* name : kNames) offers.Offer<CaaMedia>(name);
  offers.Offer<CaaMediaArray>("CaaMediaArray");
  offers.Offer<CaaMediaList>("CaaMediaList");
  offers.Offer<CaaMediaManager>("CaaMediaManager");
  offers.Offer<CaaToneSGFunction>("CaaToneSGFunction");
}

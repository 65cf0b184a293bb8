/*
 * Offers seven persistent content classes for registration, each with a literal text equal to its
 * C++ class name; renaming a class in code does not change that text by itself.
 */
#include "shell/parts/parts_classes.h"

#include "base/persist/class_startup.h"
#include "shell/parts/connect.h"
#include "shell/parts/content_views.h"
#include "shell/parts/gallery.h"
#include "shell/parts/media_list.h"
#include "shell/parts/option_part.h"

void CcdOfferPartClasses(CxxClassOffers& offers) {
  offers.Offer<CcdConnect>("CcdConnect");
  offers.Offer<CcdGallery>("CcdGallery");
  offers.Offer<CcdMedia>("CcdMedia");
  offers.Offer<CcdOption>("CcdOption");
  offers.Offer<CcdScene>("CcdScene");
  offers.Offer<CcdSymbol>("CcdSymbol");
  offers.Offer<CcdView>("CcdView");
}

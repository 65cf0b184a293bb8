/*
 * Pairs each persistent class with its literal name for registration; CxxFileSpec's version record
 * looks its class up by that same text.
 */
#include "base/files/file_classes.h"

#include "base/files/file_spec.h"
#include "base/files/font_spec.h"
#include "base/files/mem_file.h"
#include "base/persist/class_startup.h"
#include "base/text/text_vector.h"

void CxxOfferFileClasses(CxxClassOffers& offers) {
  offers.Offer<CxxFontSpec>("CxxFontSpec");
  offers.Offer<CxxTStringVector>("CxxTStringVector");
  offers.Offer<CxxFileSpec>("CxxFileSpec");
  offers.Offer<CxxMemFile>("CxxMemFile");
}

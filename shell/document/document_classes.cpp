/*
 * Pairs each persistent class with the literal name it is offered under.
 */
#include "shell/document/document_classes.h"

#include "base/persist/class_startup.h"
#include "shell/document/document.h"
#include "shell/document/thumb.h"

void CcdOfferDocumentClasses(CxxClassOffers& offers) {
  offers.Offer<CWrenDoc>("CWrenDoc");
  offers.Offer<CcdThumb>("CcdThumb");
}

#include "shell/document/document_classes.h"

#include "base/persist/class_startup.h"

void CcdOfferDocumentClasses(CxxClassOffers& offers) {}

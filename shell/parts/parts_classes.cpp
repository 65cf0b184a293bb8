#include "shell/parts/parts_classes.h"

#include "base/persist/class_startup.h"

void CcdOfferPartClasses(CxxClassOffers& offers) {}

#include "shell/system/system_classes.h"

#include "base/persist/class_startup.h"

void CscOfferSystemClasses(CxxClassOffers& offers) {}

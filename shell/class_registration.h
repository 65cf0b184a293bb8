#pragma once
// The one start-up step that registers every persistent class of the application, in
// the fixed construction order, from the offers of every library.

#include <initializer_list>

#include "base/persist/class_startup.h"

// Takes down any earlier registration first, so it may run again (tests do). The layers
// above the shell (the boards' interface classes) pass their offers in `above`.
void KorvaneRegisterPersistentClasses(std::initializer_list<CxxClassOfferHook> above = {});
// The shell's own persistent classes.
class CxxClassOffers;
void CcdOfferShellClasses(CxxClassOffers& offers);

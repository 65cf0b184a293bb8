#pragma once
// The one start-up step that registers every persistent class of the application, in
// the fixed construction order, from the offers of every library.

// Takes down any earlier registration first, so it may run again (tests do).
void KorvaneRegisterPersistentClasses();
// The shell's own persistent classes.
class CxxClassOffers;
void CcdOfferShellClasses(CxxClassOffers& offers);

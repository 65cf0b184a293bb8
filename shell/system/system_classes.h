#pragma once
// The persistent classes of the system root and object store, offered to the start-up registration.
class CxxClassOffers;
void CscOfferSystemClasses(CxxClassOffers& offers);

#pragma once
// The persistent classes of the content parts of a system, offered to the start-up registration.
class CxxClassOffers;
void CcdOfferPartClasses(CxxClassOffers& offers);

#pragma once
// The persistent classes of the document and its thumbnail, offered to the start-up registration.
class CxxClassOffers;
void CcdOfferDocumentClasses(CxxClassOffers& offers);

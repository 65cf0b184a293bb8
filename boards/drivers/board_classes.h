#pragma once
// The persistent classes of the boards library, for the class registration.
class CxxClassOffers;

// "CqtaFaceSpec" and "CqtaDocFace".
void CqtOfferBoardClasses(CxxClassOffers& offers);

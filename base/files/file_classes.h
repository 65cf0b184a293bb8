#pragma once
// Offers the persistent classes of the files and text parts of base (font and file
// specifications, memory file, text vector) to the start-up registration.
class CxxClassOffers;

void CxxOfferFileClasses(CxxClassOffers& offers);

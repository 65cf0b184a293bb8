#pragma once
// The persistent visual classes offered to the start-up registration, and the factory
// through which the scene's devices, captions and pictures make the visuals they name.
class CsoVisualFactory;
class CxxClassOffers;

void CsvOfferVisualClasses(CxxClassOffers& offers);

// The factory of this layer's visual classes by registered name ("CsvInput", ...).
CsoVisualFactory& CsvVisualFactory();
// Installs it as the scene's visual factory; answers the one installed before.
CsoVisualFactory* CsvInstallVisualFactory();

/*
 * Offers the two persistent board classes to the class registration, each under its class name.
 */
#include "boards/drivers/board_classes.h"

#include "base/persist/class_startup.h"
#include "boards/drivers/doc_face.h"
#include "boards/drivers/face_spec.h"

void CqtOfferBoardClasses(CxxClassOffers& offers) {
  offers.Offer<CqtaFaceSpec>("CqtaFaceSpec");
  offers.Offer<CqtaDocFace>("CqtaDocFace");
}

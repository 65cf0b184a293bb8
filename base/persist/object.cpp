/*
 * Gives the root an archive operation that transfers nothing.
 */
#include "base/persist/object.h"

void CxObject::Serialize(CxxArchive&) {}

/*
 * Copies viewer settings from one object to another and offers the internal device classes, with
 * captions, pictures, links and LED content, to the start-up registration.
 */
#include "scene/devices/internal_devices.h"

#include "base/persist/class_startup.h"
#include "scene/devices/gates.h"
#include "scene/devices/messages_music_loggers.h"
#include "scene/devices/ports.h"
#include "scene/devices/results_variables.h"
#include "scene/devices/timers_counters_memories.h"
#include "scene/objects/caption.h"
#include "scene/objects/object_links.h"
#include "scene/objects/picture.h"
#include "scene/values/led_pattern.h"

// A role is copied only when both objects have a viewer for it, so this may be called for objects
// whose viewers were never made; the missing role is passed over.
void CsdTakeViewerSettings(CsoObject& to, const CsoObject& from) {
  if (to.GetSceneVisual() && from.GetSceneVisual())
    to.GetSceneVisual()->CopySettings(*from.GetSceneVisual());
  if (to.GetSystemVisual() && from.GetSystemVisual())
    to.GetSystemVisual()->CopySettings(*from.GetSystemVisual());
}

// Each class is offered with its name as text. A new internal class that is to be persistent needs
// its own line here.
void CsdOfferInternalClasses(CxxClassOffers& offers) {
  offers.Offer<CsoCaption>("CsoCaption");
  offers.Offer<CsoImage>("CsoImage");
  offers.Offer<CsdValue>("CsdValue");
  offers.Offer<CsdTimer>("CsdTimer");
  offers.Offer<CsdCounter>("CsdCounter");
  offers.Offer<CsdMemory>("CsdMemory");
  offers.Offer<CsdMessage>("CsdMessage");
  offers.Offer<CsdMusic>("CsdMusic");
  offers.Offer<CsdLogger>("CsdLogger");
  offers.Offer<CsdResult>("CsdResult");
  offers.Offer<CsdSetter>("CsdSetter");
  offers.Offer<CsdGate>("CsdGate");
  offers.Offer<CsdOutPort>("CsdOutPort");
  offers.Offer<CsdInPort>("CsdInPort");
  offers.Offer<CsmLink>("CsmLink");
  offers.Offer<CsmLinkArray>("CsmLinkArray");
  // An LED display's content travels in its own record inside every value that holds one.
  offers.Offer<CsdDeviceValueLEDs>("CsdDeviceValueLEDs");
}

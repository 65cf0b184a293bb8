#include "shell/class_registration.h"

#include "base/files/file_classes.h"
#include "base/persist/class_startup.h"
#include "base/records/graph_scale.h"
#include "base/records/saved_layouts.h"
#include "drawing/visuals/visual_classes.h"
#include "flowchart/conditions/conditions.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line_array.h"
#include "media/items/media.h"
#include "media/picture/logical_palette.h"
#include "media/picture/picture_icon.h"
#include "media/picture/thumb_record.h"
#include "scene/devices/internal_devices.h"
#include "scene/devices/io_device_classes.h"
#include "shell/document/document_classes.h"
#include "shell/options/option_data.h"
#include "shell/parts/parts_classes.h"
#include "shell/system/system_classes.h"

void CcdOfferShellClasses(CxxClassOffers& offers) {
  offers.Offer<CcdOptionData>("CcdOptionData");
}

void KorvaneRegisterPersistentClasses(std::initializer_list<CxxClassOfferHook> above) {
  // The base's own classes are always offered by the registration itself; its file
  // classes are listed too so that the set stays complete should that change.
  std::vector<CxxClassOfferHook> hooks{
      &CxxOfferFileClasses,
      &CaaOfferMediaClasses,
      &CaaOfferPictureClasses,
      &CaaOfferPicIconClasses,
      &CaaOfferPaletteClasses,
      &CsdOfferInternalClasses,
      &CsdOfferInputOutputClasses,
      &CsmOfferConditionClasses,
      &CsmOfferSentenceClasses,
      &CsmOfferModuleClasses,
      &CsvOfferVisualClasses,
      &CcdOfferShellClasses,
      &CscOfferSystemClasses,
      &CcdOfferPartClasses,
      &CcdOfferDocumentClasses,
      &CaaOfferGraphScaleClasses,
      &CaaOfferLayoutClasses,
  };
  hooks.insert(hooks.end(), above.begin(), above.end());
  CxxRegisterPersistentClasses(hooks);
}

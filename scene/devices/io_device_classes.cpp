/*
 * Holds the two-state rule shared by the input and output devices, the copying of their visual
 * settings and the offer of their classes for registration. A tick goes through
 * CsdCommitPendingState, which hands a pending state on to CsdSetTwoState.
 */
#include "scene/devices/io_device_classes.h"

#include "base/persist/class_startup.h"
#include "scene/devices/led_display.h"
#include "scene/devices/level_inputs.h"
#include "scene/devices/motors.h"
#include "scene/devices/onoff_outputs.h"
#include "scene/devices/radio.h"
#include "scene/devices/switch_inputs.h"

void CsdSetTwoState(CsdDevice& device, int32_t& state, int32_t newState) {
  if (newState == state) {
    device.UpdateDelay();
    return;
  }
  // Reads the old state, so it must precede the assignment: 0 to 1 passes true, 2 to 1 passes
  // false.
  device.StartDelay(state != 2 && newState != 2);
  state = newState;
  device.SetChanged();
}

void CsdCommitPendingState(CsdDevice& device, int32_t& state, int32_t pendingState) {
  if (device.GetPending()) {
    // CsdSetTwoState takes care of the delay even if the state is unchanged, so either branch
    // handles the delay once for each call.
    CsdSetTwoState(device, state, pendingState);
    device.SetPending(0);
  } else {
    device.UpdateDelay();
  }
}

// A role missing on either side is skipped, so objects with only some of their visuals can be
// copied.
void CsdCopyVisualSettings(CsoObject& to, const CsoObject& from) {
  if (to.GetSceneVisual() && from.GetSceneVisual())
    to.GetSceneVisual()->CopySettings(*from.GetSceneVisual());
  if (to.GetSystemVisual() && from.GetSystemVisual())
    to.GetSystemVisual()->CopySettings(*from.GetSystemVisual());
  if (to.GetConnectVisual() && from.GetConnectVisual())
    to.GetConnectVisual()->CopySettings(*from.GetConnectVisual());
}

void CsdOfferInputOutputClasses(CxxClassOffers& offers) {
  offers.Offer<CsdInput>("CsdInput");
  offers.Offer<CsdSwitch>("CsdSwitch");
  offers.Offer<CsdLevel>("CsdLevel");
  offers.Offer<CsdOutput>("CsdOutput");
  offers.Offer<CsdFlag>("CsdFlag");
  offers.Offer<CsdSign>("CsdSign");
  offers.Offer<CsdMotor>("CsdMotor");
  offers.Offer<CsdBuggy>("CsdBuggy");
  offers.Offer<CsdLEDs>("CsdLEDs");
  offers.Offer<CsdPiezoTune>("CsdPiezoTune");
  offers.Offer<CsdAcceleration>("CsdAcceleration");
  offers.Offer<CsdServo>("CsdServo");
  offers.Offer<CsdUserInput>("CsdUserInput");
  offers.Offer<CsdUserSwitch>("CsdUserSwitch");
  offers.Offer<CsdGesture>("CsdGesture");
  offers.Offer<CsdMRadioRX>("CsdMRadioRX");
  offers.Offer<CsdMRadioTX>("CsdMRadioTX");
}

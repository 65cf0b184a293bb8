/*
 * Lets the scene create, start, stop and delete tune players through an interface, without knowing
 * their class; a null player is accepted throughout.
 */
#include "shell/document/scene_tune_services.h"

#include <algorithm>

#include "media/tune/tune_player.h"
#include "scene/devices/onoff_outputs.h"

namespace {

class SceneTunes final : public CsoTuneServices {
 public:
  CaaTuneWAV* CreateTunePlayer() override { return new CaaTuneWAV; }
  void DeleteTunePlayer(CaaTuneWAV* player) override { delete player; }
  // Clamping has to come before the cast: 300 becomes 255, where the bare cast would wrap it to
  // 44.
  bool SetTune(CaaTuneWAV* player, const CxxTString& tune, int32_t tempo) override {
    // The player's tempo is a byte; a sentence's wilder tempo plays at the nearest end.
    return player && player->SetTune(tune, static_cast<uint8_t>(std::clamp(tempo, 0, 255)));
  }
  void Play(CaaTuneWAV* player) override {
    if (player) player->Play();
  }
  int32_t Stop(CaaTuneWAV* player) override { return player ? player->Stop() : 0; }
};

}  // namespace

CsoTuneServices* CcdInstallSceneTuneServices() {
  static SceneTunes services;
  return CsoSetTuneServices(&services);
}

#pragma once
// The shell's side of what the scene asks of the media library: media items as archive
// records, their use counts, the document's media list for files named in a document,
// and sound players. Installed by the application at start-up, and by tests.
#include "scene/services/media_services.h"

class CcdSceneMediaServices final : public CsoMediaServices {
 public:
  CxObject* MediaAsObject(CaaMedia* item) override;
  CaaMedia* MediaFromObject(CxObject* object) override;
  int32_t GetUseCount(const CaaMedia* item) override;
  void SetUseCount(CaaMedia* item, int32_t count) override;
  void ReleaseMedia(CaaMedia*& item) override;
  void GetDisplayName(const CaaMedia* item, CxxTString& name) override;
  CaaMedia* AddFromFile(CscSystem* system, const CxxTString& path) override;
  CaaSoundPlayer* CreateSoundPlayer(CaaMedia* item) override;
  CaaMedia* GetPlayerMedia(const CaaSoundPlayer* player) override;
  void Play(CaaSoundPlayer* player, bool loop) override;
  void Stop(CaaSoundPlayer* player) override;
  void Pause(CaaSoundPlayer* player, bool pause) override;
  void DeletePlayer(CaaSoundPlayer* player) override;
};

// Installs the shell's media services for the scene; answers those installed before.
CsoMediaServices* CcdInstallSceneMediaServices();

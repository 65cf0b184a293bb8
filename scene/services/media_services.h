#pragma once
// What the scene asks of the media library: media items (pictures and sounds) with their
// use counts and managers, and the players of sounds. The media library installs the
// real implementation; with nothing installed there are no items to count and no sound
// plays, and tests install a fake.
#include <cstdint>

class CaaMedia;
class CaaSoundPlayer;
class CscSystem;
class CxObject;
class CxxTString;

class CsoMediaServices {
 public:
  virtual ~CsoMediaServices() = default;

  // A media item as an object record of the archive and back.
  virtual CxObject* MediaAsObject(CaaMedia* item) { return nullptr; }
  virtual CaaMedia* MediaFromObject(CxObject* object) { return nullptr; }

  virtual int32_t GetUseCount(const CaaMedia* item) { return 0; }
  virtual void SetUseCount(CaaMedia* item, int32_t count) {}
  // CaaMediaManager::ReleaseMedia through the item's own manager: clears the pointer.
  virtual void ReleaseMedia(CaaMedia*& item) { item = nullptr; }

  // CaaMedia::GetDisplayName: "ID%u" of the resource id without a file, else the file name.
  virtual void GetDisplayName(const CaaMedia* item, CxxTString& name);
  // CaaMediaManager::AddFromFile on the system's media list: the item, or null.
  virtual CaaMedia* AddFromFile(CscSystem* system, const CxxTString& path) { return nullptr; }

  // CaaMediaFormat::GetSoundPlayer: a new player attached to the item, or null (no sound
  // format, or attaching failed). The caller owns it and deletes it with DeletePlayer.
  virtual CaaSoundPlayer* CreateSoundPlayer(CaaMedia* item) { return nullptr; }
  virtual CaaMedia* GetPlayerMedia(const CaaSoundPlayer* player) { return nullptr; }
  virtual void Play(CaaSoundPlayer* player, bool loop) {}
  virtual void Stop(CaaSoundPlayer* player) {}
  virtual void Pause(CaaSoundPlayer* player, bool pause) {}
  virtual void DeletePlayer(CaaSoundPlayer* player) {}
};

CsoMediaServices& CsoMedia();
CsoMediaServices* CsoSetMediaServices(CsoMediaServices* services);
// Whether one is installed (the start-up test asks; the defaults stay as they are).
bool CsoMediaInstalled();

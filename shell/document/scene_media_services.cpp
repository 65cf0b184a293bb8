/*
 * Answers the scene's media requests by passing them on to the media item, its manager, its format
 * or the sound player. The scene holds these objects as opaque pointers and may hold none, so null
 * is accepted throughout and gives zero, null, an empty name or no action. A player is made from
 * an item's format and ends in DeletePlayer.
 */
#include "shell/document/scene_media_services.h"

#include "base/files/file_spec.h"
#include "base/text/tstring.h"
#include "media/items/media.h"
#include "media/items/media_format.h"
#include "media/items/media_manager.h"
#include "media/sound/sound_player.h"
#include "shell/parts/media_list.h"
#include "shell/system/system.h"

CxObject* CcdSceneMediaServices::MediaAsObject(CaaMedia* item) {
  return item;
}

// The checked cast gives null when the archive object is of another class.
CaaMedia* CcdSceneMediaServices::MediaFromObject(CxObject* object) {
  return dynamic_cast<CaaMedia*>(object);
}

int32_t CcdSceneMediaServices::GetUseCount(const CaaMedia* item) {
  return item ? item->GetUseCount() : 0;
}

// Moves the count one use at a time, so that the item sees each change: from 1 to 3 it adds two
// uses, from 3 to 1 it removes two. A negative count stops at 0.
void CcdSceneMediaServices::SetUseCount(CaaMedia* item, int32_t count) {
  if (!item) return;
  while (item->GetUseCount() < count) item->AddUse();
  while (item->GetUseCount() > count && item->GetUseCount() > 0) item->RemoveUse();
}

// A managed item goes back through its manager, which gets the caller's pointer by reference.
// Without a manager only that pointer is set to null.
void CcdSceneMediaServices::ReleaseMedia(CaaMedia*& item) {
  if (item && item->GetManager()) {
    item->GetManager()->ReleaseMedia(item);
    return;
  }
  item = nullptr;
}

void CcdSceneMediaServices::GetDisplayName(const CaaMedia* item, CxxTString& name) {
  name.Clear();
  // The item's display name caches what it works out; the record itself stays the same.
  if (item) const_cast<CaaMedia*>(item)->GetDisplayName(name);
}

CaaMedia* CcdSceneMediaServices::AddFromFile(CscSystem* system, const CxxTString& path) {
  CcdMedia* media = system ? system->GetDocumentPart() : nullptr;
  if (!media) return nullptr;
  CxxFileSpec spec;
  spec.SetPath(path);
  return media->AddFromFile(spec, true, true);
}

CaaSoundPlayer* CcdSceneMediaServices::CreateSoundPlayer(CaaMedia* item) {
  return item && item->GetFormat() ? item->GetFormat()->GetSoundPlayer(false) : nullptr;
}

CaaMedia* CcdSceneMediaServices::GetPlayerMedia(const CaaSoundPlayer* player) {
  return player ? player->GetMedia() : nullptr;
}

void CcdSceneMediaServices::Play(CaaSoundPlayer* player, bool loop) {
  if (player) player->Play(loop);
}

void CcdSceneMediaServices::Stop(CaaSoundPlayer* player) {
  if (player) player->Stop();
}

void CcdSceneMediaServices::Pause(CaaSoundPlayer* player, bool pause) {
  if (player) player->Pause(pause);
}

void CcdSceneMediaServices::DeletePlayer(CaaSoundPlayer* player) {
  delete player;
}

// The static object lives until the program ends, so the scene can keep the pointer.
CsoMediaServices* CcdInstallSceneMediaServices() {
  static CcdSceneMediaServices services;
  return CsoSetMediaServices(&services);
}

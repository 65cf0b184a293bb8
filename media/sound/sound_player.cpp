/*
 * Plays sound media through one shared device that counts its uses. Attach puts a player on the
 * device's list and, for WAV media, fills a buffer from the media's format; that buffer stands for
 * one device use, taken in CreateBuffer and given back in ReleaseBuffer. The audio output opens
 * with the first use and closes when the count is back at zero. Players flagged for deletion are
 * deleted by ReleaseFinished once they no longer play, so callers must not keep pointers to them.
 */
#include "media/sound/sound_player.h"

#include <algorithm>

#include "base/routines/global_memory.h"
#include "media/items/media.h"
#include "media/sound/audio_buffer.h"
#include "media/sound/wav_format.h"

// --- CaaSoundPlayer ---

CaaSoundPlayer::~CaaSoundPlayer() {
  CaaSoundDevice::Get().Unregister(this);
}

bool CaaSoundPlayer::Attach(CaaMedia* media, bool deleteWhenFinished) {
  m_media = media;
  m_deleteWhenFinished = deleteWhenFinished;
  CaaSoundDevice::Get().Register(this);
  return true;
}

void CaaSoundPlayer::Detach() {
  CaaSoundDevice::Get().Unregister(this);
}

// --- CaaSoundWAVPlayer ---

CaaSoundWAVPlayer::~CaaSoundWAVPlayer() {
  m_paused = false;
  ReleaseBuffer();
}

// The base call comes first because it sets m_media, which CreateBuffer reads. The player is
// registered even when no buffer can be made; Detach or the destructor takes it off the list
// again.
bool CaaSoundWAVPlayer::Attach(CaaMedia* media, bool deleteWhenFinished) {
  CaaSoundPlayer::Attach(media, deleteWhenFinished);
  m_paused = false;
  return CreateBuffer();
}

void CaaSoundWAVPlayer::Detach() {
  m_paused = false;
  ReleaseBuffer();
  CaaSoundPlayer::Detach();
}

bool CaaSoundWAVPlayer::CreateBuffer() {
  auto* wav = m_media ? dynamic_cast<CaaMFSoundWAV*>(m_media->GetFormat()) : nullptr;
  if (!wav) return false;
  if (!CaaSoundDevice::Get().AddRef()) {
    // AddRef counts the use even when the output does not open, so this path has to give it back
    // as well.
    CaaSoundDevice::Get().Release();
    return false;
  }
  HGLOBAL formatBlock = wav->GetFormatBlock();
  HGLOBAL sampleBlock = wav->GetSampleBlock();
  const auto* format = static_cast<const uint8_t*>(formatBlock ? GlobalLock(formatBlock) : nullptr);
  const auto* samples = static_cast<const uint8_t*>(sampleBlock ? GlobalLock(sampleBlock) : nullptr);
  CaaAudioBuffer* buffer = format && samples
                               ? CaaAudioBuffer::Create(format, wav->GetFormatSize(),
                                                        wav->GetSampleSize())
                               : nullptr;
  bool ok = buffer && buffer->Write(0, samples, wav->GetSampleSize());
  if (formatBlock) GlobalUnlock(formatBlock);
  if (sampleBlock) GlobalUnlock(sampleBlock);
  if (!ok) {
    delete buffer;
    CaaSoundDevice::Get().Release();
    return false;
  }
  buffer->SetVolume(m_volume);
  m_buffer = buffer;
  return true;
}

void CaaSoundWAVPlayer::ReleaseBuffer() {
  if (!m_buffer) return;
  m_buffer->Stop();
  delete m_buffer;
  m_buffer = nullptr;
  CaaSoundDevice::Get().Release();
}

bool CaaSoundWAVPlayer::Play(bool loop) {
  m_paused = false;
  // Stop frees the buffer, so a later Play builds a new one here. After a sound has run to its end
  // the old buffer is still there and is used again.
  if (!m_buffer && !CreateBuffer()) {
    ReleaseBuffer();
    return false;
  }
  if (m_buffer->IsPlaying()) m_buffer->Stop();
  if (!m_buffer->Play(loop)) {
    ReleaseBuffer();
    return false;
  }
  m_looping = loop;
  return true;
}

void CaaSoundWAVPlayer::Stop() {
  m_paused = false;
  ReleaseBuffer();
}

bool CaaSoundWAVPlayer::IsPlaying() {
  return m_buffer && m_buffer->IsPlaying();
}

bool CaaSoundWAVPlayer::Pause(bool pause) {
  if (!m_buffer) return true;
  if (pause) {
    if (m_buffer->IsPlaying()) {
      // Set only when a playing sound is halted, so that resuming does not start one that had
      // already ended or never begun.
      m_paused = true;
      m_buffer->Stop();
    }
    return true;
  }
  if (!m_paused) return true;
  m_paused = false;
  if (!m_buffer->Play(m_looping)) {
    ReleaseBuffer();
    return false;
  }
  return true;
}

bool CaaSoundWAVPlayer::SetAudible(bool on) {
  // Kept in m_volume as well, because CreateBuffer applies it to a buffer made later.
  m_volume = on ? 0 : CaaAudioBuffer::kVolumeSilent;
  if (m_buffer) m_buffer->SetVolume(m_volume);
  return true;
}

// --- CaaSoundDevice ---

CaaSoundDevice& CaaSoundDevice::Get() {
  static CaaSoundDevice device;
  return device;
}

CaaSoundDevice::~CaaSoundDevice() {
  while (!m_players.empty()) delete m_players.back();  // each unregisters itself
  if (m_open) CaaAudioRelease();
  m_open = false;
}

bool CaaSoundDevice::AddRef() {
  ++m_useCount;
  if (!m_open) m_open = CaaAudioAcquire();
  return m_open;
}

void CaaSoundDevice::Release() {
  if (m_useCount > 0) --m_useCount;
  if (m_useCount == 0 && m_open) {
    CaaAudioRelease();
    m_open = false;
  }
}

void CaaSoundDevice::Register(CaaSoundPlayer* player) {
  // Attach may run twice for one player; a second entry would make ReleaseFinished delete it
  // twice.
  if (std::find(m_players.begin(), m_players.end(), player) == m_players.end())
    m_players.push_back(player);
}

void CaaSoundDevice::Unregister(CaaSoundPlayer* player) {
  m_players.erase(std::remove(m_players.begin(), m_players.end(), player), m_players.end());
}

void CaaSoundDevice::ReleaseFinished() {
  // Collected first, since each delete calls Unregister, which erases from m_players and would
  // invalidate a loop over it.
  std::vector<CaaSoundPlayer*> done;
  for (CaaSoundPlayer* p : m_players)
    if (p->GetDeleteWhenFinished() && !p->IsPlaying()) done.push_back(p);
  for (CaaSoundPlayer* p : done) delete p;
}

void CaaSoundDevice::StopAll() {
  std::vector<CaaSoundPlayer*> all = m_players;
  // Stop frees a WAV player's buffer, so IsPlaying turns false and ReleaseFinished then deletes
  // the flagged players; the others stay registered.
  for (CaaSoundPlayer* p : all) p->Stop();
  ReleaseFinished();
}

void CaaSoundDevice::PauseAll(bool pause) {
  for (CaaSoundPlayer* p : m_players) p->Pause(pause);
}

void CaaSoundDevice::SetAllAudible(bool on) {
  for (CaaSoundPlayer* p : m_players) p->SetAudible(on);
}

# RIFF WAVE files and the archive stream forms of embedded sounds (the media library's WAV reader).
korvane_fuzz(wav_reader SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/wav_reader.cpp
  LIBS korvane_media SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/wav_reader)

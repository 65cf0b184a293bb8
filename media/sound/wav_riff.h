#pragma once
// Our own reading and writing of RIFF WAVE files in memory: where the samples lie, the
// wave format record and the title of the information list.
#include <cstdint>
#include <string>
#include <vector>

struct CaaWAVLayout {
  uint32_t dataOffset = 0;            // first sample byte in the file
  uint32_t dataSize = 0;              // bytes of the "data" chunk
  std::vector<uint8_t> formatRecord;  // 16 bytes, cbSize and cbSize further bytes
  std::string title;                  // "INAM" text in the ANSI code page, at most 255 bytes
};

// False when the bytes are not a RIFF WAVE file with a "fmt " chunk of at least 16
// bytes and a "data" chunk that ends inside the file.
bool CaaWAVParse(const uint8_t* bytes, uint32_t size, CaaWAVLayout& out);
// The title alone; false when there is none or the file is not a RIFF WAVE file.
bool CaaWAVParseTitle(const uint8_t* bytes, uint32_t size, std::string& title);

// A RIFF WAVE file from a wave format record and samples, as older documents held them:
// "fmt " (16 bytes for PCM, else cbSize + 18), a "fact" chunk of 0 and the "data" chunk.
// False when the record is shorter than it says.
bool CaaWAVBuild(const uint8_t* format, uint32_t formatSize, const uint8_t* samples,
                 uint32_t sampleSize, std::vector<uint8_t>& out);

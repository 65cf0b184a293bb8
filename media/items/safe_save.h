#pragma once
// Writes a file through a temporary file beside it that is renamed over the target only
// once every byte is written, so a failed save leaves the user's file as it was.
#include <cstdint>
#include <span>

class CxxFileSpec;

struct CaaSavePart {
  const void* bytes;
  uint32_t size;
};

bool CaaSaveFileSafely(const CxxFileSpec& spec, std::span<const CaaSavePart> parts);

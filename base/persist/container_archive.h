#pragma once
// The count of the containers' archive form: 32 bits from schema 122 on, the 16-bit
// count form (0xFFFF escape) in older documents.
#include <cstdint>

class CxxArchive;

inline constexpr uint32_t kArchiveSchemaWideCounts = 122;

void CxxWriteContainerCount(CxxArchive& archive, uint32_t count);
// Fails the archive when the count cannot be right for the bytes that are left
// (every element takes at least a two-byte tag).
uint32_t CxxReadContainerCount(CxxArchive& archive);

#pragma once
// The class version record of a registered class, for archive operations that record
// their own schema.
#include <cstdint>

class CxxArchive;

// Writes or reads the record of the class registered as `name` and answers the schema
// that applies; 0 after Fail when the archive refuses it or no class has that name.
uint32_t CxxSerializeClassVersion(CxxArchive& archive, const char* name);

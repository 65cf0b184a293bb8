#pragma once
// The program's string table: every message id and its text, built from the text files
// beside this header. The application installs it into the program module at start-up.
#include <cstdint>
#include <span>

struct KorvaneStringEntry {
  uint32_t id;
  const char16_t* text;
};

// Every entry, in id order, one text per id.
std::span<const KorvaneStringEntry> KorvaneStringTable();

// Fills the program module's string table, creating the program module when none is set
// (it then becomes the resource module too, unless one is already chosen).
void KorvaneInstallStringTable();

#pragma once
// The texts of the interface layer's message ids, for the application's string table.
#include <cstdint>
#include <span>

struct CqtaMessageText {
  uint32_t id;
  const char16_t* text;
};

std::span<const CqtaMessageText> CqtaInterfaceMessages();

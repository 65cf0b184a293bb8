#pragma once
// The four creation tables (inputs on two pages, outputs, instruction kinds, gates) with
// their page flags, and the small lookups over catalogue codes the dialogs share.
#include <cstdint>
#include <span>

#include "base/text/tstring.h"

struct CcdCreationRow {
  int32_t code;  // catalogue code or sentence kind; 0 is the paging entry
  uint32_t stringId;
};

// Table kinds.
enum : int32_t { kCreateInputs = 0, kCreateOutputs = 1, kCreateInstructions = 2, kCreateGates = 3 };

// Ids of the paging entry's two texts.
inline constexpr uint32_t kChoiceMoreId = 59450;
inline constexpr uint32_t kChoiceBackId = 59451;

// The rows of a kind; for kind 0 the page the flag selects. Other kinds read as kind 0.
std::span<const CcdCreationRow> FlowChoiceRows(int32_t kind);
int32_t FlowChoiceCount(const void* object, int32_t flag, int32_t kind);
int32_t FlowChoiceCode(const void* object, int32_t flag, int32_t kind, int32_t n);
const CxxTString& FlowChoiceText(const void* object, int32_t flag, int32_t kind, int32_t n,
                                 CxxTString& text);
// The second line of a string-table entry, or the whole entry when it has one line.
CxxTString FlowMenuTextOf(uint32_t stringId);
int32_t FlowMenuTableSize(const void* object, int32_t flag);
bool FlowGetChoice(int32_t kind);
bool FlowMenuSetChoice(bool value, int32_t kind);
bool FlowIsKnownKey(int32_t code);
bool FlowIsCatalogueCode(int32_t code);
// String ids of the default start and end texts of a module variant.
uint32_t FlowDefaultStartText(int32_t variant);
uint32_t FlowDefaultEndText(int32_t variant);

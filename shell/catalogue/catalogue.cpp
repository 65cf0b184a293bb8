#include "shell/catalogue/catalogue.h"

namespace {

// Modules are type 11, kind 2; the variant says which instruction they start with.
#define MODULE(code, variant) \
  { code, 11, 2, variant }
#define OBJECT(code, type, kind) \
  { code, type, kind, 0 }

constexpr CsoCatalogueRow kRows[] = {
    MODULE(1, 1),        MODULE(2, 2),         MODULE(3, 3),        MODULE(4, 4),
    MODULE(5, 5),        MODULE(6, 7),         MODULE(7, 9),        MODULE(8, 10),
    MODULE(9, 8),        MODULE(10, 6),        MODULE(11, 11),      MODULE(12, 12),
    OBJECT(14, 1, 3),    OBJECT(15, 1, 4),     OBJECT(16, 1, 24),   OBJECT(17, 1, 6),
    OBJECT(18, 1, 25),   OBJECT(19, 1, 23),    OBJECT(20, 1, 5),    OBJECT(22, 2, 18),
    OBJECT(23, 2, 19),   OBJECT(24, 2, 20),    OBJECT(25, 2, 21),   OBJECT(26, 2, 22),
    OBJECT(27, 3, 7),    OBJECT(28, 3, 8),     OBJECT(29, 3, 26),   OBJECT(30, 3, 9),
    OBJECT(31, 3, 10),   OBJECT(32, 4, 11),    OBJECT('+', 4, 39),  OBJECT(',', 4, 40),
    OBJECT('!', 17, 41), OBJECT('"', 14, 27),  OBJECT('*', 6, 12),  OBJECT('%', 7, 13),
    OBJECT('&', 8, 14),  OBJECT('\'', 13, 15), OBJECT('(', 9, 16),  OBJECT(')', 10, 17),
    OBJECT(21, 1, 38),   OBJECT('#', 15, 36),  OBJECT('$', 16, 37), MODULE(13, 13),
    OBJECT('-', 18, 43), OBJECT('5', 18, 50),  OBJECT('.', 18, 43), OBJECT('/', 18, 44),
    OBJECT('0', 18, 45), OBJECT('1', 18, 46),  OBJECT('2', 18, 47), OBJECT('3', 18, 48),
    OBJECT('4', 18, 49), OBJECT('6', 1, 51),   OBJECT('7', 1, 52),  OBJECT('8', 1, 53),
    OBJECT('9', 1, 54),  OBJECT(':', 3, 55),   OBJECT(';', 3, 56),  OBJECT('<', 3, 57),
    OBJECT('=', 3, 58),  OBJECT('>', 19, 59),  OBJECT('?', 3, 60),  MODULE('@', 14),
    OBJECT('A', 20, 61), OBJECT('B', 21, 62),  OBJECT('C', 1, 63),  OBJECT('D', 2, 64),
    OBJECT('E', 23, 65), OBJECT('F', 23, 66),  OBJECT('G', 25, 67), OBJECT('H', 1, 68),
    OBJECT('I', 1, 69),  OBJECT('J', 3, 70),   OBJECT('K', 2, 71),  OBJECT('L', 30, 72),
    OBJECT('M', 4, 73),  MODULE('N', 15),      OBJECT('O', 31, 74), OBJECT('P', 32, 76),
    OBJECT('Q', 33, 78), OBJECT('R', 34, 79),  OBJECT('S', 2, 90),  OBJECT('T', 36, 91),
    OBJECT('U', 37, 92), OBJECT('V', 2, 93),
};

#undef MODULE
#undef OBJECT

static_assert(std::size(kRows) == 86);

template <class Match>
const CsoCatalogueRow* FirstRow(Match match) {
  for (const auto& row : kRows)
    if (match(row)) return &row;
  return nullptr;
}

}  // namespace

std::span<const CsoCatalogueRow> CsoCatalogue::Rows() {
  return kRows;
}

const CsoCatalogueRow* CsoCatalogue::Find(int32_t code) {
  if (code == 0) return nullptr;
  return FirstRow([code](const CsoCatalogueRow& r) { return r.code == code; });
}

int32_t CsoCatalogue::TypeOf(int32_t code) {
  const CsoCatalogueRow* row = Find(code);
  return row ? row->objectType : 0;
}

int32_t CsoCatalogue::CodeOfType(int32_t objectType) {
  const CsoCatalogueRow* row =
      FirstRow([objectType](const CsoCatalogueRow& r) { return r.objectType == objectType; });
  return row ? row->code : 0;
}

int32_t CsoCatalogue::CodeOfKind(int32_t kind) {
  const CsoCatalogueRow* row =
      FirstRow([kind](const CsoCatalogueRow& r) { return r.kind == kind; });
  return row ? row->code : 0;
}

int32_t CsoCatalogue::KindOf(int32_t code) {
  const CsoCatalogueRow* row = Find(code);
  return row ? row->kind : 0;
}

int32_t CsoCatalogue::VariantOf(int32_t code) {
  const CsoCatalogueRow* row = Find(code);
  return row ? row->variant : 0;
}

int32_t CsoCatalogue::CodeOfVariant(int32_t variant) {
  const CsoCatalogueRow* row =
      FirstRow([variant](const CsoCatalogueRow& r) { return r.variant == variant; });
  return row ? row->code : 0;
}

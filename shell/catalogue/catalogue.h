#pragma once
// The catalogue: what each creation character (of the creation bars, the Create menu and
// composite building) makes: an object type, a device kind and a module variant.
#include <cstdint>
#include <span>

struct CsoCatalogueRow {
  int32_t code;
  int32_t objectType;
  int32_t kind;
  int32_t variant;
};

class CsoCatalogue {
 public:
  // The 86 rows in lookup order (the ending zero row is not part of the span).
  static std::span<const CsoCatalogueRow> Rows();
  // First matching row wins; a missing key answers 0 (null for Find).
  static const CsoCatalogueRow* Find(int32_t code);
  static int32_t TypeOf(int32_t code);
  static int32_t CodeOfType(int32_t objectType);
  static int32_t CodeOfKind(int32_t kind);
  static int32_t KindOf(int32_t code);
  static int32_t VariantOf(int32_t code);
  static int32_t CodeOfVariant(int32_t variant);
};

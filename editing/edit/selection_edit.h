#pragma once
// Editing the selection of a content view: deleting it with the objects linked to it,
// and linking or unlinking the selected pairs.
#include <cstdint>

class CcdView;
class CscSystem;

// Update hints around a deletion.
inline constexpr int32_t kHintDeleteBegin = 25;
inline constexpr int32_t kHintDeleteEnd = 26;
inline constexpr int32_t kCauseDelete = 145;
inline constexpr int32_t kCauseLink = 146;
inline constexpr int32_t kCauseUnlink = 147;

// Deletes the selection and the objects linked to it, except linked objects that a module
// outside the selection still uses; one undo step (145) unless `record` is false. False
// when nothing was selected.
bool CcdDeleteSelection(CscSystem& system, CcdView& view, bool record = true);

// Links (or unlinks) every ordered pair of selected objects, an object with itself too.
// Test mode answers whether some pair would; apply mode whether some pair was found.
// Nothing outside Design mode or in the Connections view.
bool CcdLinkSelectedPairs(CscSystem& system, CcdView& view, bool apply, bool link);

#pragma once
// File-dialog filter lists: pairs of a description and a pattern ("Pictures|*.png|All
// Files (*.*)|*.*||"), separated by "|" or by the platform's zero characters, ended by an
// empty entry or the text's end. These routines keep a save name's extension in step with
// the chosen file type, and turn a list into the wildcard the toolkit's file dialog takes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct XcFilterEntry {
  std::u16string_view description;
  std::u16string_view pattern;
};

// The entries of a list, up to the first empty description.
std::vector<XcFilterEntry> XcFilterEntries(std::u16string_view filter);

// The pattern of entry `n` after its leading blanks, from character `offset` on (1: the
// extension with its point, 2: without it); none when the entry does not exist or its
// pattern does not start with "*.".
std::optional<std::u16string_view> XcFilterPattern(std::u16string_view filter, int n, int offset);
// The index of the first entry whose pattern after its "*" is `ext` (with its point, in
// any case); -1 when none, or as soon as an entry's pattern does not start with "*.".
int XcFilterIndexOfExt(std::u16string_view filter, std::u16string_view ext);
int XcFilterIndexOfPath(std::u16string_view path, std::u16string_view filter);
// The extension with its point of entry `n`; empty when it has none.
std::u16string XcFilterExtCopy(std::u16string_view filter, int n);
// The path's extension, with its point; empty when its name has none.
std::u16string_view XcPathExt(std::u16string_view path);
// With entry `n` a pattern "*.ext" other than "*.*", the path takes that extension in place
// of its own.
void XcReplaceExtByFilter(std::u16string& path, std::u16string_view filter, int n);
// A path without an extension takes that of entry `n`, or of the first entry when `n` has
// no usable pattern; false when the path has one already or neither entry is usable.
bool XcAddDefaultExt(std::u16string_view filter, std::u16string& path, int n);

// What a save dialog's OK does with the name and the selected type (-1: none): the default
// extension added, then the entry of the name's extension found. False when there is no
// such entry (the dialog stays open); `index` is that entry otherwise.
bool XcCheckSaveName(std::u16string_view filter, std::u16string& name, int& index);

// The toolkit's wildcard ("desc|pattern|desc|pattern"): patterns without blanks round them,
// ";" between several, and "*.*" as "*", which matches every name (GTK matches "*.*" only
// against names with a point).
std::u16string XcFilterToWildcard(std::u16string_view filter);

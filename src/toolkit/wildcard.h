// File masks with their DOS meaning, as the file list's Pattern uses them.
#pragma once

#include <string_view>

namespace tk {

// True when name matches mask, without regard to case: "*" matches any run
// of characters, "?" exactly one (a UTF-8 character counts as one), anything
// else itself. As on DOS, a mask ending in ".*" also matches a name without
// that dot ("*.*" matches every name, "PLAN.*" matches PLAN), and a mask
// ending in a lone "." matches names that have no dot ("*." lists the names
// without an extension). A mask that cannot be used (empty, or holding "/"
// or a NUL byte) matches nothing.
bool MaskMatches(std::string_view mask, std::string_view name);

}  // namespace tk

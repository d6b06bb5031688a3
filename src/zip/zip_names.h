// Names for a zip's entries that unpack where they are meant to on every
// system: a name from a folder on one disk may be a separator, a device, a
// stream or the same file on another. Each part of a name ("/" between
// folders) is rewritten where it is unsafe anywhere:
//   - a "\", ":", one of < > " | ? *, or a control character becomes "_";
//   - a leading "/" goes, and a part ".", ".." or empty ("//") becomes "_";
//   - a Windows device name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9,
//     in any case, with or without an extension) gets a leading "_";
//   - trailing dots and spaces, which Windows drops, become "_".
// Then names that one case-blind disk takes for one file or folder are told
// apart: the later one's part gets " (2)", " (3)" ... ("level1 (2)/").
#pragma once

#include <string>
#include <vector>

// The names in the same order, each as safe as above; a safe name stays as it is.
std::vector<std::string> safeEntryNames(const std::vector<std::string>& names);

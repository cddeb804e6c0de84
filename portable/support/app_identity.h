#pragma once
// The program's name as its windows and message boxes give it.

namespace qb::portable {

// The application title: the caption of every message box the program shows itself.
inline constexpr const char* kApplicationTitle = "Quillborne";

}  // namespace qb::portable

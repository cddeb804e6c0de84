#pragma once
// Texts of the portable edition's windows that appear in more than one place.

namespace qb::portable {

// The application title: the caption of every message box the program shows itself.
inline constexpr const char* kApplicationTitle = "Quillborne";

}  // namespace qb::portable

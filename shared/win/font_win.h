#pragma once
// Fonts for the windows of both editions.
#include <windows.h>

#include "shared/win/handles_win.h"

namespace qb::win {

// A font by face and character height in pixels (the height without internal leading).
GdiObject MakeFont(const char* face, int characterHeight, bool bold = false,
                   bool underline = false);
inline HFONT FontOf(const GdiObject& font) { return static_cast<HFONT>(font.get()); }

}  // namespace qb::win

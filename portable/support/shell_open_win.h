#pragma once
#include <string>

namespace qb::portable {

// The shell's "open" on the file or address, no owner window, in a normal window: a page opens
// in the default browser. The result is not examined; a missing association gives no message.
void OpenLink(const std::wstring& target);

}  // namespace qb::portable

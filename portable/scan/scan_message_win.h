#pragma once
// The message box of a scan: its page delivery (an empty result, the offline copy) and its
// device report (a property read that failed).
#include <string>

namespace qb::portable {

// A message box with the text, one OK button and the application title "Quillborne", owned by
// the wait window while it is shown, else by the active window.
void ShowScanMessage(const std::wstring& text);

}  // namespace qb::portable

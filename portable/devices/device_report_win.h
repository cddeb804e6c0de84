#pragma once
// The device report of this computer, and the message box of its property reads.
#include <string>

#include "portable/support/scan_progress.h"

namespace qbp {

// A message box with the text, one OK button and the application title "Quillborne", owned by
// the wait window while it is shown, else by the active window.
void ShowDeviceMessageBox(const std::wstring& text);

// GetDriverReport over this computer's devices, with ShowDeviceMessageBox for failed reads.
std::wstring GetDriverReport(ScanProgress& progress);

}  // namespace qbp

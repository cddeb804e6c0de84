#pragma once
// The device report of this computer.
#include <string>

#include "portable/support/scan_progress.h"

namespace qbp {

// GetDriverReport over this computer's devices, with ShowScanMessage for failed reads.
std::wstring GetDriverReport(ScanProgress& progress);

}  // namespace qbp

#pragma once
// The device report of this computer.
#include <string>

#include "portable/support/scan_progress.h"

namespace qb::portable {

// GetDriverReport over this computer's devices, with ShowScanMessage for failed reads.
std::wstring GetDriverReport(ScanProgress& progress);

}  // namespace qb::portable

#pragma once
// The computer information block of this computer, through WMI monikers.
#include <string>

#include "portable/support/scan_progress.h"

namespace qb::portable {

// GetComputerInfo over WMI on this computer, with the system fall-backs.
std::wstring GetComputerInfo(ScanProgress& progress);
// GetComputerModel over root\WMI on this computer.
std::wstring GetComputerModel();
// GetComputerModelV2 over root\CIMV2 on this computer.
std::wstring GetComputerModelV2();

}  // namespace qb::portable

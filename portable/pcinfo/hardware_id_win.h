#pragma once
// The hardware serial of this computer.
#include <string>

#include "portable/support/scan_progress.h"

namespace qb::portable {

// A MAC text, a disk serial or "123456"; never empty. Logs its start and end.
std::wstring GetHWSerial(ScanProgress& progress);

}  // namespace qb::portable

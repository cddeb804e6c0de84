#pragma once
#include <string>

#include "portable/support/scan_progress.h"

namespace qb::portable {

// The process list of the running system (see process_list.h), traced into the progress.
std::wstring GetProcessList(ScanProgress& progress);

}  // namespace qb::portable

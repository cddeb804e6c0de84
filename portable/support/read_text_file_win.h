#pragma once
// ReadTextFile of module file: a whole text file, as the setup-log capture reads it.
#include <string>

#include "portable/support/scan_progress.h"

namespace qb::portable {

// The whole file converted once from the ANSI code page; "" when the file does not exist
// or cannot be opened or read. A file another program holds open for writing is still
// read. Shows the hourglass while it reads and lets the scan's pending window messages run
// first (the progress's DoEvents).
std::wstring ReadTextFile(const std::wstring& path, ScanProgress& progress);

}  // namespace qb::portable

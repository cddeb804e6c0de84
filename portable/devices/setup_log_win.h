#pragma once
// The setup-log capture over this computer's files and environment.
#include <string>

namespace qb::portable {

// GetSetupApiLog (setup_log.h) with the system's environment, files and ReadTextFile.
std::wstring GetSetupApiLog();

}  // namespace qb::portable

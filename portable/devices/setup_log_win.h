#pragma once
// The setup-log capture over this computer's files and environment.
#include <string>

namespace qbp {

// GetSetupApiLog (setup_log.h) with the system's environment, files and ReadTextFile.
std::wstring GetSetupApiLog();

}  // namespace qbp

#pragma once
// Where the submission page is written.
#include <string>

namespace qb::portable {

// %TEMP% + "\quillborne\" (ending with "\"), created when missing; creation errors ignored.
std::wstring GetOutputFolder();

// GetOutputFolder(): the folder of "driver.html".
std::wstring GetTempDir();

}  // namespace qb::portable

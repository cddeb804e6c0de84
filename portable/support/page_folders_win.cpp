#include "portable/support/page_folders_win.h"

#include <windows.h>

#include "shared/win/ansi_win.h"
#include "shared/win/environment_win.h"

namespace qb::portable {

std::wstring GetOutputFolder() {
  const std::string folder = qb::win::EnvironmentValue("TEMP") + "\\quillborne\\";
  ::CreateDirectoryA(folder.c_str(), nullptr);  // fails harmlessly when it already exists
  return qb::win::FromAnsi(folder);
}

std::wstring GetTempDir() { return GetOutputFolder(); }

}  // namespace qb::portable

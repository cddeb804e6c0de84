#include "portable/processes/process_list_win.h"

#include "portable/processes/process_list.h"
#include "portable/processes/process_source_win.h"

namespace qb::portable {

std::wstring GetProcessList(ScanProgress& progress) {
  SystemProcesses processes;
  SystemProgramFiles files(progress);
  return GetProcessList(processes, files, progress);
}

}  // namespace qb::portable

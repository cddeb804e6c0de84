#include "main/support/text_file_win.h"

#include "shared/win/whole_file_win.h"

namespace qb::main {

void SaveTextFile(const std::string& path, const std::string& text) {
  qb::win::WriteFileWhole(path, text);
}

}  // namespace qb::main

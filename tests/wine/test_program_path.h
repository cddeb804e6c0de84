#pragma once
// Where the running test program lies: the build folder, which also holds the programs.
#include <windows.h>

#include <string>

namespace qb::test {

inline std::string SelfPath() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, sizeof path);
  return path;
}

// The build folder, ending in "\".
inline std::string BuildFolder() {
  const std::string self = SelfPath();
  return self.substr(0, self.find_last_of("\\/") + 1);
}

}  // namespace qb::test

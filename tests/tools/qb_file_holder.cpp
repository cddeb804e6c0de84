// Holds files open for the end-to-end tests, the way another program that shares nothing would:
//   qb_file_holder hold <stop-file> [path...]
//       opens each path for reading with no sharing at all, prints "holding <own pid>", and
//       keeps them open until <stop-file> exists (at most ten minutes); with no path it only
//       runs, which makes a copy of it a running program the test controls
//   qb_file_holder try <path>
//       opens the path for reading, sharing reads and writes, and prints "open" or the
//       system's error code: what any reader meets while the file is held
// Exit code 0 on success, 1 with an error text on failure.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shared/win/handles_win.h"

namespace {

constexpr DWORD kPollMs = 50;
constexpr DWORD kLongestHoldMs = 10 * 60 * 1000;  // never outlives a forgotten test

bool Exists(const char* path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

int Hold(const char* stopFile, int count, char** paths) {
  std::vector<qb::win::FileHandle> held;
  for (int i = 0; i < count; ++i) {
    qb::win::FileHandle file(::CreateFileA(paths[i], GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      std::fprintf(stderr, "qb_file_holder: cannot hold %s: error %lu\n", paths[i],
                   ::GetLastError());
      return 1;
    }
    held.push_back(std::move(file));
  }
  std::printf("holding %lu\n", ::GetCurrentProcessId());
  std::fflush(stdout);
  for (DWORD waited = 0; waited < kLongestHoldMs && !Exists(stopFile); waited += kPollMs)
    ::Sleep(kPollMs);
  return 0;
}

int Try(const char* path) {
  qb::win::FileHandle file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file)
    std::printf("open\n");
  else
    std::printf("%lu\n", ::GetLastError());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "hold" && argc >= 3) return Hold(argv[2], argc - 3, argv + 3);
  if (command == "try" && argc == 3) return Try(argv[2]);
  std::fputs(
      "usage: qb_file_holder hold <stop-file> [path...]\n"
      "       qb_file_holder try <path>\n",
      stderr);
  return 1;
}

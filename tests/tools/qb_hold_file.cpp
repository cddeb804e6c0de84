// Holds a file open with no sharing, as another program that has it in use would, so that the
// end-to-end tests can meet a locked file:
//   qb_hold_file <path> <seconds>
// Opens the existing file for reading and writing, prints "held" and keeps it for the given
// seconds (or until it is ended). Exit code 1 when the file cannot be opened, 2 on usage.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "shared/win/handles_win.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qb_hold_file <path> <seconds>\n");
    return 2;
  }
  qb::win::FileHandle file(::CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    std::fprintf(stderr, "cannot open %s: error %lu\n", argv[1], ::GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  ::Sleep(static_cast<DWORD>(std::atoi(argv[2])) * 1000u);
  return 0;
}

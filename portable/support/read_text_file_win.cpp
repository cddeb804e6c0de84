#include "portable/support/read_text_file_win.h"

#include <windows.h>

#include <algorithm>
#include <new>

#include "portable/support/path_exists_win.h"
#include "shared/win/ansi_win.h"
#include "shared/win/handles_win.h"

namespace qb::portable {
namespace {

// The hourglass until the scope ends, then the default arrow again.
class HourglassCursor {
 public:
  HourglassCursor() { ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT)); }
  ~HourglassCursor() { ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW)); }
  HourglassCursor(const HourglassCursor&) = delete;
  HourglassCursor& operator=(const HourglassCursor&) = delete;
};

// As many bytes as the file is long, or fewer when it shrinks meanwhile; "" on a failure.
std::string ReadAllBytes(HANDLE file) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file, &size) || size.QuadPart < 0 ||
      static_cast<unsigned long long>(size.QuadPart) > std::string().max_size())
    return {};
  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    DWORD got = 0;
    if (!::ReadFile(file, bytes.data() + done, wanted, &got, nullptr)) return {};
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace

std::wstring ReadTextFile(const std::wstring& path, ScanProgress& progress) {
  if (!PathExists(path)) return {};
  try {
    // Shared for reading, writing and deletion: the system keeps its setup logs open.
    qb::win::FileHandle file(::CreateFileA(qb::win::ToAnsi(path).c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const HourglassCursor hourglass;
    progress.DoEvents();
    if (!file) return {};
    return qb::win::FromAnsi(ReadAllBytes(file.get()));
  } catch (const std::bad_alloc&) {
    return {};  // a file too large to hold
  }
}

}  // namespace qb::portable

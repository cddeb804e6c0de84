#include "portable/support/ini_file_win.h"

#include <windows.h>

#include <algorithm>
#include <new>

#include "portable/support/vb_error.h"
#include "shared/win/ansi_win.h"
#include "shared/win/system_error_win.h"

namespace qb::portable {
namespace {

constexpr DWORD kValueBufferSize = 12287;

// The value, or false when the profile function returned no characters.
bool ReadProfileValue(const std::wstring& section, const std::wstring& key,
                      const std::wstring& file, std::wstring& value) {
  std::string buffer(kValueBufferSize, '\0');
  const DWORD length =
      ::GetPrivateProfileStringA(qb::win::ToAnsi(section).c_str(), qb::win::ToAnsi(key).c_str(), "",
                                 buffer.data(), kValueBufferSize, qb::win::ToAnsi(file).c_str());
  if (length == 0) return false;
  value =
      qb::win::FromAnsi(std::string_view(buffer.data(), std::min(length, kValueBufferSize - 1)));
  return true;
}

}  // namespace

void clsIniFile::GetKeyValue(const std::wstring& strSection, const std::wstring& strKey,
                             std::wstring& strKeyValue) const {
  try {
    std::wstring value;
    if (ReadProfileValue(strSection, strKey, file_name_, value)) strKeyValue = std::move(value);
  } catch (const std::bad_alloc&) {
    throw VbError(kErrOutOfMemory, L"clsIniFile - GetKeyValue", L"Out of memory");
  }
}

void clsIniFile::WriteKeyValue(const std::wstring& sSection, const std::wstring& sKey,
                               const std::wstring& sKeyValue) const {
  if (::WritePrivateProfileStringA(qb::win::ToAnsi(sSection).c_str(), qb::win::ToAnsi(sKey).c_str(),
                                   qb::win::ToAnsi(sKeyValue).c_str(),
                                   qb::win::ToAnsi(file_name_).c_str()))
    return;
  const DWORD code = ::GetLastError();
  throw VbError(static_cast<long>(code), L"clsIniFile - WriteKeyValue",
                file_name_ + L": " + qb::win::FromAnsi(qb::win::SystemMessage(code)));
}

}  // namespace qb::portable

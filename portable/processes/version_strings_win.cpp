#include "portable/processes/version_strings_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>

#include "portable/processes/version_strings.h"
#include "shared/win/ansi_win.h"
#include "shared/win/version_resource_win.h"

namespace qb::portable {
namespace {

// The value's bytes up to its first zero, never past the reported length or the buffer.
std::string QueryText(std::vector<char>& data, const std::wstring& subBlock) {
  void* value = nullptr;
  UINT length = 0;
  if (!::VerQueryValueA(data.data(), qb::win::ToAnsi(subBlock).c_str(), &value, &length) || !value)
    return std::string();
  const char* text = static_cast<const char*>(value);
  const char* end = data.data() + data.size();
  const std::size_t limit =
      text >= data.data() && text < end
          ? std::min<std::size_t>(length, static_cast<std::size_t>(end - text))
          : length;
  return std::string(text, strnlen(text, limit));
}

}  // namespace

void VersionInfo::SetFileName(const std::wstring& fileName) {
  file_name_ = fileName;
  data_.clear();
  key_.clear();
  progress_.AppendTrace(L"START GETLANGE INFO:" + fileName);
  if (fileName.empty()) return;
  progress_.AppendTrace(L"GETLANGE INFO");
  Load();
}

void VersionInfo::Load() {
  try {
    data_ = qb::win::ReadVersionResource(qb::win::ToAnsi(file_name_));
    if (data_.empty()) return;
    void* value = nullptr;
    UINT length = 0;
    std::uint32_t translation = 0;
    if (!::VerQueryValueA(data_.data(), "\\VarFileInfo\\Translation", &value, &length) || !value ||
        length < sizeof translation)
      return;
    std::memcpy(&translation, value, sizeof translation);
    key_ = TranslationKey(translation);
  } catch (const std::exception&) {  // no memory for the resource: nothing is loaded
    data_.clear();
    key_.clear();
  }
}

std::wstring VersionInfo::StringValue(const std::wstring& name) const {
  // Without a translation key there is no string table to look in.
  if (data_.empty() || key_.empty()) return std::wstring();
  try {
    return qb::win::FromAnsi(QueryText(data_, StringFileInfoPath(key_, name)));
  } catch (const std::exception&) {
    return std::wstring();
  }
}

std::wstring GetFileVersionText(const std::wstring& path, ScanProgress& progress) {
  VersionInfo info(progress);
  info.SetFileName(path);
  return JoinVersionText(info.CompanyName(), info.ProductName(), info.ProductVersion(),
                         info.FileVersion());
}

}  // namespace qb::portable

#pragma once
// VersionInfo: the string values of a file's version resource; GetFileVersionText
// (modFileVersion) joins the four the process list uses.
#include <string>
#include <vector>

#include "portable/support/scan_progress.h"

namespace qb::portable {

class VersionInfo {
 public:
  // Trace lines go to the progress's trace box.
  explicit VersionInfo(ScanProgress& progress) : progress_(progress) {}

  // Loads the file's version resource and its first translation key, tracing
  // "START GETLANGE INFO:<file name>" and, for a non-empty name, "GETLANGE INFO".
  void SetFileName(const std::wstring& fileName);
  const std::wstring& FileName() const { return file_name_; }
  // Eight hexadecimal digits, or empty while no translation has been read.
  const std::wstring& Key() const { return key_; }

  // The string value up to its first zero character; empty when the file has no resource, the
  // value is missing or anything fails.
  std::wstring CompanyName() const { return StringValue(L"CompanyName"); }
  std::wstring ProductName() const { return StringValue(L"ProductName"); }
  std::wstring ProductVersion() const { return StringValue(L"ProductVersion"); }
  std::wstring FileVersion() const { return StringValue(L"FileVersion"); }

 private:
  void Load();
  std::wstring StringValue(const std::wstring& name) const;

  ScanProgress& progress_;
  std::wstring file_name_;
  // VerQueryValueA writes the ANSI forms of the values into the resource buffer it reads.
  mutable std::vector<char> data_;
  std::wstring key_;
};

// CompanyName "==" ProductName "==" ProductVersion "==" FileVersion of the file; "======" for a
// file without a version resource.
std::wstring GetFileVersionText(const std::wstring& path, ScanProgress& progress);

}  // namespace qb::portable

#pragma once
// The texts of VersionInfo and GetFileVersionText that need no system call.
#include <cstdint>
#include <string>

namespace qb::portable {

// The translation key of a version resource's first translation entry (language in the low
// 16 bits, code page in the high 16 bits): eight upper-case hexadecimal digits, language
// first. A resource that names language 0 and code page 0 is read under "040904E4".
std::wstring TranslationKey(std::uint32_t translation);

// "\StringFileInfo\" + key + "\" + name: where a string value of that translation lives.
std::wstring StringFileInfoPath(const std::wstring& key, const std::wstring& name);

// CompanyName "==" ProductName "==" ProductVersion "==" FileVersion.
std::wstring JoinVersionText(const std::wstring& companyName, const std::wstring& productName,
                             const std::wstring& productVersion, const std::wstring& fileVersion);

}  // namespace qb::portable

#include "portable/support/settings_win.h"

#include <windows.h>

#include "portable/support/ini_file_win.h"
#include "portable/support/log_entry.h"
#include "portable/support/vb_error.h"
#include "shared/win/ansi_win.h"
#include "shared/win/environment_win.h"
#include "shared/win/handles_win.h"
#include "shared/win/message_box_win.h"
#include "shared/win/system_error_win.h"
#include "shared/win/whole_file_win.h"

namespace qb::portable {
namespace {

const wchar_t kWriteSource[] = L"file - WriteTextFile";

// The settings read's error box: "number, description", Abort/Retry/Ignore; true for Retry.
bool UserWantsRetry(const VbError& error) {
  const std::string text = std::to_string(error.number) + ", " + qb::win::ToAnsi(error.description);
  return qb::win::ShowMessageBox(nullptr, text, "ProjectINI, Sub GetKeyValue",
                                 MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION) == IDRETRY;
}

[[noreturn]] void RaiseWriteError(const std::wstring& path, DWORD code) {
  throw VbError(static_cast<long>(code), kWriteSource,
                path + L": " + qb::win::FromAnsi(qb::win::SystemMessage(code)));
}

// ERROR_SUCCESS, or why not every byte was written. A short write reported as success sets no
// last error; the one left there (OPEN_ALWAYS: ERROR_ALREADY_EXISTS) is not its reason.
DWORD WriteAll(HANDLE file, const std::string& bytes) {
  DWORD written = 0;
  if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
    return ::GetLastError();
  return written == bytes.size() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

// Opens the file for writing, created when missing; `existed` tells whether it was there.
// Null, with the system's reason in `error`, when it cannot be opened.
qb::win::FileHandle TryOpenForAppend(const std::wstring& path, bool& existed, DWORD& error) {
  qb::win::FileHandle file(::CreateFileA(qb::win::ToAnsi(path).c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
  error = ::GetLastError();
  existed = file && error == ERROR_ALREADY_EXISTS;
  return file;
}

qb::win::FileHandle OpenForAppend(const std::wstring& path, bool& existed) {
  DWORD error = 0;
  qb::win::FileHandle file = TryOpenForAppend(path, existed, error);
  if (!file) RaiseWriteError(path, error);
  return file;
}

std::wstring AppDataFolderPath() {
  return qb::win::FromAnsi(qb::win::EnvironmentValue("appdata") + "\\quillborne\\");
}

// The log in the application-data folder, opened for an entry. The folder is made only when
// the log cannot be opened for want of it, not before every entry.
qb::win::FileHandle OpenLog(const std::wstring& path, bool& existed) {
  DWORD error = 0;
  qb::win::FileHandle file = TryOpenForAppend(path, existed, error);
  if (file) return file;
  if (error != ERROR_PATH_NOT_FOUND) RaiseWriteError(path, error);
  GetAppDataFolder();
  return OpenForAppend(path, existed);
}

// Writes the bytes at the end of the open file; a partial write is cut off again, so the file
// holds what it held before.
void AppendTo(HANDLE file, const std::wstring& path, const std::string& bytes) {
  LARGE_INTEGER end{};
  const LARGE_INTEGER zero{};
  if (!::SetFilePointerEx(file, zero, &end, FILE_END)) RaiseWriteError(path, ::GetLastError());
  const DWORD code = WriteAll(file, bytes);
  if (code == ERROR_SUCCESS) return;
  if (::SetFilePointerEx(file, end, nullptr, FILE_BEGIN)) ::SetEndOfFile(file);
  RaiseWriteError(path, code);
}

void AppendBytes(const std::wstring& path, const std::string& bytes) {
  bool existed = false;
  const qb::win::FileHandle file = OpenForAppend(path, existed);
  AppendTo(file.get(), path, bytes);
}

// Replaces the file whole or not at all; an existing file is never left half written.
void ReplaceWithBytes(const std::wstring& path, const std::string& bytes) {
  try {
    qb::win::WriteFileWhole(qb::win::ToAnsi(path), bytes);
  } catch (const qb::win::SystemError& error) {
    RaiseWriteError(path, error.Code());
  }
}

std::wstring SettingsFile() { return GetAppDataFolder() + L"\\info.txt"; }

std::wstring LocaleText(bool date, const SYSTEMTIME& time) {
  char buffer[256] = {};
  const int length =
      date ? ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, buffer,
                              sizeof buffer)
           : ::GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, nullptr, buffer, sizeof buffer);
  return length > 0 ? qb::win::FromAnsi(std::string(buffer, length - 1)) : std::wstring();
}

}  // namespace

std::wstring GetAppDataFolder() {
  const std::wstring folder = AppDataFolderPath();
  ::CreateDirectoryA(qb::win::ToAnsi(folder).c_str(), nullptr);  // fails harmlessly when there
  return folder;
}

std::wstring GeneralDateNow() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return GeneralDateText(LocaleText(true, now), LocaleText(false, now));
}

void WriteTextFile(const std::wstring& path, const std::wstring& text, bool append) {
  const std::string bytes = qb::win::ToAnsi(text + L"\r\n");
  if (append)
    AppendBytes(path, bytes);
  else
    ReplaceWithBytes(path, bytes);
}

void WriteLog(const std::wstring& message) {
  const std::wstring path = AppDataFolderPath() + L"log.txt";
  const std::string bytes = qb::win::ToAnsi(LogEntryText(GeneralDateNow(), message) + L"\r\n");
  // One opening of the log tells whether it was there and how large it is: a scan writes a
  // few entries a device, and each opening of a file is a round trip under Wine.
  bool existed = false;
  qb::win::FileHandle file = OpenLog(path, existed);
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size)) RaiseWriteError(path, ::GetLastError());
  if (!LogRestarts(existed, static_cast<std::uint64_t>(size.QuadPart))) {
    AppendTo(file.get(), path, bytes);
    return;
  }
  file.reset();
  ReplaceWithBytes(path, bytes);
}

std::wstring ReadSetting(const std::wstring& key) {
  clsIniFile ini;
  ini.FileName(SettingsFile());
  std::wstring value;
  for (;;) {
    try {
      ini.GetKeyValue(L"Settings", key, value);
      return value;
    } catch (const VbError& error) {  // out of memory: the user may try again
      if (!UserWantsRetry(error)) return value;
    }
  }
}

void WriteSetting(const std::wstring& key, const std::wstring& value) {
  clsIniFile ini;
  ini.FileName(SettingsFile());
  ini.WriteKeyValue(L"Settings", key, value);
}

}  // namespace qb::portable

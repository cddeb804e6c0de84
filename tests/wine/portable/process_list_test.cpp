#include "portable/processes/process_list_win.h"

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>

#include "portable/processes/process_list.h"
#include "portable/processes/process_source_win.h"
#include "portable/support/vb_error.h"
#include "process_trace_recorder.h"
#include "scratch_folder.h"
#include "test_program_path.h"
#include "shared/md5.h"

namespace {

using qb::portable::test::TraceRecorder;
using qb::test::ScratchFolder;
using qb::test::Wide;

using qb::test::BuildFolder;
using qb::test::SelfPath;

std::string FileNameOf(const std::string& path) {
  return path.substr(path.find_last_of("\\/") + 1);
}

// The MD5 text of the bytes the test reads itself, through the shared digest code.
std::wstring Md5OfFile(const std::string& path) {
  return Wide(qb::Md5Hex(qb::test::ReadBytes(path)));
}

std::wstring SizeOfFile(const std::string& path) {
  return std::to_wstring(qb::test::ReadBytes(path).size());
}

// The modules of a process as the tool-help snapshot lists them.
std::size_t ToolHelpModuleCount(DWORD processId) {
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  MODULEENTRY32 entry{};
  entry.dwSize = sizeof entry;
  std::size_t count = 0;
  for (BOOL more = ::Module32First(snapshot, &entry); more; more = ::Module32Next(snapshot, &entry))
    ++count;
  ::CloseHandle(snapshot);
  return count;
}

// The record of that process without its CR LF; empty when the list has none.
std::wstring RecordOf(const std::wstring& list, DWORD processId) {
  const std::wstring start = L"\r\n" + std::to_wstring(processId) + L",";
  std::size_t at = list.find(start);
  if (at == std::wstring::npos) return std::wstring();
  at += 2;
  return list.substr(at, list.find(L"\r\n", at) - at);
}

// Splits a record around its memory field, which changes from one moment to the next.
struct RecordParts {
  std::wstring head;    // identifier "," name ","
  std::wstring memory;  // decimal
  std::wstring tail;    // "," path "," modules "," MD5 "," size "--VERSION--" version text
};

RecordParts Split(const std::wstring& record) {
  const std::size_t first = record.find(L',');
  const std::size_t second = record.find(L',', first + 1);
  const std::size_t third = record.find(L',', second + 1);
  if (third == std::wstring::npos) return {record, L"", L""};
  return {record.substr(0, second + 1), record.substr(second + 1, third - second - 1),
          record.substr(third)};
}

bool IsPositiveDecimal(const std::wstring& text) {
  return !text.empty() && text != L"0" &&
         std::all_of(text.begin(), text.end(), [](wchar_t c) { return std::iswdigit(c); });
}

// A copy of the portable program, started without showing its window and ended afterwards.
class RunningProgram {
 public:
  explicit RunningProgram(const std::string& path) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    std::string commandLine = "\"" + path + "\"";
    if (::CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         nullptr, &startup, &info_))
      ::WaitForInputIdle(info_.hProcess, 20000);
  }
  ~RunningProgram() {
    if (!info_.hProcess) return;
    ::TerminateProcess(info_.hProcess, 0);
    ::WaitForSingleObject(info_.hProcess, 10000);
    ::CloseHandle(info_.hThread);
    ::CloseHandle(info_.hProcess);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  bool started() const { return info_.hProcess != nullptr; }
  DWORD id() const { return info_.dwProcessId; }

 private:
  PROCESS_INFORMATION info_{};
};

// This test program's own record: path, size and MD5 of its file, its modules, no version
// resource, and the trace lines of its step.
TEST(ProcessListSystem, HoldsThisProgramWithItsFile) {
  const std::string self = SelfPath();
  TraceRecorder warmUp;  // loads what the list needs before its modules are counted
  qb::portable::GetProcessList(warmUp);
  const std::size_t modulesBefore = ToolHelpModuleCount(::GetCurrentProcessId());

  TraceRecorder progress;
  const std::wstring list = qb::portable::GetProcessList(progress);
  ASSERT_EQ(ToolHelpModuleCount(::GetCurrentProcessId()), modulesBefore);

  const DWORD id = ::GetCurrentProcessId();
  const RecordParts record = Split(RecordOf(list, id));
  EXPECT_EQ(record.head, std::to_wstring(id) + L"," + Wide(FileNameOf(self)) + L",");
  EXPECT_TRUE(IsPositiveDecimal(record.memory)) << record.memory;
  EXPECT_EQ(record.tail, L"," + Wide(self) + L"," + std::to_wstring(modulesBefore) + L"," +
                             Md5OfFile(self) + L"," + SizeOfFile(self) + L"--VERSION--======");

  const std::wstring idText = std::to_wstring(id);
  const auto step =
      std::find(progress.trace.begin(), progress.trace.end(), std::wstring(59, L'=') + idText);
  ASSERT_NE(step, progress.trace.end());
  ASSERT_GE(progress.trace.end() - step, 5);
  const std::vector<std::wstring> ownLines(step, step + 5);
  const std::vector<std::wstring> expected = {
      std::wstring(59, L'=') + idText, L"Get process info " + idText, idText,
      L"START GETLANGE INFO:" + Wide(self), L"GETLANGE INFO"};
  EXPECT_EQ(ownLines, expected);
  EXPECT_EQ(progress.logs, std::vector<std::wstring>{L"GetProcessList"});
}

// Every record has a decimal identifier and the six fields before "--VERSION--" (names and
// paths here hold no commas); window messages run at each process and once at the end.
TEST(ProcessListSystem, EveryRecordHasTheLayout) {
  TraceRecorder progress;
  const std::wstring list = qb::portable::GetProcessList(progress);
  ASSERT_EQ(list.rfind(L"\r\n", 0), 0u);
  int records = 0;
  for (std::size_t at = 0; at != std::wstring::npos; at = list.find(L"\r\n", at + 2)) {
    const std::size_t end = list.find(L"\r\n", at + 2);
    const std::wstring record =
        list.substr(at + 2, end == std::wstring::npos ? std::wstring::npos : end - at - 2);
    const std::size_t version = record.find(L"--VERSION--");
    ASSERT_NE(version, std::wstring::npos) << record;
    EXPECT_EQ(std::count(record.begin(), record.begin() + version, L','), 6) << record;
    const std::wstring id = record.substr(0, record.find(L','));
    EXPECT_TRUE(!id.empty() && std::all_of(id.begin(), id.end(), ::iswdigit)) << record;
    ++records;
  }
  EXPECT_EQ(progress.do_events, records + 1);
}

// Two running copies of the portable program: one record each, with the same path, MD5, size
// and the version strings of its resource script.
TEST(ProcessListSystem, TwoProcessesOfOneProgramWithItsVersion) {
  const std::string program = BuildFolder() + "quillborne_portable.exe";
  ASSERT_TRUE(qb::test::Exists(program)) << program;
  RunningProgram first(program);
  RunningProgram second(program);
  ASSERT_TRUE(first.started() && second.started());

  TraceRecorder progress;
  const std::wstring list = qb::portable::GetProcessList(progress);
  const std::wstring tailStart = L"," + Wide(program) + L",";
  const std::wstring tailEnd = L"," + Md5OfFile(program) + L"," + SizeOfFile(program) +
                               L"--VERSION--Quillborne==quillborne_portable==4.2.5.001==4.2.5.001";
  for (const RunningProgram* running : {&first, &second}) {
    const RecordParts record = Split(RecordOf(list, running->id()));
    EXPECT_EQ(record.head, std::to_wstring(running->id()) + L",quillborne_portable.exe,");
    EXPECT_TRUE(IsPositiveDecimal(record.memory)) << record.memory;
    ASSERT_EQ(record.tail.rfind(tailStart, 0), 0u) << record.tail;
    const std::wstring modules = record.tail.substr(
        tailStart.size(), record.tail.size() - tailStart.size() - tailEnd.size());
    EXPECT_TRUE(IsPositiveDecimal(modules)) << record.tail;
    EXPECT_EQ(record.tail.substr(record.tail.size() - tailEnd.size()), tailEnd);
  }
}

// An identifier that names no process: listed with empty fields, traced as not opened.
TEST(ProcessListSystem, AnIdentifierWithoutProcess) {
  qb::portable::SystemProcesses processes;
  const std::uint32_t id = 0x7FFFFFF0;
  ASSERT_EQ(processes.Open(id), nullptr);
  TraceRecorder progress;
  qb::portable::SystemProgramFiles files(progress);
  const qb::portable::ProcessRecord record =
      qb::portable::GetProcessInfo(id, processes, files, progress);
  EXPECT_EQ(qb::portable::ProcessRecordText(record, L"", L""), L"\r\n2147483632,,,,,,0--VERSION--");
  const std::vector<std::wstring> expected = {
      std::wstring(59, L'=') + L"2147483632", L"Get process info 2147483632",
      L"Can not get hprocess info 2147483632", L"2147483632"};
  EXPECT_EQ(progress.trace, expected);
}

TEST(ProcessListSystem, ProgramFileLengthAndDigest) {
  ScratchFolder folder;
  TraceRecorder progress;
  qb::portable::SystemProgramFiles files(progress);
  qb::test::WriteBytes(folder / "empty.exe", "");
  EXPECT_EQ(files.FileLength(Wide(folder / "empty.exe")), std::optional<std::uint64_t>(0));
  EXPECT_EQ(files.FileLength(Wide(folder / "missing.exe")), std::nullopt);

  // A program file over 4 GiB keeps its whole length (a sparse file, no disk space used).
  const std::string large = folder / "large.exe";
  HANDLE file = ::CreateFileA(large.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER size{};
  size.QuadPart = 5LL << 30;
  const bool extended = ::SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
  ::CloseHandle(file);
  if (extended) {
    EXPECT_EQ(files.FileLength(Wide(large)), std::optional<std::uint64_t>(5ULL << 30));
  }

  EXPECT_EQ(qb::portable::GetProcessFileMD5(L""), L"");
  EXPECT_THROW(qb::portable::GetProcessFileMD5(Wide(folder / "missing.exe")),
               qb::portable::VbError);

  // A program file that its process holds open for writing is still read.
  const std::string busy = folder / "busy.exe";
  HANDLE writer = ::CreateFileA(busy.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ::WriteFile(writer, "abc", 3, &written, nullptr);
  EXPECT_EQ(files.FileMD5(Wide(busy)), L"900150983CD24FB0D6963F7D28E17F72");
  ::CloseHandle(writer);
}

}  // namespace

/*
 * Fakes the process source and program-file access for the process list tests, and writes every
 * call as a line of text into one shared Events list, so a test can compare the exact order of
 * steps. FakeSystem holds the test's setup as public fields: the identifier list, the answers of
 * each process, file bytes, version texts and paths that should fail. Its Open hands out a
 * FakeOpenedProcess, which copies that process's answers and counts itself in open_processes from
 * construction to destruction. RecordingProgress writes into the same list. FakeSystem::Open is
 * defined last because it needs FakeOpenedProcess to be complete.
 */
#pragma once
// A fake system for the process list: processes, program files and a recording progress that
// all write into one ordered list of events.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "portable/support/scan_progress.h"
#include "portable/processes/process_source.h"
#include "portable/support/vb_error.h"
#include "shared/md5.h"

namespace qb::portable::test::processes {

using Events = std::vector<std::wstring>;

// Each call is written with a leading word ("status", "log", "trace", "box", "doevents") so that
// whole event lists can be compared. StopRequested is always false, so a listing is never cut
// short.
class RecordingProgress : public qb::portable::ScanProgress {
 public:
  explicit RecordingProgress(Events& events) : events_(events) {}
  void SetStatus(const std::wstring& text) override { events_.push_back(L"status " + text); }
  void WriteLog(const std::wstring& message) override { events_.push_back(L"log " + message); }
  void AppendTrace(const std::wstring& line) override { events_.push_back(L"trace " + line); }
  void DoEvents() override { events_.push_back(L"doevents"); }
  bool StopRequested() const override { return false; }
  void ShowMessage(const std::wstring& text) override { events_.push_back(L"box " + text); }

 private:
  Events& events_;
};

// What one process answers; nullopt where the system call fails.
struct FakeProcess {
  // The defaults describe a process that opens, has 3 modules and a 1000-byte working set, and is
  // named app.exe at C:\Apps\app.exe. Tests build it by aggregate order (opens, modules,
  // working_set, base_name, file_name) or change single fields.
  bool opens = true;
  std::optional<std::uint32_t> modules = 3;
  std::optional<std::uint64_t> working_set = 1000;
  std::optional<std::wstring> base_name = L"app.exe";
  std::optional<std::wstring> file_name = L"C:\\Apps\\app.exe";
};

class FakeSystem : public qb::portable::ProcessSource, public qb::portable::ProgramFiles {
 public:
  explicit FakeSystem(Events& events) : events_(events) {}

  // An empty list by default, which gives a run with no processes; nullopt makes the identifier
  // call fail.
  std::optional<std::vector<std::uint32_t>> ids = std::vector<std::uint32_t>{};
  std::map<std::uint32_t, FakeProcess> processes;  // a missing identifier cannot be opened
  std::map<std::wstring, std::string> files;       // path -> bytes
  std::map<std::wstring, std::wstring> versions;   // path -> version text
  std::vector<std::wstring> unhashable;            // paths whose hashing raises
  // FileLength throws std::runtime_error for exactly this path, after writing its event.
  std::wstring throw_on_length_of;                 // a path whose length lookup breaks down
  // The capacity from the last ProcessIds call, kept so tests can check what the caller asked for.
  std::size_t capacity_asked = 0;
  // The number of FakeOpenedProcess objects alive at a time. A test expects 0 after a run, which
  // shows every opened process was destroyed.
  int open_processes = 0;

  // Writes "privilege on" or "privilege off" and always reports success.
  bool SetDebugPrivilege(bool enable) override {
    events_.push_back(enable ? L"privilege on" : L"privilege off");
    return true;
  }

  // The capacity is only recorded; the whole list is returned however long it is, so any cut to
  // the capacity must happen in the caller.
  std::optional<std::vector<std::uint32_t>> ProcessIds(std::size_t capacity) override {
    capacity_asked = capacity;
    events_.push_back(L"ids");
    return ids;
  }

  std::unique_ptr<qb::portable::OpenedProcess> Open(std::uint32_t id) override;

  // The event is written before the throw, so a run that breaks down still shows the lookup. A
  // path not in files has no length (nullopt); otherwise the length is the number of stored bytes.
  std::optional<std::uint64_t> FileLength(const std::wstring& path) override {
    events_.push_back(L"length " + path);
    if (path == throw_on_length_of) throw std::runtime_error("length lookup broke down");
    const auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second.size();
  }

  // The unhashable list is checked before files, so a listed path raises error 32 even when its
  // bytes are stored. A path with no bytes raises error 2.
  std::wstring FileMD5(const std::wstring& path) override {
    events_.push_back(L"md5 " + path);
    for (const std::wstring& p : unhashable)
      if (p == path)
        throw qb::portable::VbError(32, L"basMD5 - GetFileMD5HashCode", L"Sharing violation");
    const auto it = files.find(path);
    if (it == files.end())
      throw qb::portable::VbError(2, L"basMD5 - GetFileMD5HashCode", L"File not found");
    return Md5Of(it->second);
  }

  // A path with no stored version gives "======", which then shows up after --VERSION-- in
  // records.
  std::wstring VersionText(const std::wstring& path) override {
    events_.push_back(L"version " + path);
    const auto it = versions.find(path);
    return it == versions.end() ? L"======" : it->second;
  }

  // Copies the narrow text from Md5Hex into a wide string character by character. Tests build
  // their expected records with this same function.
  static std::wstring Md5Of(const std::string& bytes) {
    const std::string hex = qb::Md5Hex(bytes);
    return std::wstring(hex.begin(), hex.end());
  }

  // Lets FakeOpenedProcess write into the system's event list.
  Events& events() { return events_; }

 private:
  Events& events_;
};

// Writes "open id" when built and "close id" when destroyed, so the events show where the caller
// releases the process. Of the four getters, only ListModules writes an event.
class FakeOpenedProcess : public qb::portable::OpenedProcess {
 public:
  FakeOpenedProcess(FakeSystem& system, std::uint32_t id, FakeProcess answers)
      : system_(system), id_(id), answers_(std::move(answers)) {
    ++system_.open_processes;
    Record(L"open");
  }
  ~FakeOpenedProcess() override {
    --system_.open_processes;
    Record(L"close");
  }
  std::optional<std::uint32_t> ListModules() override {
    Record(L"modules");
    return answers_.modules;
  }
  // These three getters return their stored answers without writing an event.
  std::optional<std::uint64_t> WorkingSetSize() override { return answers_.working_set; }
  std::optional<std::wstring> FirstModuleBaseName() override { return answers_.base_name; }
  std::optional<std::wstring> FirstModuleFileName() override { return answers_.file_name; }

 private:
  void Record(const std::wstring& what) {
    system_.events().push_back(what + L" " + std::to_wstring(id_));
  }

  FakeSystem& system_;
  std::uint32_t id_;
  FakeProcess answers_;
};

// Returns nullptr both for an identifier missing from processes and for one whose opens is false.
// The answers are copied, so changing processes afterwards does not change a process that is
// already open.
inline std::unique_ptr<qb::portable::OpenedProcess> FakeSystem::Open(std::uint32_t id) {
  const auto it = processes.find(id);
  if (it == processes.end() || !it->second.opens) return nullptr;
  return std::make_unique<FakeOpenedProcess>(*this, id, it->second);
}

}  // namespace qb::portable::test::processes

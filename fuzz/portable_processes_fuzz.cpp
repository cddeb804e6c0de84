// The portable edition's process list from an arbitrary system: identifiers (more than the
// buffer holds, repeated, the system's own), processes that cannot be opened or read, names
// and paths of any text, files without a length, hashes that fail, any version text.
// At most 1024 records, one per identifier in order; the separators stay intact when no
// value brings its own; no program file is looked up for a path the system did not report;
// the debug privilege is dropped at the end.
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "portable/processes/process_list.h"
#include "portable/support/vb_error.h"

namespace {

// What the system answers for one process and its program file; nullopt where a call fails.
struct Planned {
  bool opens = true;
  std::optional<std::uint32_t> modules;
  std::optional<std::uint64_t> working_set;
  std::optional<std::wstring> base_name;
  std::optional<std::wstring> file_name;
  std::optional<std::uint64_t> length;
  std::optional<std::wstring> md5;  // nullopt: hashing raises
  std::wstring version_text;
};

std::optional<std::wstring> MaybeText(FuzzedDataProvider& data, std::size_t maxUnits) {
  if (data.ConsumeIntegralInRange<int>(0, 5) == 0) return std::nullopt;
  std::wstring text = qb::fuzz::WideText(data, maxUnits);
  if (data.ConsumeIntegralInRange<int>(0, 3) == 0) text.insert(0, L"\\??\\");
  return text;
}

Planned AnyProcess(FuzzedDataProvider& data) {
  Planned p;
  p.opens = data.ConsumeIntegralInRange<int>(0, 7) != 0;
  if (data.ConsumeIntegralInRange<int>(0, 7) != 0)
    p.modules = data.ConsumeIntegral<std::uint32_t>();
  if (data.ConsumeBool()) p.working_set = data.ConsumeIntegral<std::uint64_t>();
  p.base_name = MaybeText(data, 12);
  p.file_name = MaybeText(data, 20);
  if (data.ConsumeBool()) p.length = data.ConsumeIntegral<std::uint64_t>();
  p.md5 = MaybeText(data, 34);
  p.version_text = qb::fuzz::WideText(data, 24);
  return p;
}

class FakeOpened : public qb::portable::OpenedProcess {
 public:
  explicit FakeOpened(const Planned& p) : p_(p) {}
  std::optional<std::uint32_t> ListModules() override { return p_.modules; }
  std::optional<std::uint64_t> WorkingSetSize() override { return p_.working_set; }
  std::optional<std::wstring> FirstModuleBaseName() override { return p_.base_name; }
  std::optional<std::wstring> FirstModuleFileName() override { return p_.file_name; }

 private:
  const Planned& p_;
};

// Answers for the process opened last: the list reads a process, then its program file.
class FakeSystem : public qb::portable::ProcessSource, public qb::portable::ProgramFiles {
 public:
  std::optional<std::vector<std::uint32_t>> ids;
  std::map<std::uint32_t, Planned> processes;
  std::vector<bool> privilege;
  std::size_t capacity_asked = 0;

  bool SetDebugPrivilege(bool enable) override {
    privilege.push_back(enable);
    return true;
  }
  std::optional<std::vector<std::uint32_t>> ProcessIds(std::size_t capacity) override {
    capacity_asked = capacity;
    return ids;  // may hold more than asked for
  }
  std::unique_ptr<qb::portable::OpenedProcess> Open(std::uint32_t id) override {
    current_ = &processes.at(id);
    if (!current_->opens) return nullptr;
    return std::make_unique<FakeOpened>(*current_);
  }
  std::optional<std::uint64_t> FileLength(const std::wstring& path) override {
    CheckNamesFile(path);
    return current_->length;
  }
  std::wstring FileMD5(const std::wstring& path) override {
    CheckNamesFile(path);
    if (!current_->md5)
      throw qb::portable::VbError(53, L"basMD5 - GetFileMD5HashCode", L"File not found");
    return *current_->md5;
  }
  std::wstring VersionText(const std::wstring& path) override {
    CheckNamesFile(path);
    return current_->version_text;
  }

 private:
  // Only a path the system reported is a file to look at.
  static void CheckNamesFile(const std::wstring& path) {
    FUZZ_CHECK(!path.empty() && path != L"unknown");
  }
  const Planned* current_ = nullptr;
};

// Counts the trace lines that open a process's reading (59 "=" and the identifier) and checks
// they name the listed identifiers in order.
class Progress : public qb::portable::ScanProgress {
 public:
  explicit Progress(const std::vector<std::uint32_t>& expected) : expected_(expected) {}
  std::size_t openers = 0;
  void SetStatus(const std::wstring&) override {}
  void WriteLog(const std::wstring&) override {}
  void AppendTrace(const std::wstring& line) override {
    if (line.compare(0, kRule.size(), kRule) != 0) return;
    FUZZ_CHECK(openers < expected_.size());
    FUZZ_CHECK(
        line.compare(kRule.size(), std::wstring::npos, std::to_wstring(expected_[openers])) == 0);
    ++openers;
  }
  void DoEvents() override {}
  bool StopRequested() const override { return false; }
  void ShowMessage(const std::wstring&) override {}

 private:
  const std::wstring kRule = std::wstring(59, L'=');
  const std::vector<std::uint32_t>& expected_;
};

bool IsDecimal(const std::wstring& text) {
  return text.find_first_not_of(L"0123456789") == std::wstring::npos;
}

// CleanValue form: nothing from a zero character on, no outer blanks.
void CheckCleanValue(const std::wstring& value) {
  FUZZ_CHECK(value.find(L'\0') == std::wstring::npos);
  FUZZ_CHECK(value.empty() || (value.front() != L' ' && value.back() != L' '));
}

// One record read back (no value holds CR LF or a comma before the version text).
void CheckRecord(std::wstring_view view, std::uint32_t id, const Planned& p) {
  const std::wstring record(view);
  std::vector<std::wstring> fields;
  std::size_t from = 0;
  for (int i = 0; i < 6; ++i) {
    const std::size_t comma = record.find(L',', from);
    FUZZ_CHECK(comma != std::wstring::npos);
    fields.push_back(record.substr(from, comma - from));
    from = comma + 1;
  }
  const std::size_t mark = record.find(L"--VERSION--", from);
  FUZZ_CHECK(mark != std::wstring::npos);
  const std::wstring size = record.substr(from, mark - from);
  const std::wstring version = record.substr(mark + 11);
  const std::wstring &name = fields[1], &memory = fields[2], &path = fields[3],
                     &modules = fields[4], &md5 = fields[5];

  FUZZ_CHECK(fields[0] == std::to_wstring(id));
  CheckCleanValue(name);
  CheckCleanValue(path);
  FUZZ_CHECK(IsDecimal(memory) && IsDecimal(modules) && IsDecimal(size) && !size.empty());
  if (id == 0 || id == 2 || id == 4) {
    FUZZ_CHECK(name == (id == 0 ? L"System Idle Process" : L"System"));
    FUZZ_CHECK(memory.empty() && path.empty() && modules.empty());
  } else if (!p.opens || !p.modules) {
    FUZZ_CHECK(name.empty() && memory.empty() && path.empty() && modules.empty());
  } else {
    FUZZ_CHECK(modules == std::to_wstring(*p.modules));
    FUZZ_CHECK(memory == (p.working_set ? std::to_wstring(*p.working_set) : L""));
    FUZZ_CHECK(p.base_name.value_or(L"unknown").find(name) != std::wstring::npos);
  }
  if (path.empty() || path == L"unknown") {
    FUZZ_CHECK(size == L"0" && md5.empty() && version.empty());
    return;
  }
  FUZZ_CHECK(size == (p.length ? std::to_wstring(*p.length) : L"0"));
  FUZZ_CHECK(md5 == p.md5.value_or(L""));  // a failed hash leaves it empty, the list goes on
  FUZZ_CHECK(version == (md5.empty() ? L"" : p.version_text));
}

std::vector<std::wstring_view> Records(std::wstring_view text) {
  std::vector<std::wstring_view> records;
  if (text.empty()) return records;
  FUZZ_CHECK(text.substr(0, 2) == L"\r\n");
  for (std::size_t from = 2;;) {
    const std::size_t next = text.find(L"\r\n", from);
    records.push_back(text.substr(from, next == std::wstring_view::npos ? next : next - from));
    if (next == std::wstring_view::npos) return records;
    from = next + 2;
  }
}

bool BringsSeparator(const Planned& p) {
  const auto has = [](const std::optional<std::wstring>& text, const wchar_t* separators) {
    return text && text->find_first_of(separators) != std::wstring::npos;
  };
  return has(p.base_name, L",\r\n") || has(p.file_name, L",\r\n") || has(p.md5, L",\r\n") ||
         has(p.version_text, L"\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  FakeSystem system;
  std::vector<std::uint32_t> distinct(data.ConsumeIntegralInRange<std::size_t>(0, 24));
  for (std::uint32_t& id : distinct)
    id = data.ConsumeBool() ? data.ConsumeIntegralInRange<std::uint32_t>(0, 8)
                            : data.ConsumeIntegral<std::uint32_t>();
  for (std::uint32_t id : distinct) system.processes.emplace(id, Planned());
  for (auto& [id, p] : system.processes) p = AnyProcess(data);

  if (data.ConsumeIntegralInRange<int>(0, 15) != 0) {
    // The listed identifiers; now and then repeated up to around the buffer's size (the long
    // lists are slow, and only their end matters).
    std::vector<std::uint32_t> ids = distinct;
    const std::size_t total = data.ConsumeIntegralInRange<int>(0, 31) == 0
                                  ? data.ConsumeIntegralInRange<std::size_t>(1000, 1100)
                                  : ids.size();
    for (std::size_t i = 0; ids.size() < total && !distinct.empty(); ++i)
      ids.push_back(distinct[i % distinct.size()]);
    system.ids = ids;
  }
  const std::vector<std::uint32_t> asked = system.ids.value_or(std::vector<std::uint32_t>());
  const std::size_t listed = std::min(asked.size(), qb::portable::kMaxListedProcesses);
  Progress progress(asked);

  const std::wstring text = qb::portable::GetProcessList(system, system, progress);

  FUZZ_CHECK(system.capacity_asked == qb::portable::kMaxListedProcesses);
  FUZZ_CHECK(system.privilege == std::vector<bool>({true, false}));
  // Each process read is traced once, in order; none past the buffer.
  FUZZ_CHECK(progress.openers == listed);

  FUZZ_CHECK(qb::fuzz::Count(text, L"--VERSION--") >= listed);
  bool separatorsInValues = false;
  for (std::size_t i = 0; i < listed; ++i)
    separatorsInValues = separatorsInValues || BringsSeparator(system.processes.at(asked[i]));
  if (separatorsInValues) {
    // The records still open with CR LF and the identifier, in order.
    std::size_t at = 0;
    for (std::size_t i = 0; i < listed; ++i) {
      at = text.find(L"\r\n" + std::to_wstring(asked[i]) + L",", at);
      FUZZ_CHECK(at != std::wstring::npos);
      ++at;
    }
    return 0;
  }
  const std::vector<std::wstring_view> records = Records(text);
  FUZZ_CHECK(records.size() == listed);
  // The same process gives the same record each time it is listed.
  std::map<std::uint32_t, std::wstring_view> seen;
  for (std::size_t i = 0; i < listed; ++i) {
    const auto [first, isNew] = seen.emplace(asked[i], records[i]);
    if (isNew)
      CheckRecord(records[i], asked[i], system.processes.at(asked[i]));
    else
      FUZZ_CHECK(records[i] == first->second);
  }
  return 0;
}

#pragma once
// Stand-ins for WMI and for the scan's progress, for the computer block and hardware serial
// tests. Both write what they are asked into one journal, so a test sees the order of
// queries, log entries and yields.
#include <algorithm>
#include <cwctype>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "portable/support/scan_progress.h"
#include "portable/pcinfo/wmi_source.h"

namespace qb::portable::test::pcinfo {

using Journal = std::vector<std::wstring>;

// An object's properties; a property not listed cannot be read.
using FakeObject = std::map<std::wstring, WmiValue>;

// A property whose value is Null.
inline const WmiValue Null{};

// A query's answer: its objects, or a query that cannot be run.
struct FakeQuery {
  std::vector<FakeObject> objects;
  bool fails = false;
};
inline FakeQuery Objects(std::vector<FakeObject> objects) { return {std::move(objects), false}; }
inline FakeQuery QueryFails() { return {{}, true}; }

// A namespace: answers per query text; a query not listed runs and finds nothing.
using FakeNamespace = std::map<std::wstring, FakeQuery>;

inline std::wstring Lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return text;
}

class FakeItem : public WmiItem {
 public:
  explicit FakeItem(FakeObject properties) : properties_(std::move(properties)) {}
  std::optional<WmiValue> Property(const std::wstring& name) const override {
    const auto found = properties_.find(name);
    if (found == properties_.end()) return std::nullopt;
    return found->second;
  }

 private:
  FakeObject properties_;
};

class FakeServices : public WmiServices {
 public:
  FakeServices(const FakeNamespace& queries, Journal& journal)
      : queries_(queries), journal_(journal) {}
  std::optional<WmiItems> ExecQuery(const std::wstring& query, long flags) override {
    journal_.push_back(L"query " + query + L" /" + std::to_wstring(flags));
    const auto found = queries_.find(query);
    if (found == queries_.end()) return WmiItems();
    if (found->second.fails) return std::nullopt;
    WmiItems items;
    for (const auto& object : found->second.objects)
      items.push_back(std::make_unique<FakeItem>(object));
    return items;
  }

 private:
  const FakeNamespace& queries_;
  Journal& journal_;
};

// Monikers are looked up without regard to case, as WMI treats namespace names; the journal
// keeps them as asked. A moniker not listed cannot be bound.
class FakeWmi : public WmiMonikers {
 public:
  FakeWmi(const std::map<std::wstring, FakeNamespace>& namespaces, Journal& journal)
      : journal_(journal) {
    for (const auto& [moniker, queries] : namespaces) namespaces_[Lower(moniker)] = queries;
  }
  std::unique_ptr<WmiServices> Open(const std::wstring& moniker) override {
    journal_.push_back(L"open " + moniker);
    const auto found = namespaces_.find(Lower(moniker));
    if (found == namespaces_.end()) return nullptr;
    return std::make_unique<FakeServices>(found->second, journal_);
  }

 private:
  std::map<std::wstring, FakeNamespace> namespaces_;
  Journal& journal_;
};

// Records status texts, log entries and yields; the stop flag is found set from the given
// yield on (counted from 1; 0 = never).
class RecordingProgress : public ScanProgress {
 public:
  explicit RecordingProgress(Journal& journal, int stopFromYield = 0)
      : journal_(journal), stop_from_yield_(stopFromYield) {}

  void SetStatus(const std::wstring& text) override { journal_.push_back(L"status " + text); }
  void WriteLog(const std::wstring& message) override { journal_.push_back(L"log " + message); }
  void AppendTrace(const std::wstring& line) override { journal_.push_back(L"trace " + line); }
  void DoEvents() override {
    ++yields_;
    journal_.push_back(L"yield");
  }
  bool StopRequested() const override {
    return stop_from_yield_ > 0 && yields_ >= stop_from_yield_;
  }
  void ShowMessage(const std::wstring& text) override { journal_.push_back(L"box " + text); }

  int Yields() const { return yields_; }

 private:
  Journal& journal_;
  int stop_from_yield_;
  int yields_ = 0;
};

// The journal entries that start with the prefix, without it.
inline std::vector<std::wstring> Entries(const Journal& journal, const std::wstring& prefix) {
  std::vector<std::wstring> found;
  for (const auto& entry : journal)
    if (entry.compare(0, prefix.size(), prefix) == 0) found.push_back(entry.substr(prefix.size()));
  return found;
}

}  // namespace qb::portable::test::pcinfo

/*
 * Checks GetProcessList against the fakes: the exact record text of each process, the order of
 * system and progress calls, and that processes are closed and the privilege dropped even on
 * failure. Each record begins with "\r\n" and reads id, base name, working set, path, module
 * count, MD5, file length, then "--VERSION--" and the version text. Every test builds a fresh
 * ListRun, so no events or settings carry over. The last two tests call CleanValue and
 * RemoveDevicePrefix directly.
 */
#include "portable/processes/process_list.h"

#include <gtest/gtest.h>

#include "process_list_fakes.h"

namespace {

using qb::portable::test::processes::Events;
using qb::portable::test::processes::FakeProcess;
using qb::portable::test::processes::FakeSystem;
using qb::portable::test::processes::RecordingProgress;

// Each process's first trace line is these 59 '=' characters followed by its identifier.
const std::wstring kSeparator(59, L'=');

// events is declared first because system and progress keep references to it, and members are
// initialized in the order they are declared.
struct ListRun {
  Events events;
  FakeSystem system{events};
  RecordingProgress progress{events};

  // The same FakeSystem serves both as the process source and as the program-file access.
  std::wstring List() { return qb::portable::GetProcessList(system, system, progress); }
};

// One ordinary process: the record's exact bytes, and every step in its order.
TEST(ProcessList, OneProcessRecordAndItsSteps) {
  ListRun run;
  const std::string program = "MZ program bytes";
  run.system.ids = std::vector<std::uint32_t>{7};
  run.system.processes[7] = FakeProcess{true, 12, 4096000, L"app.exe", L"C:\\Apps\\app.exe"};
  run.system.files[L"C:\\Apps\\app.exe"] = program;
  run.system.versions[L"C:\\Apps\\app.exe"] = L"Co==Prod==1.0==1.0.0.1";

  // 16 is the length of "MZ program bytes", which the fake gives back from the stored bytes.
  EXPECT_EQ(run.List(), L"\r\n7,app.exe,4096000,C:\\Apps\\app.exe,12," +
                            FakeSystem::Md5Of(program) + L",16--VERSION--Co==Prod==1.0==1.0.0.1");
  // The length is read while the process is open; the MD5 and version are read only after "close
  // 7". One yield follows the identifier call and another follows the process.
  const Events expected = {
      L"log GetProcessList",
      L"privilege on",
      L"ids",
      L"doevents",
      L"trace " + kSeparator + L"7",
      L"open 7",
      L"trace Get process info 7",
      L"modules 7",
      L"trace 7",
      L"length C:\\Apps\\app.exe",
      L"close 7",
      L"md5 C:\\Apps\\app.exe",
      L"version C:\\Apps\\app.exe",
      L"doevents",
      L"privilege off",
  };
  EXPECT_EQ(run.events, expected);
  // GetProcessList asks for room for 1024 identifiers.
  EXPECT_EQ(run.system.capacity_asked, 1024u);
}

// The system's own processes get fixed names and nothing else, even where they could be read.
TEST(ProcessList, IdleAndSystemProcessesAreNamedNotRead) {
  // Identifiers 0, 2 and 4 get a fixed name and otherwise empty fields with length 0. The process
  // is still opened and closed, but no modules, length, MD5 or version call is made.
  const struct {
    std::uint32_t id;
    const wchar_t* record;
  } cases[] = {
      {0, L"\r\n0,System Idle Process,,,,,0--VERSION--"},
      {2, L"\r\n2,System,,,,,0--VERSION--"},
      {4, L"\r\n4,System,,,,,0--VERSION--"},
  };
  for (const auto& c : cases) {
    ListRun run;
    run.system.ids = std::vector<std::uint32_t>{c.id};
    // The default answers and the stored file would both be readable, so the empty fields show
    // they were never asked for.
    run.system.processes[c.id] = FakeProcess{};
    run.system.files[L"C:\\Apps\\app.exe"] = "bytes";
    EXPECT_EQ(run.List(), c.record) << c.id;
    const std::wstring id = std::to_wstring(c.id);
    const Events expected = {L"log GetProcessList",
                             L"privilege on",
                             L"ids",
                             L"doevents",
                             L"trace " + kSeparator + id,
                             L"open " + id,
                             L"trace " + id,
                             L"close " + id,
                             L"doevents",
                             L"privilege off"};
    EXPECT_EQ(run.events, expected) << c.id;
  }
}

// The first process gets only its id and a length of 0, and its trace says it could not be read.
// The second is still read in full, and its version is the fake's default "======".
TEST(ProcessList, AProcessThatCannotBeOpenedIsListedEmpty) {
  ListRun run;
  run.system.ids = std::vector<std::uint32_t>{1234, 8};
  run.system.processes[1234] = FakeProcess{};
  run.system.processes[1234].opens = false;
  run.system.processes[8] = FakeProcess{true, 2, 50, L"b.exe", L"C:\\b.exe"};
  run.system.files[L"C:\\b.exe"] = "b";

  EXPECT_EQ(run.List(), L"\r\n1234,,,,,,0--VERSION--\r\n8,b.exe,50,C:\\b.exe,2," +
                            FakeSystem::Md5Of("b") + L",1--VERSION--======");
  // Skips the first three events (log, privilege, ids) and takes the five that belong to the
  // process that would not open.
  const Events firstProcess(run.events.begin() + 3, run.events.begin() + 8);
  const Events expected = {L"doevents", L"trace " + kSeparator + L"1234",
                           L"trace Get process info 1234", L"trace Can not get hprocess info 1234",
                           L"trace 1234"};
  EXPECT_EQ(firstProcess, expected);
}

// What each failing or odd answer of the system turns into.
TEST(ProcessList, FailedCallsAndRawTexts) {
  const std::string bytes = "0123456789";
  const std::wstring md5 = FakeSystem::Md5Of(bytes);
  const struct {
    const char* what;
    FakeProcess process;
    const std::wstring record;
  } cases[] = {
      {"modules cannot be listed",
       {true, std::nullopt, 1000, L"app.exe", L"C:\\Apps\\app.exe"},
       L"\r\n9,,,,,,0--VERSION--"},
      {"memory counters fail",
       {true, 3, std::nullopt, L"app.exe", L"C:\\Apps\\app.exe"},
       L"\r\n9,app.exe,,C:\\Apps\\app.exe,3," + md5 + L",10--VERSION--V"},
      {"name call fails",
       {true, 3, 1000, std::nullopt, L"C:\\Apps\\app.exe"},
       L"\r\n9,unknown,1000,C:\\Apps\\app.exe,3," + md5 + L",10--VERSION--V"},
      // "unknown" stands for a failed call, not for a file of that name.
      {"path call fails",
       {true, 3, 1000, L"app.exe", std::nullopt},
       L"\r\n9,app.exe,1000,unknown,3,,0--VERSION--"},
      {"blanks and what follows the zero",
       {true, 3, 1000, std::wstring(L"  app.exe \0junk", 15),
        std::wstring(L" C:\\Apps\\app.exe\0 \0", 19)},
       L"\r\n9,app.exe,1000,C:\\Apps\\app.exe,3," + md5 + L",10--VERSION--V"},
      {"device prefix",
       {true, 3, 1000, L"app.exe", L"\\??\\C:\\Apps\\app.exe"},
       L"\r\n9,app.exe,1000,C:\\Apps\\app.exe,3," + md5 + L",10--VERSION--V"},
      {"no file at the path",
       {true, 3, 1000, L"gone.exe", L"C:\\Apps\\gone.exe"},
       L"\r\n9,gone.exe,1000,C:\\Apps\\gone.exe,3,,0--VERSION--"},
      {"an empty path",
       {true, 3, 1000, L"app.exe", L"   "},
       L"\r\n9,app.exe,1000,,3,,0--VERSION--"},
      {"large numbers",
       {true, 4000000000u, 6000000000ull, L"app.exe", L"C:\\Apps\\app.exe"},
       L"\r\n9,app.exe,6000000000,C:\\Apps\\app.exe,4000000000," + md5 + L",10--VERSION--V"},
  };
  for (const auto& c : cases) {
    ListRun run;
    run.system.ids = std::vector<std::uint32_t>{9};
    run.system.processes[9] = c.process;
    run.system.files[L"C:\\Apps\\app.exe"] = bytes;
    // A file really exists under the name "unknown", so the empty MD5 and length in "path call
    // fails" show that the placeholder path is never read.
    run.system.files[L"unknown"] = "a file in the current folder";
    run.system.versions[L"C:\\Apps\\app.exe"] = L"V";
    EXPECT_EQ(run.List(), c.record) << c.what;
    // Every case, including those whose calls fail, must leave no process open.
    EXPECT_EQ(run.system.open_processes, 0) << c.what;
  }
}

// A file that cannot be hashed gets empty MD5 and version texts; the list goes on.
TEST(ProcessList, HashFailureEmptiesThatRecordOnly) {
  ListRun run;
  run.system.ids = std::vector<std::uint32_t>{10, 11};
  run.system.processes[10] = FakeProcess{true, 1, 5, L"busy.exe", L"C:\\busy.exe"};
  run.system.processes[11] = FakeProcess{true, 1, 6, L"ok.exe", L"C:\\ok.exe"};
  run.system.files[L"C:\\busy.exe"] = "busy";
  run.system.files[L"C:\\ok.exe"] = "ok";
  run.system.unhashable = {L"C:\\busy.exe"};

  // The busy record keeps its length 4 but gets empty MD5 and version texts; the next process is
  // listed in full.
  EXPECT_EQ(run.List(),
            L"\r\n10,busy.exe,5,C:\\busy.exe,1,,4--VERSION--\r\n11,ok.exe,6,C:\\ok.exe,1," +
                FakeSystem::Md5Of("ok") + L",2--VERSION--======");
  // After a failed hash, the version of that file is not even asked for.
  for (const std::wstring& event : run.events) EXPECT_NE(event, L"version C:\\busy.exe");
}

// Two processes of one program: same path, MD5, size and version; the file is read for each.
TEST(ProcessList, TwoProcessesOfOneFile) {
  ListRun run;
  run.system.ids = std::vector<std::uint32_t>{20, 24};
  run.system.processes[20] = FakeProcess{true, 5, 100, L"twin.exe", L"C:\\twin.exe"};
  run.system.processes[24] = FakeProcess{true, 5, 200, L"twin.exe", L"C:\\twin.exe"};
  run.system.files[L"C:\\twin.exe"] = "twin";
  run.system.versions[L"C:\\twin.exe"] = L"T==T==1==1";
  const std::wstring tail =
      L",C:\\twin.exe,5," + FakeSystem::Md5Of("twin") + L",4--VERSION--T==T==1==1";

  EXPECT_EQ(run.List(), L"\r\n20,twin.exe,100" + tail + L"\r\n24,twin.exe,200" + tail);
  int hashes = 0;
  // The MD5 is counted once per process, so results are not reused across processes of one file.
  for (const std::wstring& event : run.events) hashes += event == L"md5 C:\\twin.exe";
  EXPECT_EQ(hashes, 2);
}

// Only the first 1024 identifiers are listed, even when the source hands out more.
TEST(ProcessList, AtMost1024Identifiers) {
  ListRun run;
  std::vector<std::uint32_t> ids;
  // 1500 distinct identifiers (104, 108, …), more than the 1024 asked for; only the first 1024 may
  // appear, in order.
  for (std::uint32_t id = 1; id <= 1500; ++id) ids.push_back(id * 4 + 100);
  run.system.ids = ids;

  const std::wstring text = run.List();
  EXPECT_EQ(run.system.capacity_asked, 1024u);
  std::wstring expected;
  for (std::size_t i = 0; i < 1024; ++i)
    expected += L"\r\n" + std::to_wstring(ids[i]) + L",,,,,,0--VERSION--";
  EXPECT_EQ(text, expected);
}

// A failed identifier call (nullopt) and an empty list give the same empty text and the same
// events, with the privilege still dropped.
TEST(ProcessList, NoIdentifiersGiveTheEmptyText) {
  ListRun failing;
  failing.system.ids = std::nullopt;
  EXPECT_EQ(failing.List(), L"");
  const Events expected = {L"log GetProcessList", L"privilege on", L"ids", L"doevents",
                           L"privilege off"};
  EXPECT_EQ(failing.events, expected);

  ListRun none;
  EXPECT_EQ(none.List(), L"");
  EXPECT_EQ(none.events, expected);
}

// A step that breaks down still leaves the process closed and the privilege dropped.
TEST(ProcessList, BreakdownReleasesProcessAndPrivilege) {
  ListRun run;
  run.system.ids = std::vector<std::uint32_t>{30};
  run.system.processes[30] = FakeProcess{true, 1, 1, L"x.exe", L"C:\\x.exe"};
  run.system.throw_on_length_of = L"C:\\x.exe";

  // The exception thrown by FileLength reaches the caller of GetProcessList.
  EXPECT_THROW(run.List(), std::runtime_error);
  EXPECT_EQ(run.system.open_processes, 0);
  ASSERT_GE(run.events.size(), 2u);
  // The process is closed before the privilege is dropped, and both happen after the failure.
  EXPECT_EQ(run.events[run.events.size() - 2], L"close 30");
  EXPECT_EQ(run.events.back(), L"privilege off");
}

// The text is cut at the first zero character and then trimmed of spaces only, so a leading zero
// gives an empty result and tabs are kept.
TEST(ProcessList, CleanValue) {
  const struct {
    std::wstring in;
    const wchar_t* out;
  } cases[] = {
      {L"", L""},
      {L"    ", L""},
      {L"app.exe", L"app.exe"},
      {L"  two words  ", L"two words"},
      {std::wstring(L"name\0garbage", 12), L"name"},
      {std::wstring(L" name \0 x ", 10), L"name"},
      {std::wstring(L"\0name", 5), L""},
      {L"\tname\t", L"\tname\t"},  // only blanks are removed
  };
  for (const auto& c : cases) EXPECT_EQ(qb::portable::CleanValue(c.in), c.out) << c.in;
}

TEST(ProcessList, RemoveDevicePrefix) {
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"\\??\\C:\\Windows\\app.exe", L"C:\\Windows\\app.exe"},
      {L"C:\\Windows\\app.exe", L"C:\\Windows\\app.exe"},
      {L"\\??\\\\??\\C:\\x.exe", L"C:\\x.exe"},
      {L"C:\\a\\??\\b.exe", L"C:\\ab.exe"},
      {L"\\?\\??\\?\\x", L"\\??\\x"},  // one pass: what the removal joins stays
      {L"\\SystemRoot\\System32\\smss.exe", L"\\SystemRoot\\System32\\smss.exe"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(qb::portable::RemoveDevicePrefix(c.in), c.out) << c.in;
}

}  // namespace

// ScanDrivers in offline mode over this system, with the real save dialog and message box.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "portable/app/main_window_win.h"
#include "portable/support/page_folders_win.h"
#include "scratch_folder.h"
#include "shared/win/message_loop_win.h"

namespace {

using qb::test::Press;
using qb::test::ScratchFolder;
using qb::test::WaitForDialog;

constexpr char kSaveTitle[] = "Save File As...";
constexpr char kMessageTitle[] = "Quillborne";

std::string TempPage() {
  const std::wstring folder = qb::portable::GetTempDir();
  return std::string(folder.begin(), folder.end()) + "driver.html";
}

// USERPROFILE pointing at a scratch profile with a "desktop" folder, restored afterwards; no
// page left from an earlier scan.
class OfflineScan : public ::testing::Test {
 protected:
  void SetUp() override {
    char old[MAX_PATH] = {};
    had_profile_ = ::GetEnvironmentVariableA("USERPROFILE", old, MAX_PATH) > 0;
    old_profile_ = old;
    ::SetEnvironmentVariableA("USERPROFILE", profile_.path().c_str());
    desktop_ = profile_ / "desktop";
    ::CreateDirectoryA(desktop_.c_str(), nullptr);
    ::DeleteFileA(TempPage().c_str());
  }
  void TearDown() override {
    ::SetEnvironmentVariableA("USERPROFILE", had_profile_ ? old_profile_.c_str() : nullptr);
  }

  ScratchFolder profile_;
  std::string desktop_;
  bool had_profile_ = false;
  std::string old_profile_;
};

TEST_F(OfflineScan, AcceptedNameGetsTheTempPageByteForByteAndTheMessageFollows) {
  qb::portable::MainFrm main(::GetModuleHandleA(nullptr));
  std::string dialogFolder, message = "<none>";
  {
    qb::test::DialogDriver driver([&] {
      HWND dialog = WaitForDialog(kSaveTitle, nullptr, 60000);  // after the inventory
      if (!dialog) return;
      qb::test::WaitUntil([&] { return !qb::test::CurrentFolder(dialog).empty(); }, 5000);
      dialogFolder = qb::test::CurrentFolder(dialog);
      Press(dialog, IDOK);  // the proposed name "drivers"
      HWND box = WaitForDialog(kMessageTitle);
      if (!box) return;
      message = qb::test::StaticTexts(box);
      Press(box, IDOK);
    });
    main.ScanDrivers(L"offline");
  }
  EXPECT_EQ(_stricmp(dialogFolder.c_str(), desktop_.c_str()), 0) << dialogFolder;
  EXPECT_EQ(message, "You can copy this file to a computer with internet connection and open it");

  const std::vector<std::string> saved = qb::test::Names(desktop_);
  ASSERT_EQ(saved.size(), 1u);
  // The dialog appends the selected filter's extension to the proposed name.
  EXPECT_EQ(saved[0], "drivers.html");
  const std::string page = qb::test::ReadBytes(TempPage());
  EXPECT_NE(page.find("<html>"), std::string::npos);
  EXPECT_NE(page.find("name=\"portable\" value=\"1\""), std::string::npos);
  EXPECT_EQ(qb::test::ReadBytes(desktop_ + "\\" + saved[0]), page);

  // The scan's trace is the trace box's text, read as any window's text is.
  HWND text1 = ::GetDlgItem(main.Handle(), qb::portable::MainFrm::kText1);
  std::string trace(static_cast<std::size_t>(::GetWindowTextLengthA(text1)) + 1, '\0');
  trace.resize(static_cast<std::size_t>(
      ::GetWindowTextA(text1, trace.data(), static_cast<int>(trace.size()))));
  EXPECT_EQ(trace.rfind("Text1\r\n\r\n" + std::string(51, '=') + "\r\n", 0), 0u)
      << trace.substr(0, 200);
  EXPECT_NE(trace.find("\r\nsDriverVersion: "), std::string::npos);
  EXPECT_NE(trace.find("\r\nErrorCode:"), std::string::npos);
}

TEST_F(OfflineScan, CancelLeavesOnlyTheTempPageAndSaysNothing) {
  qb::portable::MainFrm main(::GetModuleHandleA(nullptr));
  std::atomic<bool> scanDone{false}, scriptDone{false}, messageShown{false};
  {
    qb::test::DialogDriver driver([&] {
      HWND dialog = WaitForDialog(kSaveTitle, nullptr, 60000);
      if (dialog) {
        qb::test::WaitUntil([&] { return !qb::test::CurrentFolder(dialog).empty(); }, 5000);
        Press(dialog, IDCANCEL);
        // Any message box would come before the scan returns.
        while (!scanDone) {
          if (HWND box = qb::test::FindDialog(kMessageTitle)) {
            messageShown = true;
            Press(box, IDOK);
          }
          ::Sleep(20);
        }
      }
      scriptDone = true;
    });
    main.ScanDrivers(L"offline");
    scanDone = true;
    // Answer the script's window queries (sent to this thread) until it has finished.
    while (!scriptDone) {
      qb::win::PumpPendingMessages();
      ::Sleep(10);
    }
  }
  EXPECT_FALSE(messageShown);
  EXPECT_TRUE(qb::test::Names(desktop_).empty());
  EXPECT_NE(qb::test::ReadBytes(TempPage()).find("</html>"), std::string::npos);
}

}  // namespace

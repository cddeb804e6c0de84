#include "portable/scan/scan_delivery_win.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "dialog_driver.h"
#include "portable/pcinfo_progress.h"
#include "scratch_folder.h"

namespace {

using qb::portable::test::pcinfo::RecordingProgress;
using qb::test::Names;
using qb::test::Press;
using qb::test::ReadBytes;
using qb::test::ScratchFolder;
using qb::test::WaitForDialog;
using ::testing::ElementsAre;

// Points an environment variable somewhere else for the test and back afterwards.
class EnvironmentOverride {
 public:
  EnvironmentOverride(const char* name, const std::string& value) : name_(name) {
    char saved[MAX_PATH] = {};
    had_ = ::GetEnvironmentVariableA(name, saved, MAX_PATH) > 0;
    saved_ = saved;
    ::SetEnvironmentVariableA(name, value.c_str());
  }
  ~EnvironmentOverride() { ::SetEnvironmentVariableA(name_, had_ ? saved_.c_str() : nullptr); }

 private:
  const char* name_;
  bool had_ = false;
  std::string saved_;
};

// An offline delivery with TEMP and USERPROFILE in a scratch folder (the profile's desktop made).
class OfflineDelivery : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(::CreateDirectoryA(profile().c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryA(desktop().c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryA(temp().c_str(), nullptr));
  }
  std::string profile() const { return root_ / "profile"; }
  std::string desktop() const { return profile() + "\\desktop"; }
  std::string temp() const { return root_ / "temp"; }
  std::string tempPage() const { return temp() + "\\quillborne\\driver.html"; }

  ScratchFolder root_;
  EnvironmentOverride temp_var_{"TEMP", root_ / "temp"};
  EnvironmentOverride profile_var_{"USERPROFILE", root_ / "profile"};
};

// A page with the template's line breaks and a character outside ASCII.
const std::wstring kPage = L"<html>\r\n<p>caf\u00e9 [hw]</p>\r\n</html>\r\n";
const std::string kPageBytes = "<html>\r\n<p>caf\xe9 [hw]</p>\r\n</html>\r\n\r\n";

struct DriverSeen {
  std::string dialog_folder, message_title, message;
};

TEST_F(OfflineDelivery, SavedCopyEqualsTheTempPageAndTheMessageSaysWhatToDo) {
  RecordingProgress progress;
  qb::portable::SystemPageDelivery system(nullptr, progress);
  DriverSeen seen;
  {
    qb::test::DialogDriver driver([&] {
      HWND dialog = WaitForDialog("Save File As...");
      if (!dialog) return;
      seen.dialog_folder = qb::test::CurrentFolder(dialog);
      Press(dialog, IDOK);
      if (HWND box = WaitForDialog("Quillborne")) {
        seen.message_title = qb::test::WindowText(box);
        seen.message = qb::test::StaticTexts(box);
        Press(box, IDOK);
      }
    });
    qb::portable::DeliverPage(L"offline", kPage, system);
  }
  EXPECT_EQ(_stricmp(seen.dialog_folder.c_str(), desktop().c_str()), 0) << seen.dialog_folder;
  EXPECT_EQ(ReadBytes(tempPage()), kPageBytes);
  EXPECT_THAT(Names(desktop()), ElementsAre("drivers.html"));
  EXPECT_EQ(ReadBytes(desktop() + "\\drivers.html"), ReadBytes(tempPage()));
  EXPECT_EQ(seen.message,
            "You can copy this file to a computer with internet connection and open it");
  EXPECT_THAT(progress.logs, ElementsAre(L"Saving Temp file"));
}

TEST_F(OfflineDelivery, CancelLeavesOnlyTheTempPageAndNoMessage) {
  RecordingProgress progress;
  qb::portable::SystemPageDelivery system(nullptr, progress);
  std::string unexpected;
  {
    qb::test::DialogDriver driver([&] {
      HWND dialog = WaitForDialog("Save File As...");
      if (!dialog) return;
      Press(dialog, IDCANCEL);
      if (HWND box = WaitForDialog("*", dialog, 1500)) {
        unexpected = qb::test::WindowText(box) + ": " + qb::test::StaticTexts(box);
        Press(box, IDOK);
      }
    });
    qb::portable::DeliverPage(L"Online", kPage, system);  // not exactly "online": offline
  }
  EXPECT_EQ(unexpected, "");
  EXPECT_EQ(ReadBytes(tempPage()), kPageBytes);
  EXPECT_TRUE(Names(desktop()).empty());
  EXPECT_THAT(progress.logs, ElementsAre(L"Saving Temp file"));
}

}  // namespace

/*
 * Runs whole scans against a host double that is also its own page delivery, so host steps and
 * delivery steps land in one ordered list. A scan clears the stop flag, reads the result, encodes
 * it, closes the wait window, fills the page and writes it to the temporary folder, then delivers
 * it as the mode says. StepsToPageFile holds that shared prefix, and each test appends what its
 * case adds. An empty result, or a stop raised during encoding, ends the scan early.
 */
#include "portable/scan/scan_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Records every step, the page delivery's too, as one line ("log: ...", "write: path | text").
class RecordingHost : public qb::portable::ScanHost, public qb::portable::PageDelivery {
 public:
  std::wstring result = L"driver_1=a[;]b";
  std::wstring save_path = L"C:\\Users\\ann\\desktop\\drivers.html";
  bool stop_after_encoding = false;
  bool stop = true;  // set before the scan: the scan must clear it
  std::vector<std::wstring> steps;

  void SetStatus(const std::wstring& text) override { steps.push_back(L"status: " + text); }
  void WriteLog(const std::wstring& message) override { steps.push_back(L"log: " + message); }
  void AppendTrace(const std::wstring& line) override { steps.push_back(L"trace: " + line); }
  void DoEvents() override {}
  bool StopRequested() const override { return stop; }
  void ClearStopFlag() override {
    stop = false;
    steps.push_back(L"clear stop");
  }
  std::wstring GetScanResult() override {
    steps.push_back(L"get result");
    return result;
  }
  std::wstring EncryptData(const std::wstring& text) override {
    steps.push_back(L"encode " + text);
    if (stop_after_encoding) stop = true;  // as a cancel while the encoding let messages run
    return L"B64(" + text + L")";
  }
  void ShowMessage(const std::wstring& text) override { steps.push_back(L"message: " + text); }
  void UnloadWaitWindow() override { steps.push_back(L"unload wait"); }
  std::wstring FillPage(const std::wstring& encoded) override {
    steps.push_back(L"fill " + encoded);
    return L"<page " + encoded + L">";
  }
  // Returning itself routes the delivery's writes, opens and dialog into the same steps list.
  PageDelivery& Delivery() override { return *this; }
  std::wstring TempDir() override { return L"C:\\temp\\quillborne\\"; }
  void WritePage(const std::wstring& path, const std::wstring& text) override {
    steps.push_back(L"write: " + path + L" | " + text);
  }
  void OpenLink(const std::wstring& path) override { steps.push_back(L"open " + path); }
  void MinimiseMainWindow() override { steps.push_back(L"minimise"); }
  std::wstring ShowSaveAsDialog(const std::wstring& name, const std::wstring& folder) override {
    steps.push_back(L"save as " + name + L" in " + folder);
    return save_path;
  }
  std::wstring UserProfile() override { return L"C:\\Users\\ann"; }
};

// The steps every scan that gets a result takes up to its page file.
std::vector<std::wstring> StepsToPageFile(const std::wstring& mode) {
  // Fourteen entries. The tests use that count as the index of the first delivery step.
  return {L"clear stop",
          L"log: Start scanning file with mode:" + mode,
          L"status: Getting Drivers Information",
          L"log: GetScanResult_V2",
          L"get result",
          L"status: Getting PC Information",
          L"log: EncryptData",
          L"encode driver_1=a[;]b",
          L"log: Unload frmWait",
          L"unload wait",
          L"log: TemplateReplace",
          L"fill B64(driver_1=a[;]b)",
          L"log: Saving Temp file",
          L"write: C:\\temp\\quillborne\\driver.html | <page B64(driver_1=a[;]b)>"};
}

// a is taken by value, so the copy can be extended and returned.
std::vector<std::wstring> Concat(std::vector<std::wstring> a, const std::vector<std::wstring>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ScanDrivers, OnlineWritesTheTempPageOpensItAndMinimises) {
  RecordingHost host;
  qb::portable::ScanDrivers(L"online", host);
  EXPECT_THAT(host.steps, ElementsAreArray(Concat(
                              StepsToPageFile(L"online"),
                              {L"log: Openlink", L"open C:\\temp\\quillborne\\driver.html",
                               L"log: Openlink DONE", L"minimise", L"log: vbMinimized DONE"})));
}

TEST(ScanDrivers, OfflineSavesACopyWhereTheUserChoosesAndSaysSo) {
  RecordingHost host;
  qb::portable::ScanDrivers(L"offline", host);
  EXPECT_THAT(host.steps,
              ElementsAreArray(Concat(
                  StepsToPageFile(L"offline"),
                  {L"save as drivers in C:\\Users\\ann\\desktop",
                   L"write: C:\\Users\\ann\\desktop\\drivers.html | <page B64(driver_1=a[;]b)>",
                   L"message: You can copy this file to a computer with internet connection "
                   L"and open it"})));
}

TEST(ScanDrivers, OfflineCancelKeepsOnlyTheTempPageAndSaysNothing) {
  RecordingHost host;
  // An empty path is how the dialog reports a cancel here.
  host.save_path.clear();
  qb::portable::ScanDrivers(L"offline", host);
  EXPECT_THAT(host.steps,
              ElementsAreArray(Concat(StepsToPageFile(L"offline"),
                                      {L"save as drivers in C:\\Users\\ann\\desktop"})));
}

TEST(ScanDrivers, AnyModeButExactlyOnlineIsOffline) {
  for (const std::wstring mode : {L"Online", L"ONLINE", L"online ", L"", L"offline"}) {
    RecordingHost host;
    qb::portable::ScanDrivers(mode, host);
    EXPECT_EQ(host.steps.at(1), L"log: Start scanning file with mode:" + mode);
    // Index 14 is the first step after the page file. For every mode but exactly online, that step
    // is the save dialog.
    EXPECT_EQ(host.steps.at(StepsToPageFile(mode).size()),
              L"save as drivers in C:\\Users\\ann\\desktop");
  }
}

TEST(ScanDrivers, AnEmptyResultShowsTheErrorAndWritesNoPage) {
  RecordingHost host;
  // With no result, the scan shows the fixed error right after reading it: no status for PC
  // information, no encoding and no page.
  host.result.clear();
  qb::portable::ScanDrivers(L"online", host);
  EXPECT_THAT(host.steps,
              ElementsAre(L"clear stop", L"log: Start scanning file with mode:online",
                          L"status: Getting Drivers Information", L"log: GetScanResult_V2",
                          L"get result", L"message: Uknown error occcur"));
}

TEST(ScanDrivers, AStopDuringTheScanEndsItAfterEncodingWithoutAPage) {
  RecordingHost host;
  host.stop_after_encoding = true;
  qb::portable::ScanDrivers(L"online", host);
  const auto& full = StepsToPageFile(L"online");
  // The first eight entries end with the encode. The stop is noticed before the wait window is
  // unloaded, so no page is filled or written.
  EXPECT_THAT(host.steps, ElementsAreArray(full.begin(), full.begin() + 8));
}

TEST(ScanDrivers, AStopLeftFromAnEarlierScanIsClearedFirst) {
  // The stop flag starts true, so reaching the final minimise log proves it was cleared before any
  // check.
  RecordingHost host;  // stop is set before the scan starts
  qb::portable::ScanDrivers(L"online", host);
  EXPECT_EQ(host.steps.front(), L"clear stop");
  EXPECT_EQ(host.steps.back(), L"log: vbMinimized DONE");
}

}  // namespace

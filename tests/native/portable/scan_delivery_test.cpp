/*
 * Drives the page delivery through a recording double that turns every write, open, dialog and
 * message into one line, so each test compares the exact sequence. In every mode tested, the page
 * is first written to driver.html in the temporary folder. Only the exact mode online then opens
 * that file and minimises the main window. Any other mode offers to save it as drivers on the
 * desktop and, when a path comes back, writes the same page there and shows a message. A VbError
 * thrown by a write ends the delivery and reaches the caller.
 */
#include "portable/scan/scan_delivery.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "portable/support/vb_error.h"

namespace {

using ::testing::ElementsAre;

// Records every effect of a delivery as one line, in order.
class RecordingDelivery : public qb::portable::PageDelivery {
 public:
  std::vector<std::wstring> events;
  std::wstring dialog_answer;
  std::wstring refused_path;  // WritePage raises for this path

  void WriteLog(const std::wstring& m) override { events.push_back(L"log " + m); }
  // Ends with a backslash, so the page name is appended without a separator.
  std::wstring TempDir() override { return L"C:\\T\\quillborne\\"; }
  std::wstring UserProfile() override { return L"C:\\users\\ann"; }
  void WritePage(const std::wstring& path, const std::wstring& page) override {
    if (path == refused_path)
      throw qb::portable::VbError(5, L"file - WriteTextFile", path + L": refused");
    events.push_back(L"write " + path + L" <" + page + L">");
  }
  void OpenLink(const std::wstring& path) override { events.push_back(L"open " + path); }
  void MinimiseMainWindow() override { events.push_back(L"minimise"); }
  std::wstring ShowSaveAsDialog(const std::wstring& name, const std::wstring& folder) override {
    events.push_back(L"dialog " + name + L" in " + folder);
    // The tests leave this empty to stand for a cancelled dialog.
    return dialog_answer;
  }
  void ShowMessage(const std::wstring& text) override { events.push_back(L"message " + text); }
};

TEST(PortableDelivery, OnlyTheExactModeOnlineIsOnline) {
  EXPECT_TRUE(qb::portable::IsOnlineMode(L"online"));
  // The comparison neither folds case nor trims spaces. The streamed length tells the cases apart
  // in a failure message.
  for (const wchar_t* mode :
       {L"Online", L"ONLINE", L"online ", L" online", L"offline", L"", L"onlin"})
    EXPECT_FALSE(qb::portable::IsOnlineMode(mode)) << std::wstring(mode).size();
}

TEST(PortableDelivery, OnlineWritesTheTempPageOpensItAndMinimisesInThisOrder) {
  RecordingDelivery system;
  qb::portable::DeliverPage(L"online", L"PAGE", system);
  EXPECT_THAT(system.events,
              ElementsAre(L"log Saving Temp file", L"write C:\\T\\quillborne\\driver.html <PAGE>",
                          L"log Openlink", L"open C:\\T\\quillborne\\driver.html",
                          L"log Openlink DONE", L"minimise", L"log vbMinimized DONE"));
}

TEST(PortableDelivery, OfflineOffersDriversOnTheDesktopAndWritesTheSamePageThere) {
  // Case variants and the empty mode all take the offline path.
  for (const wchar_t* mode : {L"offline", L"Online", L""}) {
    RecordingDelivery system;
    system.dialog_answer = L"D:\\usb\\drivers.html";
    qb::portable::DeliverPage(mode, L"PAGE", system);
    EXPECT_THAT(
        system.events,
        ElementsAre(
            L"log Saving Temp file", L"write C:\\T\\quillborne\\driver.html <PAGE>",
            L"dialog drivers in C:\\users\\ann\\desktop", L"write D:\\usb\\drivers.html <PAGE>",
            L"message You can copy this file to a computer with internet connection and open it"));
  }
}

TEST(PortableDelivery, CancelledSaveKeepsOnlyTheTempPageAndSaysNothing) {
  RecordingDelivery system;
  // No answer is set, so the dialog returns empty text and neither a second write nor the message
  // follows.
  qb::portable::DeliverPage(L"offline", L"PAGE", system);
  EXPECT_THAT(system.events,
              ElementsAre(L"log Saving Temp file", L"write C:\\T\\quillborne\\driver.html <PAGE>",
                          L"dialog drivers in C:\\users\\ann\\desktop"));
}

TEST(PortableDelivery, RefusedWriteStopsTheDeliveryAndReachesTheCaller) {
  RecordingDelivery online;
  online.refused_path = L"C:\\T\\quillborne\\driver.html";
  EXPECT_THROW(qb::portable::DeliverPage(L"online", L"PAGE", online), qb::portable::VbError);
  // The temporary write is the one refused, so the exception leaves before the log line for the
  // open.
  EXPECT_THAT(online.events, ElementsAre(L"log Saving Temp file")) << "no page opened";

  RecordingDelivery offline;
  // The dialog answers with the refused path, so the temporary write succeeds and the second write
  // throws before the message.
  offline.dialog_answer = offline.refused_path = L"E:\\drivers.html";
  EXPECT_THROW(qb::portable::DeliverPage(L"offline", L"PAGE", offline), qb::portable::VbError);
  EXPECT_EQ(offline.events.back(), L"dialog drivers in C:\\users\\ann\\desktop")
      << "no success message";
}

TEST(PortableDelivery, FixedTextsAndTheSaveFolder) {
  EXPECT_STREQ(qb::portable::kEmptyResultMessage, L"Uknown error occcur");
  EXPECT_EQ(qb::portable::OfflineSaveFolder(L"C:\\users\\ann"), L"C:\\users\\ann\\desktop");
  // The folder is the profile with \desktop appended, even when the profile is empty.
  EXPECT_EQ(qb::portable::OfflineSaveFolder(L""), L"\\desktop");
}

}  // namespace

#include "portable/scan/save_dialog_hook_win.h"

#include <windows.h>

#include <cderr.h>
#include <commctrl.h>
#include <commdlg.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "dialog_driver.h"
#include "scratch_folder.h"

namespace {

using qb::test::Press;
using qb::test::ScratchFolder;
using qb::test::WaitForDialog;
using qb::test::Wide;

constexpr char kTitle[] = "Save File As...";
constexpr bool k64Bit = sizeof(void*) == 8;

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

bool SamePath(const std::string& a, const std::string& b) {
  return _stricmp(a.c_str(), b.c_str()) == 0;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }
std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

TEST(SaveAsDialog, CommonDialogLibraryIsVersionFiveOrLater) {
  EXPECT_TRUE(qb::portable::IsComdlgVersion5());
}

TEST(SaveAsDialog, RequestHoldsEveryFieldAsStated) {
  ScratchFolder folder;
  qb::portable::SaveAsDialogRequest request(L"drivers", Wide(folder.path()));
  const OPENFILENAMEA& f = request.fields();

  // The version 5 structure: 88 bytes in a 32-bit build, the 64-bit layout's own size there.
  EXPECT_EQ(f.lStructSize, sizeof(OPENFILENAMEA));
  EXPECT_EQ(f.lStructSize, k64Bit ? 152u : 88u);
  EXPECT_EQ(f.hwndOwner, nullptr);
  EXPECT_EQ(f.hInstance, nullptr);
  static const char kFilter[] = "All Files (*.*)\0*.*\0HTML (.html)\0*.html\0";
  ASSERT_NE(f.lpstrFilter, nullptr);
  EXPECT_EQ(std::memcmp(f.lpstrFilter, kFilter, sizeof kFilter), 0);
  EXPECT_EQ(f.lpstrCustomFilter, nullptr);
  EXPECT_EQ(f.nFilterIndex, 2u);
  EXPECT_STREQ(f.lpstrFile, "drivers");
  EXPECT_EQ(f.nMaxFile, 700u);
  for (std::size_t i = 7; i < 7 + 700; ++i) ASSERT_EQ(f.lpstrFile[i], '\0') << i;
  ASSERT_NE(f.lpstrFileTitle, nullptr);
  for (std::size_t i = 0; i < 260; ++i) ASSERT_EQ(f.lpstrFileTitle[i], '\0') << i;
  EXPECT_EQ(f.nMaxFileTitle, 260u);
  EXPECT_STREQ(f.lpstrInitialDir, folder.path().c_str());
  EXPECT_STREQ(f.lpstrTitle, kTitle);
  EXPECT_EQ(f.Flags, 0x1088042Eu);
  EXPECT_STREQ(f.lpstrDefExt, "doc");
  EXPECT_EQ(f.lCustData, 0);
  EXPECT_EQ(f.lpfnHook, &qb::portable::FileDialogHookProc);
  EXPECT_EQ(f.lpTemplateName, nullptr);
  EXPECT_EQ(f.pvReserved, nullptr);
  EXPECT_EQ(f.dwReserved, 0u);
  EXPECT_EQ(f.FlagsEx, 0u);
}

// What the dialog got: the structure its hook receives with WM_INITDIALOG.
struct SeenByDialog {
  DWORD size = 0;
  DWORD flags = 0;
  DWORD filter_index = 0;
} g_seen;

UINT_PTR CALLBACK RecordingHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG && lParam) {
    const auto* fields = reinterpret_cast<const OPENFILENAMEA*>(lParam);
    g_seen = {fields->lStructSize, fields->Flags, fields->nFilterIndex};
  }
  return qb::portable::FileDialogHookProc(dialog, message, wParam, lParam);
}

struct DialogLook {
  std::string title, file_name, filter, folder;
};

TEST(SaveAsDialog, CancelGivesEmptyTextAfterTheDialogShowedItsSettings) {
  ScratchFolder folder;
  qb::portable::SaveAsDialogRequest request(L"drivers", Wide(folder.path()));
  request.fields().lpfnHook = RecordingHook;
  g_seen = {};
  DialogLook look;
  std::wstring result = L"<not returned>";
  {
    qb::test::DialogDriver driver([&] {
      HWND dialog = WaitForDialog(kTitle);
      if (!dialog) return;
      qb::test::WaitUntil([&] { return qb::test::SelectedFilter(dialog) != "<none>"; }, 5000);
      look = {qb::test::WindowText(dialog), qb::test::WindowText(qb::test::FileNameControl(dialog)),
              qb::test::SelectedFilter(dialog), qb::test::CurrentFolder(dialog)};
      Press(dialog, IDCANCEL);
    });
    result = request.Run();
  }
  EXPECT_EQ(result, L"");
  EXPECT_EQ(look.title, kTitle);
  EXPECT_EQ(look.file_name, "drivers");
  EXPECT_EQ(look.filter, "HTML (.html)");
  EXPECT_TRUE(SamePath(look.folder, folder.path())) << look.folder;
  EXPECT_EQ(g_seen.size, k64Bit ? 152u : 88u);
  EXPECT_EQ(g_seen.flags & 0x1088042Eu, 0x1088042Eu) << std::hex << g_seen.flags;
  EXPECT_EQ(g_seen.filter_index, 2u);
}

// The short size (a library older than version 5) still shows the dialog; the other build's
// sizes (a 32-bit size in a 64-bit build, or the reverse) are refused before any dialog shows,
// and the refusal looks like a cancel to the caller.
TEST(SaveAsDialog, OnlyThisBuildsOwnSizesShowTheDialog) {
  struct Case {
    DWORD size;
    bool shows;
  };
  const DWORD full = sizeof(OPENFILENAMEA), shorter = offsetof(OPENFILENAMEA, pvReserved);
  const DWORD otherFull = k64Bit ? 88 : 152, otherShorter = k64Bit ? 76 : 136;
  for (const Case& c :
       {Case{full, true}, Case{shorter, true}, Case{otherFull, false}, Case{otherShorter, false}}) {
    ScratchFolder folder;
    qb::portable::SaveAsDialogRequest request(L"drivers", Wide(folder.path()));
    request.fields().lStructSize = c.size;
    bool shown = false;
    DWORD error = 0;
    {
      qb::test::DialogDriver driver([&] {
        if (HWND dialog = WaitForDialog(kTitle, nullptr, 3000)) {
          shown = true;
          Press(dialog, IDCANCEL);
        }
      });
      EXPECT_EQ(request.Run(), L"") << c.size;
      error = ::CommDlgExtendedError();
    }
    EXPECT_EQ(shown, c.shows) << c.size;
    EXPECT_EQ(error, c.shows ? 0u : static_cast<DWORD>(CDERR_STRUCTSIZE)) << c.size;
  }
}

// Shows the dialog, presses Save and answers an overwrite question, if one comes, with
// `answer`; cancels the dialog when it is still open afterwards. The question's text, or "".
std::wstring SaveProposedName(const std::string& folder, int answer, std::string& question) {
  std::wstring result = L"<not returned>";
  qb::test::DialogDriver driver([&] {
    HWND dialog = WaitForDialog(kTitle);
    if (!dialog) return;
    Press(dialog, IDOK);
    if (HWND box = WaitForDialog("*", dialog, 3000)) {
      question = qb::test::StaticTexts(box);
      Press(box, answer);
      if (answer == IDNO && qb::test::WaitUntil([&] { return !::IsWindow(box); }, 5000) &&
          ::IsWindowVisible(dialog))
        Press(dialog, IDCANCEL);
    }
  });
  result = qb::portable::ShowSaveAsDialog(L"drivers", Wide(folder));
  return result;
}

TEST(SaveAsDialog, AcceptingTheProposedNameGivesDriversWithTheFiltersExtension) {
  ScratchFolder folder;
  std::string question;
  const std::string path = Narrow(SaveProposedName(folder.path(), IDYES, question));
  EXPECT_EQ(question, "") << "nothing to overwrite";
  EXPECT_TRUE(SamePath(FolderOf(path), folder.path())) << path;
  EXPECT_EQ(NameOf(path), "drivers.html") << path;
  EXPECT_TRUE(qb::test::Names(folder.path()).empty()) << "the dialog only names the file";
}

TEST(SaveAsDialog, AnExistingFileIsOnlyChosenAfterTheUserAgreesToReplaceIt) {
  struct Case {
    int answer;
    bool chosen;
  };
  for (const Case& c : {Case{IDNO, false}, Case{IDYES, true}}) {
    ScratchFolder folder;
    qb::test::WriteBytes(folder / "drivers.html", "old page");
    std::string question;
    const std::string path = Narrow(SaveProposedName(folder.path(), c.answer, question));
    // Wine asks "File already exists." and "Do you want to replace it?" without the name.
    EXPECT_NE(question.find("already exists"), std::string::npos) << c.answer << ": " << question;
    if (c.chosen)
      EXPECT_TRUE(SamePath(path, folder / "drivers.html")) << path;
    else
      EXPECT_EQ(path, "") << "declined, then cancelled";
    EXPECT_EQ(qb::test::ReadBytes(folder / "drivers.html"), "old page");
  }
}

// The shell's file list of the dialog's current folder.
HWND FileList(HWND dialog) {
  HWND view = ::FindWindowExA(dialog, nullptr, "SHELLDLL_DefView", nullptr);
  return view ? ::FindWindowExA(view, nullptr, WC_LISTVIEWA, nullptr) : nullptr;
}

bool InDetailsView(HWND dialog) {
  HWND list = FileList(dialog);
  return list && (::GetWindowLongA(list, GWL_STYLE) & LVS_TYPEMASK) == LVS_REPORT;
}

UINT_PTR CALLBACK IdleHook(HWND, UINT, WPARAM, LPARAM) { return 0; }

TEST(SaveAsDialog, WithoutTheHooksWorkTheListIsNotInDetails) {
  ScratchFolder folder;
  qb::portable::SaveAsDialogRequest request(L"drivers", Wide(folder.path()));
  request.fields().lpfnHook = IdleHook;
  bool listShown = false, details = true;
  {
    qb::test::DialogDriver driver([&] {
      HWND dialog = WaitForDialog(kTitle);
      if (!dialog) return;
      listShown = qb::test::WaitUntil([&] { return FileList(dialog) != nullptr; }, 5000);
      ::Sleep(500);  // time enough for a switch, were there one
      details = InDetailsView(dialog);
      Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(request.Run(), L"");
  }
  EXPECT_TRUE(listShown);
  EXPECT_FALSE(details) << "the system's own first view; the hook is what changes it";
}

TEST(SaveAsDialog, EveryFolderTheDialogShowsIsListedInDetails) {
  ScratchFolder folder;
  ASSERT_TRUE(::CreateDirectoryA((folder / "sub").c_str(), nullptr));
  bool detailsAtStart = false, listAfterSwitch = false, detailsAfterChange = false;
  std::string folderAfterChange;
  {
    qb::test::DialogDriver driver([&] {
      HWND dialog = WaitForDialog(kTitle);
      if (!dialog) return;
      detailsAtStart = qb::test::WaitUntil([&] { return InDetailsView(dialog); }, 5000);
      // Back to the plain list by hand, then into another folder: the hook switches again.
      ::SendMessageA(::FindWindowExA(dialog, nullptr, "SHELLDLL_DefView", nullptr), WM_COMMAND,
                     0x702B, 0);
      listAfterSwitch = !InDetailsView(dialog);
      ::SetWindowTextA(qb::test::FileNameControl(dialog), "sub");
      Press(dialog, IDOK);
      qb::test::WaitUntil([&] { return NameOf(qb::test::CurrentFolder(dialog)) == "sub"; }, 5000);
      folderAfterChange = qb::test::CurrentFolder(dialog);
      detailsAfterChange = qb::test::WaitUntil([&] { return InDetailsView(dialog); }, 5000);
      Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(qb::portable::ShowSaveAsDialog(L"drivers", Wide(folder.path())), L"");
  }
  EXPECT_TRUE(detailsAtStart);
  EXPECT_TRUE(listAfterSwitch);
  EXPECT_TRUE(SamePath(folderAfterChange, folder / "sub")) << folderAfterChange;
  EXPECT_TRUE(detailsAfterChange);
}

}  // namespace

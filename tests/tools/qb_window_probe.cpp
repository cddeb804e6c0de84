// Reads windows of another program for the GUI tests (Win32 sees what X does not: classes,
// control identifiers, texts, enabled states).
//   qb_window_probe list                         visible top-level windows: hwnd class enabled title
//   qb_window_probe state <title> [class]        "visible|hidden enabled|disabled WxH" (client size)
//   qb_window_probe children <title> [class]     id class x,y,w,h text   (one line per child)
//   qb_window_probe text <title> <id> [class]    the text of one child control
//   qb_window_probe press <title> <id> [class]   clicks a button of the window (BM_CLICK)
//   qb_window_probe close <title> [class]        asks the window to close (WM_CLOSE)
//   qb_window_probe shown <title> <id> [class]   "visible|hidden" of one child control
//   qb_window_probe placement <title> [class]    "minimised|maximised|normal"
//   qb_window_probe fit <title> <id> <face> <px> <weight>
//                                                "<text width> <client width> <face>": the width
//                                                of a child's text in that font (a window's own
//                                                font handle is of no use in another process)
//                                                beside the child's width, and the face Wine
//                                                chose for the name
//   qb_window_probe watch <title> <ms> <other>   waits for <title> to be shown then hidden again;
//                                                prints "watching", then "shown other=enabled|
//                                                disabled" and "hidden"
//   qb_window_probe snap <title> <ms> <file.bmp> waits for <title> to be shown and copies its
//                                                part of the screen while it stays shown; once
//                                                it is hidden again (or after <ms>) writes the
//                                                last copy taken while it showed; prints
//                                                "watching", then "snapped WxH"
//   qb_window_probe foreground                   class and title of the foreground window
//   qb_window_probe checked <title> <id> [class] "checked" or "unchecked" of a check box
//   qb_window_probe at <title> <x> <y> [class]   the control id of the visible child under that
//                                                screen point ("none" when no child is there)
//   qb_window_probe focus <title> [class]        the control id of the child of that window
//                                                that has the keyboard focus, "window" when the
//                                                window itself has it, "elsewhere" otherwise
//   qb_window_probe buttons <title> [class]      class and title of each window of that window's
//                                                program that the shell gives a task-bar button
//   qb_window_probe iconic <title> [class]       "iconic" or "normal"
//   qb_window_probe syscommand <title> minimize|restore|close [class]
//                                                what the task-bar button's menu sends
//   qb_window_probe processes                    the file name of every program running in the
//                                                prefix, one per line
//   qb_window_probe version <file>               the file's version resource: "FILEVERSION a.b.c.d",
//                                                "PRODUCTVERSION a.b.c.d", one "Name=value" line
//                                                per string of its first translation, and
//                                                "manifest=yes|no" (an application manifest)
// Exit code 0 on success, 1 when the window is not there (or the watch timed out), 2 on usage.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shared/win/handles_win.h"

namespace {

struct Query {
  const char* title;
  const char* window_class;  // null: any
  bool visible_only;
  HWND found;
};

std::string ClassOf(HWND window) {
  char name[256] = {};
  ::GetClassNameA(window, name, sizeof name - 1);
  return name;
}

std::string TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!::SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
    return std::string();
  std::vector<char> buffer(length + 1, '\0');
  DWORD_PTR copied = 0;
  ::SendMessageTimeoutA(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                        SMTO_ABORTIFHUNG, 2000, &copied);
  return std::string(buffer.data(), copied);
}

// Line breaks shown as \r and \n so each child stays on one line.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

BOOL CALLBACK Match(HWND window, LPARAM param) {
  auto* q = reinterpret_cast<Query*>(param);
  if (q->visible_only && !::IsWindowVisible(window)) return TRUE;
  if (q->window_class && ClassOf(window) != q->window_class) return TRUE;
  char title[1024] = {};
  ::GetWindowTextA(window, title, sizeof title - 1);
  if (std::strcmp(title, q->title) != 0) return TRUE;
  q->found = window;
  return FALSE;
}

HWND FindTop(const char* title, const char* windowClass, bool visibleOnly) {
  Query q{title, windowClass, visibleOnly, nullptr};
  ::EnumWindows(Match, reinterpret_cast<LPARAM>(&q));
  return q.found;
}

BOOL CALLBACK PrintTop(HWND window, LPARAM) {
  if (!::IsWindowVisible(window)) return TRUE;
  char title[1024] = {};
  ::GetWindowTextA(window, title, sizeof title - 1);
  std::printf("%p\t%s\t%s\t%s\n", static_cast<void*>(window), ClassOf(window).c_str(),
              ::IsWindowEnabled(window) ? "enabled" : "disabled", title);
  return TRUE;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM parent) {
  if (::GetParent(child) != reinterpret_cast<HWND>(parent)) return TRUE;  // direct children only
  RECT r{};
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(HWND_DESKTOP, reinterpret_cast<HWND>(parent), reinterpret_cast<POINT*>(&r), 2);
  std::printf("%d\t%s\t%ld,%ld,%ld,%ld\t%s\n", ::GetDlgCtrlID(child), ClassOf(child).c_str(),
              r.left, r.top, r.right - r.left, r.bottom - r.top, OneLine(TextOf(child)).c_str());
  return TRUE;
}

std::string Describe(HWND window) {
  char title[1024] = {};
  ::GetWindowTextA(window, title, sizeof title - 1);
  return ClassOf(window) + "\t" + title;
}

// The shell's rule: a visible top-level window that is not a tool window gets a button when it
// has no owner or asks for one with WS_EX_APPWINDOW.
bool HasTaskbarButton(HWND window) {
  const LONG_PTR exStyle = ::GetWindowLongPtrA(window, GWL_EXSTYLE);
  if (!::IsWindowVisible(window) || (exStyle & WS_EX_TOOLWINDOW)) return false;
  return !::GetWindow(window, GW_OWNER) || (exStyle & WS_EX_APPWINDOW);
}

BOOL CALLBACK PrintButton(HWND window, LPARAM program) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process == static_cast<DWORD>(program) && HasTaskbarButton(window))
    std::printf("%s\n", Describe(window).c_str());
  return TRUE;
}

int PrintButtons(HWND anyWindowOfTheProgram) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(anyWindowOfTheProgram, &process);
  ::EnumWindows(PrintButton, static_cast<LPARAM>(process));
  return 0;
}

int SysCommand(HWND window, const std::string& what) {
  WPARAM command = 0;
  if (what == "minimize")
    command = SC_MINIMIZE;
  else if (what == "restore")
    command = SC_RESTORE;
  else if (what == "close")
    command = SC_CLOSE;
  else
    return 2;
  ::PostMessageA(window, WM_SYSCOMMAND, command, 0);
  return 0;
}

int Watch(const char* title, int milliseconds, const char* other) {
  const DWORD start = ::GetTickCount();
  // The windows are looked up once, so each round of the loop asks the server as little as
  // possible and the scan is not slowed down. A window created only when shown (a form loaded
  // on demand) is looked for until it appears; once destroyed it counts as hidden.
  HWND window = FindTop(title, nullptr, false);
  HWND otherWindow = FindTop(other, nullptr, true);
  if (!otherWindow) return 1;
  std::printf("watching\n");
  std::fflush(stdout);
  bool shown = false;
  DWORD shownAt = 0;
  while (::GetTickCount() - start < static_cast<DWORD>(milliseconds)) {
    if (!window) window = FindTop(title, nullptr, true);
    const bool visible = window && ::IsWindowVisible(window) != FALSE;
    if (visible && !shown) {
      std::printf("shown other=%s\n", ::IsWindowEnabled(otherWindow) ? "enabled" : "disabled");
      std::fprintf(stderr, "shown %lu ms after the watch began\n",
                   static_cast<unsigned long>(::GetTickCount() - start));
      std::fflush(stdout);
      shown = true;
      shownAt = ::GetTickCount();
    } else if (!visible && shown) {
      std::printf("hidden\n");
      std::fprintf(stderr, "shown for about %lu ms\n",
                   static_cast<unsigned long>(::GetTickCount() - shownAt));
      return 0;
    }
    ::Sleep(1);
  }
  return 1;
}

// Part of the screen as a 24-bit bottom-up DIB: the pixel data of a BMP file.
struct ScreenShot {
  LONG width = 0;
  LONG height = 0;
  std::vector<BYTE> pixels;
};

bool CopyScreen(const RECT& area, ScreenShot& shot) {
  const LONG width = area.right - area.left;
  const LONG height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return false;
  const qb::win::WindowDc screen(nullptr);
  if (!screen.get()) return false;
  const qb::win::MemoryDc memory(::CreateCompatibleDC(screen.get()));
  const qb::win::GdiObject bitmap(::CreateCompatibleBitmap(screen.get(), width, height));
  if (!memory || !bitmap) return false;
  {
    const qb::win::Selection selected(memory.get(), bitmap.get());
    if (!::BitBlt(memory.get(), 0, 0, width, height, screen.get(), area.left, area.top, SRCCOPY))
      return false;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  shot.pixels.assign(stride * static_cast<std::size_t>(height), 0);
  if (::GetDIBits(memory.get(), static_cast<HBITMAP>(bitmap.get()), 0, static_cast<UINT>(height),
                  shot.pixels.data(), &info, DIB_RGB_COLORS) != height)
    return false;
  shot.width = width;
  shot.height = height;
  return true;
}

bool WriteBmp(const char* path, const ScreenShot& shot) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = shot.width;
  header.biHeight = shot.height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = static_cast<DWORD>(file.bfOffBits + shot.pixels.size());
  const qb::win::FileHandle out(::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out) return false;
  DWORD written = 0;
  return ::WriteFile(out.get(), &file, sizeof file, &written, nullptr) &&
         ::WriteFile(out.get(), &header, sizeof header, &written, nullptr) &&
         ::WriteFile(out.get(), shot.pixels.data(), static_cast<DWORD>(shot.pixels.size()),
                     &written, nullptr);
}

// A window shown for a moment (the wait window of a short scan) is copied from the screen
// every few milliseconds while it shows; the last copy is the most completely drawn one. A
// copy counts only when the window still showed after it was taken.
int Snap(const char* title, int milliseconds, const char* path) {
  const DWORD start = ::GetTickCount();
  std::printf("watching\n");
  std::fflush(stdout);
  HWND window = nullptr;
  ScreenShot last;
  while (::GetTickCount() - start < static_cast<DWORD>(milliseconds)) {
    if (!window) window = FindTop(title, nullptr, true);
    RECT area{};
    if (window && !(::IsWindowVisible(window) && ::GetWindowRect(window, &area))) break;
    ScreenShot shot;
    if (window && CopyScreen(area, shot) && ::IsWindowVisible(window)) last = std::move(shot);
    ::Sleep(window ? 30 : 1);
  }
  if (last.pixels.empty() || !WriteBmp(path, last)) return 1;
  std::printf("snapped %ldx%ld\n", last.width, last.height);
  return 0;
}

// The child's one-line text measured in a font made as the programs make theirs.
int Fit(HWND child, const char* face, int pixels, int weight) {
  HFONT font = ::CreateFontA(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, face);
  if (!font) return 1;
  HDC dc = ::GetDC(nullptr);
  if (!dc) {
    ::DeleteObject(font);
    return 1;
  }
  HGDIOBJ old = ::SelectObject(dc, font);
  const std::string text = TextOf(child);
  SIZE extent{};
  ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  char chosen[LF_FACESIZE] = {};
  ::GetTextFaceA(dc, sizeof chosen, chosen);
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  ::DeleteObject(font);
  RECT client{};
  ::GetClientRect(child, &client);
  std::printf("%ld %ld %s\n", extent.cx, client.right, chosen);
  return 0;
}

int PrintProcesses() {
  const qb::win::FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.Valid()) return 1;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32First(snapshot.get(), &entry); more;
       more = ::Process32Next(snapshot.get(), &entry))
    std::printf("%s\n", entry.szExeFile);
  return 0;
}

}  // namespace

// Which of the window's children has the focus of the window's thread.
int PrintFocus(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info)) return 1;
  if (info.hwndFocus == window)
    std::printf("window\n");
  else if (info.hwndFocus && ::IsChild(window, info.hwndFocus))
    std::printf("%d\n", ::GetDlgCtrlID(info.hwndFocus));
  else
    std::printf("elsewhere\n");
  return 0;
}

std::string Dotted(DWORD high, DWORD low) {
  return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." +
         std::to_string(HIWORD(low)) + "." + std::to_string(LOWORD(low));
}

bool HasManifest(const char* file) {
  HMODULE module = ::LoadLibraryExA(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return false;
  const bool found = ::FindResourceA(module, MAKEINTRESOURCEA(1), RT_MANIFEST) != nullptr;
  ::FreeLibrary(module);
  return found;
}

int PrintVersion(const char* file) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(file, &ignored);
  if (size == 0) return 1;
  std::vector<char> data(size);
  if (!::GetFileVersionInfoA(file, 0, size, data.data())) return 1;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (::VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
    std::printf("FILEVERSION %s\n", Dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS).c_str());
    std::printf("PRODUCTVERSION %s\n",
                Dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS).c_str());
  }
  WORD* translation = nullptr;
  if (::VerQueryValueA(data.data(), "\\VarFileInfo\\Translation",
                       reinterpret_cast<void**>(&translation), &length) &&
      length >= 4) {
    for (const char* name :
         {"CompanyName", "FileDescription", "FileVersion", "InternalName", "LegalCopyright",
          "OriginalFilename", "ProductName", "ProductVersion"}) {
      char query[96];
      std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", translation[0],
                    translation[1], name);
      char* value = nullptr;
      if (::VerQueryValueA(data.data(), query, reinterpret_cast<void**>(&value), &length) && value)
        std::printf("%s=%s\n", name, value);
    }
  }
  std::printf("manifest=%s\n", HasManifest(file) ? "yes" : "no");
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string command = argv[1];
  if (command == "list") {
    ::EnumWindows(PrintTop, 0);
    return 0;
  }
  if (command == "processes") return PrintProcesses();
  if (command == "version" && argc == 3) return PrintVersion(argv[2]);
  if (command == "watch" && argc == 5) return Watch(argv[2], std::atoi(argv[3]), argv[4]);
  if (command == "snap" && argc == 5) return Snap(argv[2], std::atoi(argv[3]), argv[4]);
  if (command == "foreground") {
    HWND window = ::GetForegroundWindow();
    if (!window) return 1;
    std::printf("%s\n", Describe(window).c_str());
    return 0;
  }
  if (argc < 3) return 2;
  const char* title = argv[2];
  if (command == "state") {
    HWND window = FindTop(title, argc > 3 ? argv[3] : nullptr, false);
    if (!window) return 1;
    RECT client{};
    ::GetClientRect(window, &client);
    std::printf("%s %s %ldx%ld\n", ::IsWindowVisible(window) ? "visible" : "hidden",
                ::IsWindowEnabled(window) ? "enabled" : "disabled", client.right, client.bottom);
    return 0;
  }
  if (command == "children") {
    HWND window = FindTop(title, argc > 3 ? argv[3] : nullptr, true);
    if (!window) return 1;
    ::EnumChildWindows(window, PrintChild, reinterpret_cast<LPARAM>(window));
    return 0;
  }
  if (command == "press" && argc >= 4) {
    HWND window = FindTop(title, argc > 4 ? argv[4] : nullptr, true);
    HWND button = window ? ::GetDlgItem(window, std::atoi(argv[3])) : nullptr;
    if (!button) return 1;
    ::PostMessageA(button, BM_CLICK, 0, 0);
    return 0;
  }
  if (command == "close") {
    HWND window = FindTop(title, argc > 3 ? argv[3] : nullptr, false);
    if (!window) return 1;
    ::PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
  }
  if (command == "shown" && argc >= 4) {
    HWND window = FindTop(title, argc > 4 ? argv[4] : nullptr, false);
    HWND child = window ? ::GetDlgItem(window, std::atoi(argv[3])) : nullptr;
    if (!child) return 1;
    std::printf("%s\n", ::IsWindowVisible(child) ? "visible" : "hidden");
    return 0;
  }
  if (command == "placement") {
    HWND window = FindTop(title, argc > 3 ? argv[3] : nullptr, false);
    if (!window) return 1;
    std::printf("%s\n", ::IsIconic(window)   ? "minimised"
                        : ::IsZoomed(window) ? "maximised"
                                             : "normal");
    return 0;
  }
  if (command == "fit" && argc == 7) {
    HWND window = FindTop(title, nullptr, true);
    HWND child = window ? ::GetDlgItem(window, std::atoi(argv[3])) : nullptr;
    if (!child) return 1;
    return Fit(child, argv[4], std::atoi(argv[5]), std::atoi(argv[6]));
  }
  if (command == "buttons") {
    HWND window = FindTop(title, argc > 3 ? argv[3] : nullptr, false);
    return window ? PrintButtons(window) : 1;
  }
  if (command == "iconic") {
    HWND window = FindTop(title, argc > 3 ? argv[3] : nullptr, false);
    if (!window) return 1;
    std::printf("%s\n", ::IsIconic(window) ? "iconic" : "normal");
    return 0;
  }
  if (command == "syscommand" && argc >= 4) {
    HWND window = FindTop(title, argc > 4 ? argv[4] : nullptr, false);
    return window ? SysCommand(window, argv[3]) : 1;
  }
  if (command == "checked" && argc >= 4) {
    HWND window = FindTop(title, argc > 4 ? argv[4] : nullptr, true);
    HWND box = window ? ::GetDlgItem(window, std::atoi(argv[3])) : nullptr;
    if (!box) return 1;
    const bool ticked = ::SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    std::printf("%s\n", ticked ? "checked" : "unchecked");
    return 0;
  }
  if (command == "at" && argc >= 5) {
    HWND window = FindTop(title, argc > 5 ? argv[5] : nullptr, true);
    if (!window) return 1;
    POINT at{std::atoi(argv[3]), std::atoi(argv[4])};
    ::ScreenToClient(window, &at);
    HWND child = ::ChildWindowFromPointEx(window, at, CWP_SKIPINVISIBLE);
    if (child && child != window)
      std::printf("%d\n", ::GetDlgCtrlID(child));
    else
      std::printf("none\n");
    return 0;
  }
  if (command == "focus") {
    HWND window = FindTop(title, argc > 3 ? argv[3] : nullptr, true);
    return window ? PrintFocus(window) : 1;
  }
  if (command == "text" && argc >= 4) {
    HWND window = FindTop(title, argc > 4 ? argv[4] : nullptr, true);
    if (!window) return 1;
    HWND child = ::GetDlgItem(window, std::atoi(argv[3]));
    if (!child) return 1;
    std::printf("%s\n", TextOf(child).c_str());
    return 0;
  }
  return 2;
}

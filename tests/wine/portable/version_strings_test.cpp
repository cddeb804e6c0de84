#include "portable/processes/version_strings_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "process_trace_recorder.h"
#include "scratch_folder.h"
#include "test_program_path.h"

namespace {

using qb::portable::test::TraceRecorder;
using qb::test::ScratchFolder;
using qb::test::Wide;

using qb::test::BuildFolder;
using qb::test::SelfPath;

// --- A version resource written by hand, block by block, as the resource format lays it out:
// length, value length, type, key (UTF-16, zero-terminated), value, children, each aligned to
// four bytes.
void PadTo4(std::string& bytes) {
  while (bytes.size() % 4) bytes.push_back('\0');
}

std::string Utf16(const std::wstring& text) {
  std::string bytes;
  for (wchar_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
  }
  bytes.append(2, '\0');
  return bytes;
}

std::string Block(const std::wstring& key, const std::string& value, WORD valueLength, WORD type,
                  const std::vector<std::string>& children = {}) {
  std::string bytes(6, '\0');
  bytes += Utf16(key);
  PadTo4(bytes);
  bytes += value;
  PadTo4(bytes);
  for (const std::string& child : children) {
    bytes += child;
    PadTo4(bytes);
  }
  const WORD header[3] = {static_cast<WORD>(bytes.size()), valueLength, type};
  std::memcpy(bytes.data(), header, sizeof header);
  return bytes;
}

std::string StringValue(const std::wstring& name, const std::wstring& text) {
  return Block(name, Utf16(text), static_cast<WORD>(text.size() + 1), 1);
}

std::string FixedInfo() {
  VS_FIXEDFILEINFO fixed{};
  fixed.dwSignature = VS_FFI_SIGNATURE;
  fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
  return std::string(reinterpret_cast<const char*>(&fixed), sizeof fixed);
}

// One string table under `tableKey`; a translation entry when `translation` is given.
std::string VersionResource(const std::wstring& tableKey, const DWORD* translation) {
  const std::string table =
      Block(tableKey, "", 0, 1,
            {StringValue(L"CompanyName", L"Hand Made"), StringValue(L"ProductName", L"Fixture"),
             StringValue(L"ProductVersion", L"2.0"), StringValue(L"FileVersion", L"2.0.0.7")});
  std::vector<std::string> children = {Block(L"StringFileInfo", "", 0, 1, {table})};
  if (translation) {
    const std::string entry(reinterpret_cast<const char*>(translation), sizeof *translation);
    children.push_back(Block(L"VarFileInfo", "", 0, 1, {Block(L"Translation", entry, 4, 0)}));
  }
  return Block(L"VS_VERSION_INFO", FixedInfo(), sizeof(VS_FIXEDFILEINFO), 0, children);
}

// A copy of this test program that carries the given version resource.
bool WriteProgramWithResource(const std::string& path, const std::string& resource) {
  if (!::CopyFileA(SelfPath().c_str(), path.c_str(), FALSE)) return false;
  HANDLE update = ::BeginUpdateResourceA(path.c_str(), FALSE);
  if (!update) return false;
  std::string data = resource;
  const bool added = ::UpdateResourceA(
      update, MAKEINTRESOURCEA(16) /* RT_VERSION */, MAKEINTRESOURCEA(VS_VERSION_INFO),
      MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), data.data(), static_cast<DWORD>(data.size()));
  return ::EndUpdateResourceA(update, !added) && added;
}

std::wstring VersionText(const std::string& path) {
  TraceRecorder progress;
  return qb::portable::GetFileVersionText(Wide(path), progress);
}

TEST(VersionInfo, ReadsTheFirstTranslationOfAProgram) {
  const std::string program = BuildFolder() + "quillborne_portable.exe";
  ASSERT_TRUE(qb::test::Exists(program)) << program;
  TraceRecorder progress;
  qb::portable::VersionInfo info(progress);
  info.SetFileName(Wide(program));
  EXPECT_EQ(info.FileName(), Wide(program));
  EXPECT_EQ(info.Key(), L"040904B0");
  EXPECT_EQ(info.CompanyName(), L"Quillborne");
  EXPECT_EQ(info.ProductName(), L"quillborne_portable");
  EXPECT_EQ(info.ProductVersion(), L"4.2.5.001");
  EXPECT_EQ(info.FileVersion(), L"4.2.5.001");
  const std::vector<std::wstring> trace = {L"START GETLANGE INFO:" + Wide(program),
                                           L"GETLANGE INFO"};
  EXPECT_EQ(progress.trace, trace);
  EXPECT_EQ(qb::portable::GetFileVersionText(Wide(program), progress),
            L"Quillborne==quillborne_portable==4.2.5.001==4.2.5.001");
}

// Resources written for the test: the translation decides which string table is read.
TEST(VersionInfo, TranslationKeyChoosesTheStringTable) {
  ScratchFolder folder;
  const DWORD neutral = 0;               // language 0, code page 0
  const DWORD english1252 = 0x04E40409;  // language 0409, code page 04E4
  const DWORD german = 0x04B00407;       // no table of that key
  const struct {
    const char* what;
    const wchar_t* table;
    const DWORD* translation;
    const wchar_t* text;
  } cases[] = {
      {"language 0, code page 0 reads 040904E4", L"040904E4", &neutral,
       L"Hand Made==Fixture==2.0==2.0.0.7"},
      {"the table the translation names", L"040904E4", &english1252,
       L"Hand Made==Fixture==2.0==2.0.0.7"},
      {"no table under the translation's key", L"040904E4", &german, L"======"},
      {"no translation at all", L"040904E4", nullptr, L"======"},
      {"language 0 is not looked up as 0000", L"00000000", &neutral, L"======"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = folder / ("fixture" + std::to_string(++n) + ".exe");
    ASSERT_TRUE(WriteProgramWithResource(path, VersionResource(c.table, c.translation))) << c.what;
    EXPECT_EQ(VersionText(path), c.text) << c.what;
  }
}

TEST(VersionInfo, FilesWithoutAResource) {
  ScratchFolder folder;
  qb::test::WriteBytes(folder / "notes.txt", "not a program");
  for (const std::string& path :
       {SelfPath(), folder / "notes.txt", folder / "missing.exe", std::string()}) {
    TraceRecorder progress;
    qb::portable::VersionInfo info(progress);
    info.SetFileName(Wide(path));
    EXPECT_EQ(info.Key(), L"") << path;
    EXPECT_EQ(qb::portable::GetFileVersionText(Wide(path), progress), L"======") << path;
  }
}

// An empty name is traced once and loads nothing.
TEST(VersionInfo, EmptyNameTracesOneLine) {
  TraceRecorder progress;
  EXPECT_EQ(qb::portable::GetFileVersionText(L"", progress), L"======");
  EXPECT_EQ(progress.trace, std::vector<std::wstring>{L"START GETLANGE INFO:"});
}

// A new file name replaces what the previous one loaded.
TEST(VersionInfo, NewFileNameForgetsThePreviousResource) {
  TraceRecorder progress;
  qb::portable::VersionInfo info(progress);
  info.SetFileName(Wide(BuildFolder() + "quillborne_portable.exe"));
  ASSERT_EQ(info.CompanyName(), L"Quillborne");
  info.SetFileName(Wide(SelfPath()));
  EXPECT_EQ(info.Key(), L"");
  EXPECT_EQ(info.CompanyName(), L"");
  info.SetFileName(L"");
  EXPECT_EQ(info.FileVersion(), L"");
}

}  // namespace

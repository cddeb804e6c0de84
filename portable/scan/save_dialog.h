#pragma once
// The save dialog's fixed settings and the plain parts of MDialogHook: texts in the ANSI code
// page, as the dialog's ANSI entry point takes and gives them.
#include <cstddef>
#include <cstdint>
#include <string>

namespace qb::portable {

// OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_ENABLEHOOK |
// OFN_EXTENSIONDIFFERENT | OFN_EXPLORER | OFN_ENABLESIZING | OFN_FORCESHOWHIDDEN
constexpr std::uint32_t kSaveDialogFlags = 0x1088042E;
constexpr std::uint32_t kSaveDialogFilterIndex = 2;  // "HTML (.html)"
constexpr std::uint32_t kSaveDialogMaxFile = 700;
constexpr std::uint32_t kSaveDialogMaxFileTitle = 260;
constexpr char kSaveDialogTitle[] = "Save File As...";
constexpr char kSaveDialogDefaultExtension[] = "doc";

// "All Files (*.*)" NUL "*.*" NUL "HTML (.html)" NUL "*.html" NUL NUL.
std::string SaveDialogFilter();

// The proposed name followed by kSaveDialogMaxFile NULs: the dialog's file buffer.
std::string SaveDialogFileBuffer(const std::string& proposedName);

// The file buffer up to its first NUL when the dialog was accepted; "" otherwise.
std::string ChosenPath(bool accepted, const std::string& fileBuffer);

// The structure size to pass: the full one from a version 5 or later common-dialog library,
// else the size without the last three fields (pvReserved, dwReserved, FlagsEx).
std::size_t SaveDialogStructSize(bool comdlgVersion5, std::size_t fullSize,
                                 std::size_t sizeWithoutReserved);

// True when the fixed file information (VS_FIXEDFILEINFO, `length` bytes) names a major file
// version of 5 or more: the 16-bit word at byte offset 10. Too short a block gives false.
bool IsMajorVersion5OrLater(const unsigned char* fixedFileInfo, std::size_t length);

// The hook's one job: WM_NOTIFY (78) with CDN_FOLDERCHANGE (-603) switches the file list to
// the details view.
constexpr unsigned kWmNotify = 78;
constexpr int kCdnFolderChange = -603;
bool SwitchesToDetailsView(unsigned message, int notifyCode);

}  // namespace qb::portable

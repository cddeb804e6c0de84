#include "portable/scan/save_dialog.h"

namespace qb::portable {

std::string SaveDialogFilter() {
  static const char kFilter[] = "All Files (*.*)\0*.*\0HTML (.html)\0*.html\0";
  return std::string(kFilter, sizeof kFilter);  // with the array's own NUL: two at the end
}

std::string SaveDialogFileBuffer(const std::string& proposedName) {
  return proposedName + std::string(kSaveDialogMaxFile, '\0');
}

std::string ChosenPath(bool accepted, const std::string& fileBuffer) {
  if (!accepted) return std::string();
  return fileBuffer.substr(0, fileBuffer.find('\0'));
}

std::size_t SaveDialogStructSize(bool comdlgVersion5, std::size_t fullSize,
                                 std::size_t sizeWithoutReserved) {
  return comdlgVersion5 ? fullSize : sizeWithoutReserved;
}

bool IsMajorVersion5OrLater(const unsigned char* fixedFileInfo, std::size_t length) {
  if (fixedFileInfo == nullptr || length < 12) return false;
  const unsigned major = fixedFileInfo[10] | fixedFileInfo[11] << 8;  // little-endian word
  return major >= 5;
}

bool SwitchesToDetailsView(unsigned message, int notifyCode) {
  return message == kWmNotify && notifyCode == kCdnFolderChange;
}

}  // namespace qb::portable

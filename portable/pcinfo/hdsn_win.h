#pragma once
// HDSN: the serial number of a hard disk, read through SMART IDENTIFY DEVICE.
#include <string>

namespace qb::portable {

class HDSN {
 public:
  // Takes the platform from GetVersionExA.
  HDSN();

  // "WNT", "W95", "W98", or "" when the version cannot be told.
  const std::wstring& Platform() const { return platform_; }
  // The physical drive asked: 0.
  unsigned CurrentDrive() const { return current_drive_; }

  // The drive's serial number without outer blanks, or "" when the drive cannot be opened or
  // does not answer.
  std::wstring GetSerialNumber() const;

 private:
  std::wstring platform_;
  unsigned current_drive_ = 0;
};

}  // namespace qb::portable

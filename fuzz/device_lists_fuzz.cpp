// The list forms of multi-string properties and the device ID cut from them, in both editions:
// a list without its final zero still ends within its bytes, and no item is lost or made up.
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "main/devices/device_properties.h"
#include "portable/devices/device_report_texts.h"

namespace {

void CheckMainList(const std::string& bytes) {
  // A buffer of exactly the data, so that a read past it is caught.
  const std::unique_ptr<char[]> buffer(new char[bytes.size() ? bytes.size() : 1]);
  std::memcpy(buffer.get(), bytes.data(), bytes.size());

  const std::string first = qb::main::TextUpToZero(buffer.get(), bytes.size());
  FUZZ_CHECK(first == bytes.substr(0, bytes.find('\0')));

  std::string expected;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = std::min(bytes.find('\0', at), bytes.size());
    if (end == at) break;
    expected += (at == 0 ? "" : ", ") + bytes.substr(at, end - at);
    at = end + 1;
  }
  FUZZ_CHECK(qb::main::JoinMultiSz(buffer.get(), bytes.size()) == expected);

  if (const auto guid = qb::main::ParseRegistryGuid(bytes)) {
    FUZZ_CHECK(bytes.size() == 38);
  }
}

void CheckPortableList(const std::wstring& multiString) {
  const std::wstring list = qb::portable::ListForm(multiString);
  FUZZ_CHECK(list.size() == multiString.size());
  for (std::size_t i = 0; i < list.size(); ++i)
    FUZZ_CHECK(list[i] == (multiString[i] == L'\0' ? L',' : multiString[i]));

  const std::wstring id = qb::portable::DeviceIdFromList(list);
  const std::size_t comma = list.find(L',');
  if (comma == std::wstring::npos) {
    FUZZ_CHECK(id.empty());
  } else {
    FUZZ_CHECK(id.size() == comma + 1 && list.compare(0, id.size(), id) == 0);
  }
  const std::wstring trimmed = qb::portable::TrimBlanks(multiString);
  FUZZ_CHECK(trimmed.empty() || (trimmed.front() != L' ' && trimmed.back() != L' '));
  FUZZ_CHECK(multiString.find(trimmed) != std::wstring::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  if (data.ConsumeBool())
    CheckMainList(data.ConsumeRemainingBytesAsString());
  else
    CheckPortableList(qb::fuzz::WideText(data, 2048));
  return 0;
}

#include "main/pcinfo/wmi_source.h"

namespace qb::main {

std::string InstanceText(WmiNamespace wmiNamespace, const std::optional<std::string>& value) {
  if (!value) return {};
  if (wmiNamespace == WmiNamespace::Wmi && *value == "NONE") return {};
  return *value;
}

}  // namespace qb::main

#pragma once
#include <string>

namespace qb::main {

// The inventory of running programs from WMI's Win32_Process (see process_list.h).
// Throws qb::win::WmiError when WMI cannot be reached or queried.
std::string GetProcessInventory();

}  // namespace qb::main

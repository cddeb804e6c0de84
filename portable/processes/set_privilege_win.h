#pragma once
// modSetPrivilege: switching a privilege of this program's access token on and off.
#include <windows.h>

namespace qb::portable {

// Enables or disables SeDebugPrivilege in this program's token; true when the token now has
// it in the wanted state. Never raises.
bool SetDebugPrivilege(bool enable);

// Enables or disables the named privilege in the token (opened with TOKEN_ADJUST_PRIVILEGES
// and TOKEN_QUERY), keeping its other attributes; true when the token now has it in the wanted
// state. A token that does not hold the privilege gives false.
bool SetPrivilege(HANDLE token, const char* privilegeName, bool enable);

}  // namespace qb::portable

#pragma once
// WMI through the "winmgmts:" moniker and the scripting objects it gives. COM must be
// initialised on the calling thread.
#include "portable/pcinfo/wmi_source.h"

namespace qb::portable {

class SystemWmiMonikers : public WmiMonikers {
 public:
  std::unique_ptr<WmiServices> Open(const std::wstring& moniker) override;
};

}  // namespace qb::portable

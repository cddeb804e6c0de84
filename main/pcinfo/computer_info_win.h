#pragma once
#include <string>

#include "main/pcinfo/computer_facts.h"
#include "shared/win/wow64_win.h"

namespace qb::main {

// Computer facts from WMI, gathered once by the constructor (CollectInformation).
// COM must be initialised on the calling thread.
class PCInfoController {
 public:
  PCInfoController();
  const ComputerFacts& Facts() const { return facts_; }

 private:
  void CollectInformation();
  ComputerFacts facts_;
};

// Whether this process runs under the 32-bit emulation of 64-bit Windows.
// Throws Error("Invalid handle") when the query fails.
bool IsWow64();

// IsWow64 through the given function; a null function (older Windows) answers false.
bool IsWow64Using(qb::win::IsWow64ProcessFunction isWow64Process);

}  // namespace qb::main

#pragma once
// The message loops of both editions. Each message first goes to the one pre-translation step,
// where the dialog keys (Tab, Enter, Esc) work in every window of the program.
#include <functional>

namespace qb::win {

// Runs until a quit request; returns its exit code.
int RunMessageLoop();

// Runs the loop of a modal window until done() is true. A quit request ends it and is posted
// again for the program's own loop.
void RunModalLoop(const std::function<bool()>& done);

}  // namespace qb::win

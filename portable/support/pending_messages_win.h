#pragma once
// Lets the window thread's pending messages run, as a long step does between its parts.

namespace qb::portable {

// Dispatches every message waiting in this thread's queue (timer ticks, repaints, input).
// A quit request is put back for the message loop that owns it.
void ProcessPendingMessages();

}  // namespace qb::portable

// The signals that ask a program to end (a logout's SIGTERM, a terminal's
// SIGHUP, Ctrl+C) end it as its exit button does: through the event loop, so
// that what is kept on the way out (the drill just finished) is kept.
#pragma once

namespace fuwa {

// For the application's whole life; once, after it is made.
void QuitOnSignals();

}  // namespace fuwa

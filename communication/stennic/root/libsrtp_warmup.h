#pragma once

// Initialises libsrtp once per process, in the background, and keeps it so.
// libwebrtc initialises libsrtp when the first SRTP session of the process
// gets its keys, right after the DTLS handshake, and shuts it down again
// when the last one goes; initialising runs the library's cipher self-tests
// (some 200 ms), which then delay the first media and the data channels of
// every join. Started when a root is set up, the warm-up runs while the
// session/add round trip does.
// Threading: any thread.

#include <future>

namespace stennic {

// Starts the warm-up on the first call; every call returns its outcome
// (true: libsrtp is initialised and stays so).
std::shared_future<bool> WarmUpLibsrtp();

}  // namespace stennic

#pragma once

// The process's main thread as a libwebrtc thread: tasks posted to it run on
// the main dispatch queue (platform/dispatch), so libwebrtc objects created on
// the main thread can post back to it. It never runs a message loop of its
// own. Threading: posting may happen from any thread; BOJInstallMainThread
// must be called on the main thread.

namespace rtc {
class Thread;
}

// The wrapper, made on first use and never released.
rtc::Thread* BOJMainThread();

// Once per process: registers the wrapper with libwebrtc's thread manager as
// the main thread's current thread and sets libwebrtc's debug log threshold
// to info. Later calls do nothing.
void BOJInstallMainThread();

#pragma once

// The creating-thread check of media-library objects: built on the
// signalling thread, it tells whether a call comes from that same thread.
// Objects keep one as |thread_checker_| and assert
// "thread_checker_.IsCurrent()" where a wrong thread would corrupt state.
// Threading: IsCurrent may be asked from any thread.

#include <pthread.h>

namespace stennic {

class ThreadChecker {
 public:
  ThreadChecker() : thread_(pthread_self()) {}

  bool IsCurrent() const { return pthread_equal(thread_, pthread_self()) != 0; }

 private:
  const pthread_t thread_;
};

}  // namespace stennic

#include "base/thread/fiber/fiber_settings.h"

namespace thread::fiber_settings {

bool use_tree_scheduler = false;
int64_t default_stack_size = 65536;
int32_t default_concurrency = -1;
bool raise_thread_limit = true;
bool fibers_use_futex_domain = false;
bool fibers_experimental_use_swg_domain = false;
bool force_pthread_domain = false;

}  // namespace thread::fiber_settings

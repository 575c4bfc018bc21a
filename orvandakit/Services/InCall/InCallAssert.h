#pragma once

// An impossible state in the call core: the message at assertion level, the
// fixed information line, then a trap that only a debugger notices. The
// caller goes on as its own rules say.

#include <string>

namespace in_call {

void resumableAssert(const std::string& message, const char* file, const char* function, int line);

}  // namespace in_call

#define IN_CALL_RESUMABLE_ASSERT(message) ::in_call::resumableAssert((message), __FILE__, __func__, __LINE__)

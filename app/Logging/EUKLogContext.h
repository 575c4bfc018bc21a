#pragma once

#include <optional>
#include <string>

// The current thread's name (absent when it has none).
std::optional<std::string> EUKCurrentThreadName();
// The label of the dispatch queue running the caller (absent off any queue).
std::optional<std::string> EUKCurrentDispatchQueueLabel();

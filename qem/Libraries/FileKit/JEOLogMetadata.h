#pragma once

#include <memory>

class EUKLogMetadata;

// Metadata of the file kit's log lines: the kit's own component. Made once.
std::shared_ptr<EUKLogMetadata> JEOLogMetadata();

inline constexpr const char* kJEOLogComponent = "com.zintra.porlakit";

#pragma once

// Splitting UTF-8 text into user-perceived characters (ICU grapheme breaks).

#include <string>
#include <vector>

// Byte offsets of the character boundaries, 0 and text.size() included.
// Malformed UTF-8 is split per byte.
std::vector<size_t> GraphemeBoundaries(const std::string& text);
std::vector<std::string> GraphemeClusters(const std::string& text);

#pragma once

// Small text helpers used next to the accessibility texts.

#include <string>

// Exactly one character, and that character is an emoji.
bool TextIsSingleEmoji(const std::string& text);
// Every character is an emoji (and there is at least one).
bool TextContainsOnlyEmoji(const std::string& text);
// Empty once leading and trailing white space and newlines are removed.
bool TextIsBlank(const std::string& text);
// U+202A, the text, U+202C: keeps numbers and names left to right inside
// right-to-left text.
std::string TextWrappedInLeftToRightEmbedding(const std::string& text);
// Without a leading "http://" or "https://" (any letter case); the rest keeps
// its case.
std::string TextRemovingURLScheme(const std::string& text);
// Prefixes match whole characters: "e" is not a prefix of "e" with an accent.
void TextRemovePrefix(std::string& text, const std::string& prefix);
std::string TextRemovingPrefix(const std::string& text, const std::string& prefix);

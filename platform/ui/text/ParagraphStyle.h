#pragma once

namespace platform::ui {

// Raw values follow the platform's, so stored or logged values keep their
// meaning.
enum class TextAlignment : int { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

enum class LineBreakMode : int {
  WordWrap = 0,  // wrap at word boundaries; a word wider than a line breaks between characters
  CharWrap = 1,  // wrap between characters
  Clip = 2,      // no wrapping; what passes the edge is cut
  TruncateHead = 3,
  TruncateTail = 4,
  TruncateMiddle = 5,
};

inline bool isTruncating(LineBreakMode mode) {
  return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateTail ||
         mode == LineBreakMode::TruncateMiddle;
}

// How a paragraph is laid out. A text is laid out with the style of its
// first character.
struct ParagraphStyle {
  TextAlignment alignment = TextAlignment::Natural;
  LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
  double lineSpacing = 0;         // added between the lines of a paragraph
  double paragraphSpacing = 0;    // added after each paragraph but the last
  double headIndent = 0;          // indent of every line but a paragraph's first
  double lineHeightMultiple = 0;  // line height factor; 0 keeps the font's

  bool operator==(const ParagraphStyle&) const = default;
};

}  // namespace platform::ui

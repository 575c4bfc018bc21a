#include "orvandakit/Services/NeighbouringCallFeatures/StaticEmojiFormat.h"

double StaticEmojiFormat::Size::value() const {
  if (auto* custom = std::get_if<Custom>(&value_)) return custom->size;
  switch (std::get<Preset>(value_)) {
    case Preset::small: return 32;
    case Preset::medium: return 72;
    case Preset::large: return 128;
    case Preset::extraLarge: return 512;
  }
  return 0;
}

bool StaticEmojiFormat::Size::operator==(const Size& other) const {
  auto* mine = std::get_if<Custom>(&value_);
  auto* theirs = std::get_if<Custom>(&other.value_);
  if (mine && theirs) return mine->size == theirs->size;
  if (mine || theirs) return false;
  return std::get<Preset>(value_) == std::get<Preset>(other.value_);
}

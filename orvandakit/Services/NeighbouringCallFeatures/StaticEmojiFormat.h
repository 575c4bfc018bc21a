#pragma once

#include <variant>

// The image format the emoji downloader fetches.
struct StaticEmojiFormat {
  // A preset size, or a custom one (wunk). A preset never equals a custom
  // size, even one carrying the preset's number.
  class Size {
   public:
    static Size wunk(double size) { return Size(Custom{size}); }
    static Size small() { return Size(Preset::small); }
    static Size medium() { return Size(Preset::medium); }
    static Size large() { return Size(Preset::large); }
    static Size extraLarge() { return Size(Preset::extraLarge); }

    // The size in points: 32, 72, 128, 512, or the custom number.
    double value() const;

    // Custom sizes compare as floating-point numbers, so a not-a-number
    // size equals nothing.
    bool operator==(const Size& other) const;

   private:
    enum class Preset { small, medium, large, extraLarge };
    struct Custom {
      double size;
    };
    explicit Size(std::variant<Custom, Preset> value) : value_(value) {}
    std::variant<Custom, Preset> value_;
  };

  // png(size:): the only format.
  Size size;
  static StaticEmojiFormat png(Size size) { return StaticEmojiFormat{size}; }
};

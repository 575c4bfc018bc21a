#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The image-URL types of the avatar library as far as the file kit uses
// them. They live in their own namespace until the avatar library brings its
// own; the kit only sizes avatar URLs with them.
namespace qem_filekit_deps {

class OIVImageUrlOptions {
 public:
  static std::shared_ptr<OIVImageUrlOptions> defaultOptions();

  void setSize(int64_t width, int64_t height) {
    width_ = width;
    height_ = height;
  }
  void setAllowAlpha(bool allow) { allowAlpha_ = allow; }
  void setAllowAnimationAlpha(bool allow) { allowAnimationAlpha_ = allow; }
  void setPreferSyncImageDecoding(bool prefer) { preferSyncImageDecoding_ = prefer; }

  int64_t width() const { return width_; }
  int64_t height() const { return height_; }
  bool allowAlpha() const { return allowAlpha_; }
  bool allowAnimationAlpha() const { return allowAnimationAlpha_; }
  bool preferSyncImageDecoding() const { return preferSyncImageDecoding_; }

 private:
  int64_t width_ = 0;
  int64_t height_ = 0;
  bool allowAlpha_ = false;
  bool allowAnimationAlpha_ = false;
  bool preferSyncImageDecoding_ = false;
};

// An image URL of the maker's image service, whose size options follow the
// last "=" of the path ("…/photo.jpg=s64").
class OIVImageUrl {
 public:
  // nullptr when |urlString| is not a URL with a host.
  static std::shared_ptr<OIVImageUrl> imageUrlWithURLString(const std::string& urlString);

  // Replaces the size options of the path with those of |options|.
  void applyOptions(const OIVImageUrlOptions& options);
  const std::string& urlString() const { return urlString_; }

 private:
  explicit OIVImageUrl(std::string urlString) : urlString_(std::move(urlString)) {}
  std::string urlString_;
};

}  // namespace qem_filekit_deps

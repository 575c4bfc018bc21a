#include "qem/Libraries/FileKit/QEMFileKitImageUrl.h"

#include "qem/Libraries/FileKit/QEMURLComponents.h"

namespace qem_filekit_deps {

std::shared_ptr<OIVImageUrlOptions> OIVImageUrlOptions::defaultOptions() {
  return std::make_shared<OIVImageUrlOptions>();
}

std::shared_ptr<OIVImageUrl> OIVImageUrl::imageUrlWithURLString(const std::string& urlString) {
  auto components = QEMURLComponents::parse(urlString);
  if (!components || !components->host() || components->host()->empty()) return nullptr;
  return std::shared_ptr<OIVImageUrl>(new OIVImageUrl(urlString));
}

void OIVImageUrl::applyOptions(const OIVImageUrlOptions& options) {
  auto components = QEMURLComponents::parse(urlString_);
  if (!components || options.width() <= 0 || options.height() <= 0) return;
  std::string path = components->percentEncodedPath();
  size_t lastSlash = path.rfind('/');
  size_t equals = path.find('=', lastSlash == std::string::npos ? 0 : lastSlash);
  if (equals != std::string::npos) path.erase(equals);
  if (options.width() == options.height()) {
    path += "=s" + std::to_string(options.width());
  } else {
    path += "=w" + std::to_string(options.width()) + "-h" + std::to_string(options.height());
  }
  components->setPercentEncodedPath(path);
  urlString_ = components->string();
}

}  // namespace qem_filekit_deps

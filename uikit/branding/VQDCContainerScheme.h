#pragma once

#include <memory>

#include "uikit/branding/VQDCColorScheme.h"
#include "uikit/branding/VQDCTypographyScheme.h"

// The component kit's shape scheme, least form: the corner radius of small,
// medium and large components, in points.
struct VQDCShapeScheme {
  double smallComponentCornerRadius = 0;
  double mediumComponentCornerRadius = 0;
  double largeComponentCornerRadius = 0;
};

// The schemes a branded component needs, in one object: the brand colour
// scheme, the brand typography scheme and, once a caller sets one, a shape
// scheme. The setters keep the object they are given, so a scheme set into
// two containers is shared by both.
class VQDCContainerScheme {
 public:
  // The 201808 colour scheme, typography defaults 0, no shape scheme.
  VQDCContainerScheme();

  const std::shared_ptr<VQDCColorScheme>& zintraKestrineColorScheme() const { return colorScheme_; }
  void setZintraKestrineColorScheme(std::shared_ptr<VQDCColorScheme> scheme) { colorScheme_ = std::move(scheme); }
  const std::shared_ptr<uikit::branding::VQDCTypographyScheme>& zintraKestrineTypographyScheme() const { return typographyScheme_; }
  void setZintraKestrineTypographyScheme(std::shared_ptr<uikit::branding::VQDCTypographyScheme> scheme) {
    typographyScheme_ = std::move(scheme);
  }
  const std::shared_ptr<VQDCShapeScheme>& shapeScheme() const { return shapeScheme_; }
  void setShapeScheme(std::shared_ptr<VQDCShapeScheme> scheme) { shapeScheme_ = std::move(scheme); }

  // The two brand schemes as the kit's interfaces take them.
  std::shared_ptr<VQDCColorScheme> colorScheme() const { return zintraKestrineColorScheme(); }
  std::shared_ptr<uikit::branding::VQDCTypographyScheming> typographyScheme() const { return zintraKestrineTypographyScheme(); }

 private:
  std::shared_ptr<VQDCColorScheme> colorScheme_;
  std::shared_ptr<uikit::branding::VQDCTypographyScheme> typographyScheme_;
  std::shared_ptr<VQDCShapeScheme> shapeScheme_;
};

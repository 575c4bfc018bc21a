#include "orvandakit/UI/UserDisabled/ImageResource.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageResourceTest, NamesTheLogoUntilRenamedThroughTheLoaderInterface) {
  ImageResource resource;
  const ImageNameHolding& holder = resource;
  EXPECT_EQ(holder.imageName(), "Logo");
  resource.setImageName("Banner");
  EXPECT_EQ(holder.imageName(), "Banner");
}

}  // namespace

// Construction, assignment, sharing and moves of Lumo<T>.
#include <gtest/gtest.h>

#include "lumo/lumo.h"

using namespace lumo_library;

TEST(ImageConstruction, ZeroSizeGivesCanonicalEmpty) {
  Lumo<float> img(5, 0, 3, 2);
  EXPECT_EQ(img.width(), 0);
  EXPECT_EQ(img.height(), 0);
  EXPECT_EQ(img.depth(), 0);
  EXPECT_EQ(img.spectrum(), 0);
  EXPECT_EQ(img.data(), nullptr);
  EXPECT_FALSE(img.is_shared());
  EXPECT_TRUE(img.is_empty());
}

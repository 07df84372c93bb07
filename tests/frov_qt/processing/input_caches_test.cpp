// The input caches: what repeats is answered from memory, what changes is read, and the record of
// the layers read goes with the copies.
#include <gtest/gtest.h>

#include "frov_qt/processing/input_caches.h"
#include "frov_qt/support/stand_in_host.h"

using frov_qt_test::StandInHost;
using lumo_library::Lumo;
using lumo_library::LumoList;

namespace {

class InputCaches : public testing::Test {
 protected:
  void SetUp() override {
    StandInHost::reset(4, 3, 3, 10.f, "name(top)");
    StandInHost::addLayer(6, 2, 1, 20.f, "name(middle)");
    StandInHost::addLayer(2, 5, 4, 30.f, "name(bottom)");
    LayersExtentProxy::clear();
    CroppedImageListProxy::clear();
    CroppedActiveLayerProxy::clear();
  }
  void TearDown() override {
    LayersExtentProxy::clear();
    CroppedImageListProxy::clear();
    CroppedActiveLayerProxy::clear();
  }
};

TEST_F(InputCaches, TheExtentIsAskedOncePerModeUntilCleared) {
  EXPECT_EQ(LayersExtentProxy::getExtent(FrovQt::All), QSize(6, 5));
  EXPECT_EQ(LayersExtentProxy::getExtent(FrovQt::All), QSize(6, 5));
  EXPECT_EQ(StandInHost::extentQueries, 1);
  // A new mode asks and becomes the cached one; the old mode then asks again.
  EXPECT_EQ(LayersExtentProxy::getExtent(FrovQt::Active), QSize(4, 3));
  EXPECT_EQ(StandInHost::extentQueries, 2);
  int width = 0, height = 0;
  LayersExtentProxy::getExtent(FrovQt::All, width, height);
  EXPECT_EQ(StandInHost::extentQueries, 3);
  EXPECT_EQ(width, 6);
  EXPECT_EQ(height, 5);
  LayersExtentProxy::clear();
  LayersExtentProxy::getExtent(FrovQt::All);
  EXPECT_EQ(StandInHost::extentQueries, 4);
}

TEST_F(InputCaches, TheImageListIsReadAgainOnlyWhenTheKeyChanges) {
  LumoList<float> images;
  LumoList<char> names;
  CroppedImageListProxy::get(images, names, 0.25, 0, 0.5, 1, FrovQt::All, 1);
  CroppedImageListProxy::get(images, names, 0.25, 0, 0.5, 1, FrovQt::All, 1);
  EXPECT_EQ(StandInHost::reads, 1);
  ASSERT_EQ(StandInHost::readLog.size(), 1u);
  EXPECT_EQ(StandInHost::readLog[0].mode, (int)FrovQt::All);
  EXPECT_EQ(StandInHost::readLog[0].x, 0.25);
  EXPECT_EQ(StandInHost::readLog[0].width, 0.5);
  ASSERT_EQ(images.size(), 3u);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_STREQ(names[1].data(), "name(middle)");
  // Each key value on its own, the zoom included, makes a new read.
  CroppedImageListProxy::get(images, names, 0.25, 0, 0.5, 1, FrovQt::All, 0.999);
  CroppedImageListProxy::get(images, names, 0.25, 0, 0.5, 0.5, FrovQt::All, 0.999);
  CroppedImageListProxy::get(images, names, 0.25, 0, 0.5, 0.5, FrovQt::Active, 0.999);
  EXPECT_EQ(StandInHost::reads, 4);
  // Cleared, the key is (-1, -1, -1, -1), mode 100, zoom 0: even that rectangle reads again.
  CroppedImageListProxy::clear();
  CroppedImageListProxy::get(images, names, -1, -1, -1, -1, FrovQt::All, 0);
  EXPECT_EQ(StandInHost::reads, 5);
}

TEST_F(InputCaches, TheCallerGetsCopies) {
  LumoList<float> images;
  LumoList<char> names;
  CroppedImageListProxy::get(images, names, -1, -1, -1, -1, FrovQt::All, 1);
  images[0].fill(99.f);
  names[0].fill('x');
  CroppedImageListProxy::get(images, names, -1, -1, -1, -1, FrovQt::All, 1);
  EXPECT_EQ(StandInHost::reads, 1);
  EXPECT_EQ(images[0](0, 0, 0, 0), 10.f);
  EXPECT_STREQ(names[0].data(), "name(top)");
}

TEST_F(InputCaches, AZoomBelowOneReducesEachImageRoundingHalvesAway) {
  const struct {
    unsigned int w, h;
    double zoom;
    int expectedW, expectedH;
  } cases[] = {
      {3, 3, 0.5, 2, 2},     // 1.5 becomes 2
      {4, 4, 0.1, 0, 0},     // 0.4 becomes 0: the image is emptied
      {4, 20, 0.1, 0, 0},    // one side of 0 is enough
      {10, 6, 0.25, 3, 2},   // 2.5 -> 3, 1.5 -> 2
      {7, 5, 1, 7, 5},       // a zoom of 1 keeps the size read
      {7, 5, 2.5, 7, 5},     // and so does a larger one
      {8, 8, 0.99, 8, 8},    // sizes that round back to the same stay
  };
  for (const auto &c : cases) {
    StandInHost::reset(c.w, c.h, 2, 5.f, "name(L)");
    CroppedImageListProxy::clear();
    LumoList<float> images;
    LumoList<char> names;
    CroppedImageListProxy::get(images, names, -1, -1, -1, -1, FrovQt::Active, c.zoom);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].width(), c.expectedW) << c.w << "x" << c.h << " zoom " << c.zoom;
    EXPECT_EQ(images[0].height(), c.expectedH) << c.w << "x" << c.h << " zoom " << c.zoom;
    if (c.expectedW) {
      EXPECT_EQ(images[0].spectrum(), 2);
      EXPECT_EQ(images[0].depth(), 1);
    }
    EXPECT_STREQ(names[0].data(), "name(L)");
  }
}

TEST_F(InputCaches, TheReductionIsNearestNeighbour) {
  Lumo<float> ramp(6, 4, 1, 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) ramp(x, y) = (float)(10 * y + x);
  StandInHost::layers[0] = ramp;
  LumoList<float> images;
  LumoList<char> names;
  CroppedImageListProxy::get(images, names, -1, -1, -1, -1, FrovQt::Active, 0.5);
  ASSERT_EQ(images[0].width(), 3);
  ASSERT_EQ(images[0].height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(images[0](x, y), ramp(2 * x, 2 * y)) << x << "," << y;
}

TEST_F(InputCaches, TheListRecordStaysTheOneItsOwnReadReturned) {
  LumoList<float> images;
  LumoList<char> names;
  const FrovQt::InputLayers first = CroppedImageListProxy::get(images, names, -1, -1, -1, -1, FrovQt::All, 1);
  ASSERT_EQ(first.size(), 3u);
  // An active-layer read in between reads one layer; the list's record does not follow it.
  CroppedActiveLayerProxy::update(-1, -1, -1, -1);
  const FrovQt::InputLayers again = CroppedImageListProxy::get(images, names, -1, -1, -1, -1, FrovQt::All, 1);
  EXPECT_EQ(StandInHost::reads, 2);
  ASSERT_EQ(again.size(), 3u);
  for (unsigned int i = 0; i < 3; ++i) {
    EXPECT_EQ(again[i].id, (int)i + 1);
    EXPECT_EQ(again[i].width, StandInHost::layers[i].width());
    EXPECT_EQ(again[i].spectrum, StandInHost::layers[i].spectrum());
  }
  CroppedImageListProxy::clear();
  EXPECT_EQ(CroppedImageListProxy::get(images, names, 0, 0, 1, 1, FrovQt::Active, 1).size(), 1u);
}

TEST_F(InputCaches, AFailedReadIsNotKeptForItsKey) {
  LumoList<float> images;
  LumoList<char> names;
  StandInHost::readThrows = true;
  EXPECT_THROW(CroppedImageListProxy::get(images, names, -1, -1, -1, -1, FrovQt::All, 1), std::runtime_error);
  StandInHost::readThrows = false;
  EXPECT_EQ(CroppedImageListProxy::get(images, names, -1, -1, -1, -1, FrovQt::All, 1).size(), 3u);
  EXPECT_EQ(images.size(), 3u);
  EXPECT_EQ(StandInHost::reads, 2);
}

TEST_F(InputCaches, TheActiveLayerIsReadOncePerRectangle) {
  StandInHost::activeLayer = 1;
  Lumo<float> image;
  CroppedActiveLayerProxy::get(image, 0, 0, 1, 1);
  EXPECT_EQ(CroppedActiveLayerProxy::getSize(0, 0, 1, 1), QSize(6, 2));
  EXPECT_EQ(StandInHost::reads, 1);
  EXPECT_EQ(StandInHost::readLog[0].mode, (int)FrovQt::Active);
  EXPECT_EQ(image(0, 0), 20.f);
  image.fill(0.f);
  CroppedActiveLayerProxy::get(image, 0, 0, 1, 1);
  EXPECT_EQ(image(0, 0), 20.f);
  CroppedActiveLayerProxy::getSize(0, 0, 0.5, 1);
  EXPECT_EQ(StandInHost::reads, 2);
  CroppedActiveLayerProxy::clear();
  CroppedActiveLayerProxy::getSize(0, 0, 0.5, 1);
  EXPECT_EQ(StandInHost::reads, 3);
}

// A list read of the active layer alone serves the unfiltered picture: its crop size, and its
// picture at the reduced size, without a second read of the layer. The whole crop, when the read
// reduced it, and any other mode take a read of their own.
TEST_F(InputCaches, AnActiveLayerListReadServesTheOriginalPicture) {
  const struct {
    FrovQt::InputMode mode;
    double zoom;
    int readsForPicture;  // after the list read, the crop's size and the picture at the reduced size
    int readsForCrop;     // after the whole crop too
  } cases[] = {
      {FrovQt::Active, 1, 1, 1}, {FrovQt::Active, 0.5, 1, 2}, {FrovQt::Active, 0.01, 1, 2}, {FrovQt::All, 0.5, 2, 2},
  };
  for (const auto &c : cases) {
    SetUp();
    StandInHost::activeLayer = 1;
    float *const p = StandInHost::layers[1].data();
    for (unsigned int i = 0; i < StandInHost::layers[1].size(); ++i) p[i] = (float)i;
    const Lumo<float> layer = StandInHost::layers[1];
    LumoList<float> images;
    LumoList<char> names;
    CroppedImageListProxy::get(images, names, 0, 0, 1, 1, c.mode, c.zoom);
    EXPECT_EQ(CroppedActiveLayerProxy::getSize(0, 0, 1, 1), QSize(6, 2)) << c.mode << " " << c.zoom;
    const unsigned int active = c.mode == FrovQt::Active ? 0 : 1;
    Lumo<float> picture;
    if (!images[active].is_empty()) {
      CroppedActiveLayerProxy::getResized(picture, 0, 0, 1, 1, images[active].width(), images[active].height());
      ASSERT_TRUE(picture.is_sameXYZC(images[active])) << c.mode << " " << c.zoom;
      for (unsigned int i = 0; i < picture.size(); ++i) ASSERT_EQ(picture[i], images[active][i]) << i;
    }
    EXPECT_EQ(StandInHost::reads, c.readsForPicture) << c.mode << " " << c.zoom;
    // Another size comes from the whole crop.
    CroppedActiveLayerProxy::getResized(picture, 0, 0, 1, 1, 4, 1);
    ASSERT_EQ(QSize(picture.width(), picture.height()), QSize(4, 1));
    const Lumo<float> expected = layer.get_resize(4, 1, 1, -100, 1);
    for (unsigned int i = 0; i < picture.size(); ++i) ASSERT_EQ(picture[i], expected[i]) << i;
    Lumo<float> original;
    CroppedActiveLayerProxy::get(original, 0, 0, 1, 1);
    EXPECT_EQ(StandInHost::reads, c.readsForCrop) << c.mode << " " << c.zoom;
    ASSERT_EQ(QSize(original.width(), original.height()), QSize(6, 2)) << c.mode << " " << c.zoom;
    for (unsigned int i = 0; i < original.size(); ++i) ASSERT_EQ(original[i], (float)i) << i;
    // The preview's inputs are still the reduced ones.
    if (c.zoom == 0.5) EXPECT_EQ(QSize(images[active].width(), images[active].height()), QSize(3, 1));
    if (c.zoom == 0.01) EXPECT_TRUE(images[active].is_empty());
  }
}

TEST_F(InputCaches, WithoutAnActiveLayerTheCropIsEmpty) {
  StandInHost::activeLayer = -1;
  EXPECT_EQ(CroppedActiveLayerProxy::getSize(0, 0, 1, 1), QSize(0, 0));
  Lumo<float> image(3, 3);
  CroppedActiveLayerProxy::get(image, 0, 0, 1, 1);
  EXPECT_TRUE(image.is_empty());
}

}  // namespace

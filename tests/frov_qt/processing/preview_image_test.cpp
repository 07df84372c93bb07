// The preview picture: outputs picked by preview mode, given an alpha channel, stacked when several.
#include <gtest/gtest.h>

#include <vector>

#include "frov_qt/processing/preview_image.h"
#include "frov_qt/processing/updater.h"
#include "lumo/lumo.h"

using lumo_library::Lumo;
using lumo_library::LumoList;

namespace {

// Outputs told apart by size and value: image k is (2 + k) wide, 2 high, spectra as given, value 10 (k + 1).
LumoList<float> outputs(const std::vector<int> &spectra) {
  LumoList<float> list;
  for (unsigned int k = 0; k < spectra.size(); ++k)
    list.insert(Lumo<float>(2 + k, 2, 1, (unsigned int)spectra[k], 10.f * (k + 1)));
  return list;
}

TEST(PreviewImage, ModesPickTheirOutputs) {
  const struct {
    std::vector<int> spectra;
    int mode;
    int width, height, spectrum;  // 0 x 0 for an empty picture
  } cases[] = {
      {{3}, 0, 2, 2, 4},             // a colour output gets an alpha channel
      {{1}, 0, 2, 2, 2},             // and a grey one too
      {{2}, 0, 2, 2, 2},
      {{3}, 1, 0, 0, 0},             // mode 1 with a single output: empty
      {{3, 1, 4}, 1, 3, 2, 2},       // the second output alone
      {{3, 1, 4}, 2, 4, 2, 4},
      {{3, 1, 4}, 3, 0, 0, 0},       // no fourth output
      {{}, 0, 0, 0, 0},
      {{3, 1}, 4, 5, 8, 4},          // two framed outputs below each other, widest 3 + 2
      {{3, 1, 4}, 5, 6, 12, 4},
      {{3, 1}, 6, 5, 8, 4},          // missing outputs take no room
      {{3}, 6, 2, 2, 4},             // one output and three missing: the output composed alone, framed
      {{3, 1, 4}, 7, 6, 12, 4},
      {{5, 5}, 7, 5, 8, 5},          // five channels are left as they are
      {{3, 3}, 100, 5, 8, 4},        // a mode outside 0 to 7 shows all outputs
  };
  for (const auto &c : cases) {
    Lumo<float> result(9, 9, 1, 1, 1.f);
    FrovQt::buildPreviewImage(outputs(c.spectra), result, (FrovQt::PreviewMode)c.mode, 64, 48);
    const std::string label = "mode " + std::to_string(c.mode) + ", " + std::to_string(c.spectra.size()) + " outputs";
    if (!c.width) {
      EXPECT_TRUE(result.is_empty()) << label;
      continue;
    }
    // A single output is not framed; composed pictures are.
    const bool composed = c.mode >= 4;
    const int frame = composed ? 2 : 0;
    EXPECT_EQ(result.width(), c.width + (composed && c.spectra.size() == 1 ? frame : 0)) << label;
    EXPECT_EQ(result.height(), c.height + (composed && c.spectra.size() == 1 ? frame : 0)) << label;
    EXPECT_EQ(result.spectrum(), c.spectrum) << label;
  }
}

TEST(PreviewImage, AlphaIsOpaqueAndColoursKept) {
  Lumo<float> result;
  LumoList<float> list = outputs({3});
  list[0].get_shared_channels(1, 1).fill(70.f);
  FrovQt::buildPreviewImage(list, result, FrovQt::FirstOutput, 10, 10);
  ASSERT_EQ(result.spectrum(), 4);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      EXPECT_EQ(result(x, y, 0, 0), 10.f);
      EXPECT_EQ(result(x, y, 0, 1), 70.f);
      EXPECT_EQ(result(x, y, 0, 3), 255.f);
    }
  // The outputs are copied; the form that takes them empties the list's picked entries only.
  EXPECT_EQ(list[0].spectrum(), 3);
  LumoList<float> taken = outputs({3, 1});
  FrovQt::buildPreviewImage(std::move(taken), result, FrovQt::SecondOutput, 10, 10);
  EXPECT_EQ(result.width(), 3);
  EXPECT_EQ(result.spectrum(), 2);
  EXPECT_EQ(taken[0].width(), 2);
}

TEST(PreviewImage, AGreyWithAlphaBesideColourBecomesColourKeepingItsAlpha) {
  LumoList<float> list;
  list.insert(Lumo<float>(1, 1, 1, 3, 50.f));
  Lumo<float> greyAlpha(1, 1, 1, 2);
  greyAlpha(0, 0, 0, 0) = 80.f;
  greyAlpha(0, 0, 0, 1) = 128.f;
  list.insert(greyAlpha);
  Lumo<float> result;
  FrovQt::buildPreviewImage(list, result, FrovQt::AllOutputs, 10, 10);
  // 3 x 6: each 1 x 1 output framed by one pixel of (0, 0, 0, 255), the grey one below.
  ASSERT_EQ(result.width(), 3);
  ASSERT_EQ(result.height(), 6);
  ASSERT_EQ(result.spectrum(), 4);
  const float expected[][4] = {{50, 50, 50, 255}, {80, 80, 80, 128}};
  for (int k = 0; k < 2; ++k)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(result(1, 1 + 3 * k, 0, c), expected[k][c]) << k << "," << c;
  for (int c = 0; c < 4; ++c) EXPECT_EQ(result(0, 0, 0, c), c == 3 ? 255.f : 0.f);
}

TEST(PreviewImage, AFailingCompositionGivesTheErrorPicture) {
  const QByteArray library = FrovStdLib::Array;
  FrovStdLib::Array = "gui_preview :\n  error \"no composition\"\n";
  Lumo<float> result;
  FrovQt::buildPreviewImage(outputs({3, 3}), result, FrovQt::First2SecondOutput, 400, 300);
  FrovStdLib::Array = library;
  ASSERT_EQ(result.width(), 400);
  ASSERT_EQ(result.height(), 300);
  ASSERT_EQ(result.spectrum(), 4);
  // The corner is background; the text in green lies somewhere in the middle rows.
  const float background[] = {40, 40, 40, 200};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(result(0, 0, 0, c), background[c]);
  bool green = false;
  for (int y = 0; y < 300 && !green; ++y)
    for (int x = 0; x < 400 && !green; ++x) green = result(x, y, 0, 1) > 100 && result(x, y, 0, 0) < 40;
  EXPECT_TRUE(green);
}

}  // namespace

// The colour filters of the catalogue, on small layers: their values, and alpha channels kept.
#include "frov/stdlib/filter_cases.h"

using namespace frov_test;

namespace {
// Two RGBA pixels: (10,50,90,128) and (200,100,150,64).
test_image rgba() { return image(2, 1, 1, 4, {10, 200, 50, 100, 90, 150, 128, 64}); }
// Values are laid out channel by channel: both reds, then both greens, then both blues. So {245,
// 55, 205, 155, 165, 105} describes the pixels (245,205,165) and (55,155,105). Callers pass
// exactly these six colour values, and the alpha pair is added here.
test_image rgba_with(std::initializer_list<float> colors) {
  test_image res = image(2, 1, 1, 4, colors);
  // Alpha is the last channel, so its two values go at the end. They repeat the 128 and 64 of
  // rgba() and have to change together with them, because the cases built on this helper expect
  // alpha to come through untouched.
  res.values.insert(res.values.end(), {128, 64});
  return res;
}
// One channel and no alpha, with the same 10 and 200 as the reds of rgba(), for the cases where
// the only channel is itself a colour.
test_image gray() { return image(2, 1, 1, 1, {10, 200}); }
}  // namespace

// The expected numbers are worked out by hand. Luminance weighs red, green and blue by 0.299,
// 0.587 and 0.114, so (10,50,90) gives 2.99 + 29.35 + 10.26 = 42.6 and (200,100,150) gives 135.6.
// These two values come back in the grayscale, colorize, saturation and duotone cases. Mode 1 of
// fv_grayscale uses 0.2126, 0.7152 and 0.0722 instead, hence 44.384.
TEST(ColorFilters, ChangeColorChannelsOnly) {
  // Contrast acts about 127.5 before brightness is added: with 10,100 the value 100 becomes (100 -
  // 127.5) * 2 + 127.5 + 10 = 82.5. fv_normalize stretches over the range of all the colours, 10
  // to 200, so 50 becomes 40 / 190 * 255 = 53.6842, while its mode 1 stretches each channel alone.
  // With fv_threshold 45,0 each channel is compared by itself, so 50 turns to 255; with 45,1 the
  // luminance 42.6 decides and the whole pixel turns to 0.
  const filter_case cases[] = {
      {"fv_invert", {rgba(), gray()}, {rgba_with({245, 55, 205, 155, 165, 105}), image(2, 1, 1, 1, {245, 55})}},
      {"fv_invert", {image(1, 1, 1, 2, {0, 7})}, {image(1, 1, 1, 2, {255, 7})}},

      {"fv_grayscale", {rgba()}, {rgba_with({42.6f, 135.6f, 42.6f, 135.6f, 42.6f, 135.6f})}},
      {"fv_grayscale 1", {rgba()}, {rgba_with({44.384f, 124.87f, 44.384f, 124.87f, 44.384f, 124.87f})}},
      {"fv_grayscale 2", {image(1, 1, 1, 3, {10, 20, 90})}, {image(1, 1, 1, 3, {40, 40, 40})}},
      {"fv_grayscale 3", {image(1, 1, 1, 3, {10, 20, 90})}, {image(1, 1, 1, 3, {50, 50, 50})}},
      // A grey layer is grey already.
      {"fv_grayscale 2", {gray()}, {gray()}},

      {"fv_brightness_contrast 20,0", {gray()}, {image(2, 1, 1, 1, {30, 220})}},
      {"fv_brightness_contrast 10,100", {rgba()}, {rgba_with({0, 255, 0, 82.5f, 62.5f, 182.5f})}},
      {"fv_brightness_contrast 0,-100", {gray()}, {image(2, 1, 1, 1, {127.5f, 127.5f})}},

      {"fv_gamma 2", {image(2, 1, 1, 2, {63.75f, 255, 9, 9})}, {image(2, 1, 1, 2, {127.5f, 255, 9, 9})}},
      {"fv_gamma", {gray()}, {gray()}},

      {"fv_levels 50,150,1,0,255", {rgba()}, {rgba_with({0, 255, 0, 127.5f, 102, 255})}},
      {"fv_levels 0,255,2,100,200", {image(2, 1, 1, 1, {63.75f, 255})}, {image(2, 1, 1, 1, {150, 200})}},
      // Output points the other way round invert.
      {"fv_levels 0,255,1,255,0", {gray()}, {image(2, 1, 1, 1, {245, 55})}},

      {"fv_normalize", {rgba()}, {rgba_with({0, 255, 53.6842f, 120.7895f, 107.3684f, 187.8947f})}},
      {"fv_normalize 1", {rgba()}, {rgba_with({0, 255, 0, 255, 0, 255})}},
      {"fv_equalize", {image(4, 1, 1, 2, {1, 2, 3, 10, 5, 6, 7, 8})},
       {image(4, 1, 1, 2, {63.75f, 127.5f, 191.25f, 255, 5, 6, 7, 8})}},
      {"fv_equalize 1", {image(2, 1, 1, 3, {1, 2, 7, 8, 0, 100})}, {image(2, 1, 1, 3, {127.5f, 255, 127.5f, 255, 127.5f, 255})}},

      // The level itself is on the bright side.
      {"fv_threshold 100", {rgba()}, {rgba_with({0, 255, 0, 255, 0, 255})}},
      {"fv_threshold 45,0", {rgba()}, {rgba_with({0, 255, 255, 255, 255, 255})}},
      {"fv_threshold 45,1", {rgba()}, {rgba_with({0, 255, 0, 255, 0, 255})}},

      {"fv_posterize 2", {rgba()}, {rgba_with({0, 255, 0, 0, 0, 255})}},
      {"fv_posterize 3", {rgba()}, {rgba_with({0, 255, 0, 127.5f, 127.5f, 127.5f})}},

      {"fv_solarize 100", {rgba()}, {rgba_with({10, 55, 50, 155, 90, 105})}},

      {"fv_sepia", {rgba()}, {rgba_with({59.39f, 183.85f, 52.91f, 163.6f, 41.21f, 127.45f})}},
      {"fv_sepia", {image(1, 1, 1, 3, {255})}, {image(1, 1, 1, 3, {255, 255, 238.935f})}},
      {"fv_sepia 0", {rgba()}, {rgba()}},
      {"fv_sepia", {gray()}, {gray()}},

      {"fv_colorize 255,0,0,100", {rgba()}, {rgba_with({42.6f, 135.6f, 0, 0, 0, 0})}},
      {"fv_colorize 255,0,0,50", {image(1, 1, 1, 3, {100})}, {image(1, 1, 1, 3, {100, 50, 50})}},

      {"fv_saturation 0", {rgba()}, {rgba_with({42.6f, 135.6f, 42.6f, 135.6f, 42.6f, 135.6f})}},
      {"fv_saturation 200", {image(1, 1, 1, 3, {100, 50, 150})}, {image(1, 1, 1, 3, {123.65f, 23.65f, 223.65f})}},
      {"fv_saturation 100", {rgba()}, {rgba()}},

      {"fv_duotone 0,0,0,255,255,255", {rgba()}, {rgba_with({42.6f, 135.6f, 42.6f, 135.6f, 42.6f, 135.6f})}},
      {"fv_duotone 0,0,255,255,0,0", {image(2, 1, 1, 3, {0, 255, 0, 255, 0, 255})}, {image(2, 1, 1, 3, {0, 255, 0, 0, 255, 0})}},
      // A grey layer mixes the luminances of the two colours.
      {"fv_duotone 0,0,0,100,100,100", {gray()}, {image(2, 1, 1, 1, {3.92157f, 78.43137f})}},

      // Red and blue exchanged, then red as the mean of red and green.
      {"fv_channel_mixer 0,0,100,0,100,0,100,0,0", {rgba()}, {rgba_with({90, 150, 50, 100, 10, 200})}},
      {"fv_channel_mixer 50,50,0,0,100,0,0,0,100", {rgba()}, {rgba_with({30, 150, 50, 100, 90, 150})}},
      {"fv_channel_mixer 200,0,0,0,100,0,0,0,-100", {rgba()}, {rgba_with({20, 255, 50, 100, 0, 0})}},

      {"fv_swap_channels 5", {rgba()}, {rgba_with({90, 150, 50, 100, 10, 200})}},
      {"fv_swap_channels 3", {rgba()}, {rgba_with({50, 100, 90, 150, 10, 200})}},
      {"fv_swap_channels 0", {rgba()}, {rgba()}},

      {"fv_channel_to_gray 1", {rgba()}, {rgba_with({50, 100, 50, 100, 50, 100})}},
      {"fv_channel_to_gray 3", {rgba()}, {rgba_with({128, 64, 128, 64, 128, 64})}},
      // Without an alpha channel the layer is opaque.
      {"fv_channel_to_gray 3", {gray(), image(1, 1, 1, 3, {1, 2, 3})}, {image(2, 1, 1, 1, {255, 255}), image(1, 1, 1, 3, {255})}},
      {"fv_channel_to_gray 3", {image(1, 1, 1, 2, {1, 2})}, {image(1, 1, 1, 2, {2, 2})}},

      // Corners darken by the strength, the centre keeps its value.
      {"fv_vignette 100", {image(3, 1, 1, 2, {100, 100, 100, 9, 9, 9})}, {image(3, 1, 1, 2, {77.7778f, 100, 77.7778f, 9, 9, 9})}},
      {"fv_vignette 100", {image(1, 1, 1, 3, {100})}, {image(1, 1, 1, 3, {100})}},
      {"fv_vignette 0", {rgba()}, {rgba()}},

      {"fv_hue_rotation 0", {rgba()}, {rgba()}},
      // Half a turn takes pure red to a cyan, and leaves grey alone.
      {"fv_hue_rotation 180", {image(1, 1, 1, 3, {255, 0, 0})}, {image(1, 1, 1, 3, {0, 152.49f, 152.49f})}},
      {"fv_hue_rotation 180", {gray()}, {gray()}},
  };
  // Each case builds its own input and expected layers, so cases can be added, removed or
  // reordered freely.
  for (const filter_case &c : cases) expect_filter(c);
}

// Checks the message and the layer left behind as well as the refusal itself.
TEST(ColorFilters, ArgumentsOutOfRangeAreRefused) {
  // Several of these lie one step past a value accepted in the cases above: mode 4 after 3,
  // exchange 6 after 5, one level where two are accepted, contrast -101 after -100. For fv_levels
  // it is the input points that may not be reversed; reversed output points are valid and invert.
  const char *const lines[] = {"fv_grayscale 4", "fv_gamma 0", "fv_levels 200,100", "fv_normalize 2",
                               "fv_posterize 1", "fv_swap_channels 6", "fv_channel_to_gray -1", "fv_brightness_contrast 0,-101"};
  for (const char *line : lines) {
    // The joined string is a temporary that lives until the end of this full expression, so the
    // pointer from c_str() stays valid during the call.
    const line_result res = run_line((std::string("v - ") + line).c_str(), {rgba()});
    EXPECT_TRUE(res.is_error) << line;
    // The command name is the text before the first space: "fv_gamma 0" gives "fv_gamma".
    const std::string command = std::string(line).substr(0, std::string(line).find(' '));
    // Searched as a substring, so other text may surround the message, but the name of the command
    // has to be in it.
    EXPECT_NE(res.error.find("Command '" + command + "': Invalid argument"), std::string::npos) << line << ": " << res.error;
    // Nothing is changed before the check.
    ASSERT_EQ(res.images._count, 1U) << line;
    // The first value is the red of the first pixel of rgba(). Reading image 0 relies on the count
    // asserted just before.
    EXPECT_EQ(res.images[0][0], 10) << line;
  }
}

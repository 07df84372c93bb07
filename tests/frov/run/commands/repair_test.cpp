// denoise, inpaint, patchmatch, displacement and noise: the argument forms against the library
// calls they stand for, logs, references taken before any image changes, refused arguments and
// library errors.
#include <string>

#include "filter_commands.h"
#include "frov/filter_lines.h"

using namespace frov_test;

namespace {

using images_in = std::vector<Lumo<float> >;

test_image as_row(const Lumo<float> &img, const char *name) { return row_image(img, name); }

// A smooth ramp and the same ramp moved by a pixel: a displacement has something to find.
Lumo<float> ramp(unsigned int w, unsigned int h, float shift = 0) {
  // The square of x makes the slope change along a row. A shift of 1 gives at x what the plain
  // ramp has at x + 1: on row 0, x 2 shifted and x 3 unshifted are both 4.5.
  Lumo<float> img(w, h, 1, 1);
  for (unsigned int y = 0; y < h; ++y)
    for (unsigned int x = 0; x < w; ++x) img(x, y) = (float)((x + shift) * (x + shift)) * 0.5f + (float)(y * 3);
  return img;
}

// A guide of a 2D field: small start values, channel 2 pinning a few pixels.
Lumo<float> field_guide(unsigned int w, unsigned int h) {
  Lumo<float> g(w, h, 1, 3, 0.f);
  for (unsigned int y = 0; y < h; ++y)
    for (unsigned int x = 0; x < w; ++x) {
      // Channels 0 and 1 hold the start vector: 0, 0.25, 0.5 repeating along x for the first and a
      // fixed -0.5 for the second.
      g(x, y, 0, 0) = 0.25f * (float)(x % 3);
      g(x, y, 0, 1) = -0.5f;
      // The pinned pixels are those where x + y is a multiple of 5, such as (0,0), (5,0) and
      // (4,1), so they spread over the field in diagonals.
      g(x, y, 0, 2) = (x + y) % 5 == 0 ? 1.f : 0.f;
    }
  return g;
}

// The library call of a line on a copy of image 0.
template<typename Op>
expected_filter on_copy(Op op) {
  // op is captured by value because the returned function is called after on_copy has ended. What
  // op itself captured by reference, such as the empty guide in the displacement rows, must still
  // outlive the call.
  return [op](const images_in &in) {
    // The operation changes res in place while in stays const, so a reference image read from in
    // has the values it had before the line.
    Lumo<float> res(in[0], false);
    op(res, in);
    return res;
  };
}

}  // namespace

TEST(RepairCommands, DisplacementForms) {
  const images_in three = {ramp(9, 7), ramp(9, 7, 1), field_guide(9, 7)};
  // An empty image stands for "no guide" in the library call.
  const Lumo<float> none;
  // The rows add one argument after another, which shows the defaults: smoothness 0.1, precision
  // 5, scales 0 (logged as auto-scales), 10000 iterations, backward. The sign of the smoothness
  // chooses the kind: -2 is passed on as -2 but logged as anisotropic 2. Rounding takes 1.5 scales
  // to 2 and 7.4 iterations to 7. [-2] counts from the end, so of three images it is image 1.
  const filter_line cases[] = {
      {"displacement [1]",
       on_copy([&](Lumo<float> &i, const images_in &in) { i.displacement(in[1], 0.1f, 5, 0, 10000, true, none); }),
       "Estimate displacement field from source [1] to image [0], with isotropic smoothness 0.1, precision 5, "
       "auto-scales, 10000 iterations, in backward direction."},
      {"displacement [1],-2",
       on_copy([&](Lumo<float> &i, const images_in &in) { i.displacement(in[1], -2, 5, 0, 10000, true, none); }),
       "Estimate displacement field from source [1] to image [0], with anisotropic smoothness 2, precision 5, "
       "auto-scales, 10000 iterations, in backward direction."},
      {"displacement [1],0.2,3",
       on_copy([&](Lumo<float> &i, const images_in &in) { i.displacement(in[1], 0.2f, 3, 0, 10000, true, none); }),
       nullptr},
      // One scale says "1 scales"; one iteration is singular; 0 is forward.
      {"displacement [1],0.2,3,1,1,0",
       on_copy([&](Lumo<float> &i, const images_in &in) { i.displacement(in[1], 0.2f, 3, 1, 1, false, none); }),
       "Estimate displacement field from source [1] to image [0], with isotropic smoothness 0.2, precision 3, "
       "1 scales, 1 iteration, in forward direction."},
      // Scales and iterations are rounded.
      {"displacement [-2],0.2,3,1.5,7.4",
       on_copy([&](Lumo<float> &i, const images_in &in) { i.displacement(in[1], 0.2f, 3, 2, 7, true, none); }),
       "Estimate displacement field from source [1] to image [0], with isotropic smoothness 0.2, precision 3, "
       "2 scales, 7 iterations, in backward direction."},
  };
  for (const filter_line &c : cases) expect_filter_line(c, three);

  // The guide form, and the shortcuts for the source and the guide.
  const filter_line guided[] = {
      {"displacement [1],0.2,3,0,20,1,[2]",
       on_copy([](Lumo<float> &i, const images_in &in) { i.displacement(in[1], 0.2f, 3, 0, 20, true, in[2]); }),
       "Estimate displacement field from source [1] to image [0], with isotropic smoothness 0.2, precision 3, "
       "auto-scales, 20 iterations, in backward direction with guide [2]."},
      {"displacement ..,0.2,3,0,20,0,.",
       on_copy([](Lumo<float> &i, const images_in &in) { i.displacement(in[1], 0.2f, 3, 0, 20, false, in[2]); }),
       "Estimate displacement field from source [1] to image [0], with isotropic smoothness 0.2, precision 3, "
       "auto-scales, 20 iterations, in forward direction with guide [2]."},
  };
  // The shortcuts count from the end of the list: . is the last image, here the guide at 2, and ..
  // the one before it, the source at 1.
  for (const filter_line &c : guided) expect_filter_line(c, three);
}

TEST(RepairCommands, DisplacementTakesASelectedSourceBeforeAnyChange) {
  // The source is itself the first selected image. Without a copy taken beforehand, image 0 would
  // already be a displacement field when image 1 is compared with it. The expected fields both
  // come from the untouched a.
  const Lumo<float> a = ramp(8, 6), b = ramp(8, 6, 1);
  expect_line({"displacement[0,1] [0],0.1,5,0,30",
               {as_row(a, "a"), as_row(b, "b")},
               {as_row(a.get_displacement(a, 0.1f, 5, 0, 30, true), "a"),
                as_row(b.get_displacement(a, 0.1f, 5, 0, 30, true), "b")},
               nullptr,
               "[frov]-2./ Estimate displacement field from source [0] to images [0,1], with isotropic smoothness "
               "0.1, precision 5, auto-scales, 30 iterations, in backward direction.",
               no_error});
  // An empty selection still reads the references and logs.
  expect_line({"displacement[] [1]", {as_row(a, "a"), as_row(b, "b")}, {as_row(a, "a"), as_row(b, "b")}, nullptr,
               "[frov]-2./ Estimate displacement field from source [1] to image [], with isotropic smoothness 0.1, "
               "precision 5, auto-scales, 10000 iterations, in backward direction.",
               no_error});
}

TEST(RepairCommands, DisplacementErrors) {
  const images_in pair = {ramp(6, 5), ramp(6, 5, 1)};
  // The rows start from a valid list and spoil one argument, so a refusal can be put down to that
  // argument. The last ones cover a bracket that is not closed, one argument too many and a word
  // in place of a number.
  const struct {
    const char *argument;
  } cases[] = {
      {"1"},
      {"[0,1]"},                      // two images
      {"[1],0.1,-1"},                 // precision
      {"[1],0.1,nan"},
      {"[1],0.1,5,-1"},               // scales
      {"[1],0.1,5,1e20"},             // beyond an unsigned count
      {"[1],0.1,5,0,-1"},             // iterations
      {"[1],0.1,5,0,10,2"},           // backward flag
      {"[1],0.1,5,0,10,-1"},
      {"[1],0.1,5,0,10,1,[0,1]"},     // guide of two images
      {"[1],0.1,5,0,10,1,[1"},
      {"[1],0.1,5,0,10,1,[1],2"},
      {"[1],a"},
  };
  for (const auto &c : cases)
    expect_invalid(("displacement " + std::string(c.argument)).c_str(), "displacement", c.argument, pair);

  // A source of other dimensions stops the command; the images before stay processed.
  const Lumo<float> a = ramp(6, 5), b = ramp(6, 5, 1), c = ramp(4, 4);
  // The selection skips image 1, which serves as the source. Image 0 has its size and is finished
  // first; image 2 is 4x4 against 6x5 and stops the command.
  const line_result res = run_line("displacement[0,2] [1],0.1,5,0,20", {as_row(a, "a"), as_row(b, "b"), as_row(c, "c")});
  EXPECT_TRUE(res.is_error);
  EXPECT_EQ(res.error.find("*** Error in ./ *** Command 'displacement': "), 0U) << res.error;
  EXPECT_NE(res.error.find("have different dimensions."), std::string::npos) << res.error;
  ASSERT_EQ(res.images._count, 3U);
  // No rollback takes place: image 0 keeps its finished field, and image 2, where the error arose,
  // keeps its old values.
  EXPECT_TRUE(is_same_image(res.images[0], a.get_displacement(b, 0.1f, 5, 0, 20, true)));
  EXPECT_TRUE(is_same_image(res.images[2], c));
}

TEST(RepairCommands, Noise) {
  const Lumo<float> a = sample_image(7, 5, 1, 3);
  // The expected values: the same seed, then the library call.
  const auto noisy = [&](unsigned int seed, double sigma, unsigned int type) {
    // The generator is shared state, so the seed has to be set right before the library call, with
    // no other random draw in between. The tested line does the same with its own srand 7.
    lumo_library::lumo::_rand(seed, true);
    Lumo<float> res(a, false);
    return res.noise(sigma, type);
  };
  // A negative sigma is how the library is told of a percentage: the argument 10% must arrive as
  // -10, while the log keeps the text 10%.
  const struct {
    const char *line;
    double sigma;
    unsigned int type;
    const char *log;
  } cases[] = {
      {"noise 10", 10, 0, "Add gaussian noise to image [0], with standard deviation 10."},
      {"noise 10%", -10, 0, "Add gaussian noise to image [0], with standard deviation 10%."},
      {"noise 10%,0", -10, 0, "Add gaussian noise to image [0], with standard deviation 10%."},
      {"noise 2.5,1", 2.5, 1, "Add uniform noise to image [0], with standard deviation 2.5."},
      {"noise 30,2", 30, 2, "Add salt&pepper noise to image [0], with standard deviation 30."},
      {"noise 0,3", 0, 3, "Add poisson noise to image [0], with standard deviation 0."},
      {"noise 3,4", 3, 4, "Add rice noise to image [0], with standard deviation 3."},
      {"noise 5%,4", -5, 4, "Add rice noise to image [0], with standard deviation 5%."},
  };
  for (const auto &c : cases) {
    // The command name is five letters long, so the line splits into "noise" and an argument that
    // still begins with its space. That leaves room for the selection: "noise 10" becomes
    // "noise[0] 10".
    const std::string line = c.line, command = line.substr(0, 5), argument = line.substr(5);
    const Lumo<float> expected = noisy(7, c.sigma, c.type);
    const std::string log = std::string("[frov]-1./ ") + c.log;
    // v - and v + stand around srand, so that its own log line is kept out. In the second line
    // below, the lone + belongs to v, and the one joined to the command asks for a new image.
    const std::string seeded = "v - srand 7 v + " + command + "[0]" + argument;
    expect_line({seeded.c_str(), {as_row(a, "a")}, {as_row(expected, "a")}, nullptr, nullptr, no_error});
    const std::string plus = "v - srand 7 v + +" + command + "[0]" + argument;
    expect_line({plus.c_str(), {as_row(a, "a")}, {as_row(a, "a"), as_row(expected, "a~")}, nullptr, nullptr, no_error});
    // This run is not seeded, so its pixels would differ from expected; it serves for the log
    // alone.
    const line_result res = run_line((command + "[0]" + argument).c_str(), {as_row(a, "a")});
    EXPECT_EQ(log_of(res.console), log) << c.line;
  }
  // Nothing selected: logged, nothing changed.
  expect_line({"noise[] 5,1", {as_row(a, "a")}, {as_row(a, "a")}, nullptr,
               "[frov]-1./ Add uniform noise to image [], with standard deviation 5.", no_error});
  // The list covers a noise type outside 0 to 4, a fractional type, which is refused and not
  // rounded, a negative or doubled-percent deviation, and an argument too many.
  const char *const refused[] = {"10,5", "10,-1", "-1", "5%%", "5%,5", "nan", "5,0,1", "[0]", "5,1.5"};
  for (const char *r : refused)
    expect_invalid((std::string("noise ") + r).c_str(), "noise", r, {a});
}

namespace {

// A 2D mask of the image's size: 1 over the rectangle [x0,x1] x [y0,y1], in channel 0 only
// (the library reads no other).
Lumo<float> rectangle_mask(unsigned int w, unsigned int h, unsigned int x0, unsigned int y0, unsigned int x1,
                           unsigned int y1, unsigned int s = 1) {
  Lumo<float> m(w, h, 1, s, 0.f);
  // Both ends are included: corners (2,1) and (5,3) mark 4 x 3 = 12 pixels. The bounds must lie
  // inside w and h, as nothing here clips them. Further channels stay at 0.
  for (unsigned int y = y0; y <= y1; ++y)
    for (unsigned int x = x0; x <= x1; ++x) m(x, y) = 1;
  return m;
}

// Vertical stripes of period 3: every patch has exact copies elsewhere.
Lumo<float> stripes(unsigned int w, unsigned int h, unsigned int s) {
  // A value is 50 per step of x % 3, plus 7 per channel, plus y % 2: at (4,1) in channel 1 that is
  // 50 + 7 + 1 = 58. The pattern therefore repeats after 3 columns and after 2 rows.
  Lumo<float> img(w, h, 1, s);
  for (unsigned int c = 0; c < s; ++c)
    for (unsigned int y = 0; y < h; ++y)
      for (unsigned int x = 0; x < w; ++x) img(x, y, 0, c) = (float)(x % 3 * 50 + c * 7 + y % 2);
  return img;
}

}  // namespace

TEST(RepairCommands, DenoiseForms) {
  const images_in one = {sample_image(9, 7, 1, 2)};
  // With one number the rest falls back to 10, patch size 5, lookup size 6, smoothness 1 and the
  // last flag off. Rounding takes 3.4 to 3, 4.5 to 5 and 0.4 to 0. The last flag does not appear
  // in the log, so the row that sets it is told apart by its pixels.
  const filter_line cases[] = {
      {"denoise 3", on_copy([](Lumo<float> &i, const images_in &) { i = i.get_blur_patch(3, 10, 5, 6, 1, false); }),
       "Denoise image [0] using 5x5 patchs, with standard deviations 3,10, lookup size 6 and smoothness 1."},
      {"denoise 2,5", on_copy([](Lumo<float> &i, const images_in &) { i = i.get_blur_patch(2, 5, 5, 6, 1, false); }),
       nullptr},
      // Sizes are rounded; the smoothness takes any value.
      {"denoise 2,5,3.4,4.5",
       on_copy([](Lumo<float> &i, const images_in &) { i = i.get_blur_patch(2, 5, 3, 5, 1, false); }),
       "Denoise image [0] using 3x3 patchs, with standard deviations 2,5, lookup size 5 and smoothness 1."},
      {"denoise 2,5,3,4,-1",
       on_copy([](Lumo<float> &i, const images_in &) { i = i.get_blur_patch(2, 5, 3, 4, -1, false); }),
       "Denoise image [0] using 3x3 patchs, with standard deviations 2,5, lookup size 4 and smoothness -1."},
      {"denoise 1.5,20,3,5,0,1",
       on_copy([](Lumo<float> &i, const images_in &) { i = i.get_blur_patch(1.5f, 20, 3, 5, 0, true); }),
       "Denoise image [0] using 3x3 patchs, with standard deviations 1.5,20, lookup size 5 and smoothness 0."},
      // A patch size of 0 leaves the image in place, and its `+` form gets the values unchanged.
      {"denoise 2,5,0.4", on_copy([](Lumo<float> &i, const images_in &) { i = i.get_blur_patch(2, 5, 0, 6, 1, false); }),
       "Denoise image [0] using 0x0 patchs, with standard deviations 2,5, lookup size 6 and smoothness 1."},
  };
  for (const filter_line &c : cases) expect_filter_line(c, one);
  // Guards the table above: if the filter left this fixture as it was, the rows would pass even
  // for a command that does nothing.
  EXPECT_FALSE(is_same_image(one[0].get_blur_patch(3, 10, 5, 6, 1, false), one[0]));

  // In place an empty image is skipped; `+` calls the operation whatever the size.
  const test_image empty = image(0, 0, 0, 0, {}, "e");
  expect_line({"denoise 3", {empty}, {empty}, nullptr, nullptr, no_error});
  expect_line({"denoise[] 3,1,1,1", {as_row(one[0], "a")}, {as_row(one[0], "a")}, nullptr,
               "[frov]-1./ Denoise image [] using 1x1 patchs, with standard deviations 3,1, lookup size 1 and smoothness 1.",
               no_error});
  // Deviations, sizes and the flag have limits: no negative value, no size too large for the
  // count, and 0 or 1 for the flag. A negative smoothness is missing from this list because it is
  // accepted.
  const char *const refused[] = {"-1", "1,-1", "1,1,-1", "1,1,1,-1", "1,1,1,1,1,2", "1,1,1,1,1,-1", "1,1,1e20",
                                 "1,1,1,1e20", "nan", "1,1,1,1,1,1,1", "a", "[0]"};
  for (const char *r : refused) expect_invalid((std::string("denoise ") + r).c_str(), "denoise", r, one);
}

TEST(RepairCommands, InpaintDiffusionForms) {
  // The mask has two channels with the rectangle in channel 0 alone, so the rows also show that a
  // mask with an empty second channel still marks its pixels.
  const Lumo<float> a = sample_image(8, 6, 1, 2), m = rectangle_mask(8, 6, 2, 1, 5, 3, 2);
  const images_in pair = {a, m};
  // Builds the expected call for one method number. method is captured by value, since the inner
  // function runs after by has returned.
  const auto by = [](unsigned int method) {
    return on_copy([method](Lumo<float> &i, const images_in &in) { i.inpaint(in[1], method); });
  };
  // A second argument of 0, or none, picks the diffusion form, and the third is then the method: 0
  // and 1 are the averages with low and high connectivity, 3 is the high-connectivity median, and
  // 1 is the default. With two images, . and [-1] both mean the mask.
  const filter_line cases[] = {
      {"inpaint [1]", by(1), "Inpaint image [0] masked by image [1], with high-connectivity average algorithm."},
      {"inpaint [1],0", by(1), "Inpaint image [0] masked by image [1], with high-connectivity average algorithm."},
      {"inpaint [1],0,0", by(0), "Inpaint image [0] masked by image [1], with low-connectivity average algorithm."},
      {"inpaint .,0,1", by(1), nullptr},
      {"inpaint [-1],0,3", by(3), "Inpaint image [0] masked by image [1], with high-connectivity median algorithm."},
  };
  for (const filter_line &c : cases) expect_filter_line(c, pair);
  // The methods differ on this fixture, so each row shows its own.
  for (unsigned int k = 0; k < 4; ++k)
    for (unsigned int l = k + 1; l < 4; ++l)
      EXPECT_FALSE(is_same_image(Lumo<float>(a).inpaint(m, k), Lumo<float>(a).inpaint(m, l))) << k << " " << l;
}

// Method 2 runs the median of the 4 (3D: 6) neighbours: the log names that algorithm.
TEST(RepairCommands, InpaintLogNamesTheMedianThatRuns) {
  const Lumo<float> a = sample_image(8, 6, 1, 1), m = rectangle_mask(8, 6, 2, 1, 5, 3);
  expect_filter_line({"inpaint [1],0,2", on_copy([](Lumo<float> &i, const images_in &in) { i.inpaint(in[1], 2); }),
                      "Inpaint image [0] masked by image [1], with low-connectivity median algorithm."},
                     {a, m});
}

TEST(RepairCommands, InpaintPatchForms) {
  const Lumo<float> a = stripes(16, 12, 3), m = rectangle_mask(16, 12, 6, 4, 8, 6);
  const images_in pair = {a, m};
  // A second argument other than 0 is a patch size and picks the patch form. A size of 3 with
  // nothing after it gets lookup size 22, factor 0.5, increment 1, blend size 0, threshold 0,
  // decay 0.05, 10 blend scales and outer blending.
  const filter_line cases[] = {
      {"inpaint [1],7.4,20",
       on_copy([](Lumo<float> &i, const images_in &in) {
         // 7.4 is rounded to a patch size of 7; the values after 20 are the defaults.
         i.inpaint_patch(in[1], 7, 20, 0.5f, 1, 0, 0, 0.05f, 10, true);
       }),
       "Inpaint image [0] masked by image [1], with patch size 7, lookup size 20, lookup factor 0.5, "
       "lookup_increment 1, blend size 0, blend threshold 0, blend decay 0.05, 10 blend scales and outer blending "
       "enabled."},
      {"inpaint [1],3",
       on_copy([](Lumo<float> &i, const images_in &in) {
         i.inpaint_patch(in[1], 3, 22, 0.5f, 1, 0, 0, 0.05f, 10, true);
       }),
       nullptr},
      {"inpaint .,3,9,0.7,-2.4,4,0.3,0.1,1,0",
       on_copy([](Lumo<float> &i, const images_in &in) {
         // The lookup increment keeps its sign through rounding, -2.4 becoming -2, and the final 0
         // of the line turns outer blending off.
         i.inpaint_patch(in[1], 3, 9, 0.7f, -2, 4, 0.3f, 0.1f, 1, false);
       }),
       "Inpaint image [0] masked by image [1], with patch size 3, lookup size 9, lookup factor 0.7, "
       "lookup_increment -2, blend size 4, blend threshold 0.3, blend decay 0.1, 1 blend scale and outer blending "
       "disabled."},
      {"inpaint [1],5,12,1,1,3.5,1,0,2.5",
       on_copy([](Lumo<float> &i, const images_in &in) {
         // Halves go up: the blend size 3.5 becomes 4 and the blend scales 2.5 become 3. Threshold
         // 1 and decay 0 lie on the ends of what is accepted.
         i.inpaint_patch(in[1], 5, 12, 1, 1, 4, 1, 0, 3, true);
       }),
       "Inpaint image [0] masked by image [1], with patch size 5, lookup size 12, lookup factor 1, "
       "lookup_increment 1, blend size 4, blend threshold 1, blend decay 0, 3 blend scales and outer blending "
       "enabled."},
  };
  for (const filter_line &c : cases) expect_filter_line(c, pair);
  // The stripes are rebuilt exactly: every target patch has an exact copy elsewhere.
  EXPECT_TRUE(is_same_image(Lumo<float>(a).inpaint_patch(m, 3, 22, 0.5f, 1, 0, 0, 0.05f, 10, true), a));
}

TEST(RepairCommands, InpaintTakesASelectedMaskBeforeAnyChange) {
  // Image 0 is the mask of both: its own fill must not change what image 1 is masked by.
  Lumo<float> a = rectangle_mask(7, 5, 2, 1, 4, 3), b = sample_image(7, 5, 1, 1);
  // Mask values become 3, so the test also shows that a pixel need not be exactly 1 to be masked.
  // Filled from the zeros around it, image 0 loses this rectangle, and a mask read after that
  // would mark nothing in image 1.
  for (std::uint64_t k = 0; k < a.size(); ++k) a[k] *= 3;
  expect_line({"inpaint[0,1] [0],0,0",
               {as_row(a, "a"), as_row(b, "b")},
               {as_row(Lumo<float>(a).inpaint(a, 0), "a"), as_row(Lumo<float>(b).inpaint(a, 0), "b")},
               nullptr,
               "[frov]-2./ Inpaint images [0,1] masked by image [0], with low-connectivity average algorithm.",
               no_error});
  // With nothing selected the patch form still reads its mask and logs the full set of defaults,
  // while both images stay as they are.
  expect_line({"inpaint[] [1],3", {as_row(b, "b"), as_row(a, "a")}, {as_row(b, "b"), as_row(a, "a")}, nullptr,
               "[frov]-2./ Inpaint image [] masked by image [1], with patch size 3, lookup size 22, lookup factor "
               "0.5, lookup_increment 1, blend size 0, blend threshold 0, blend decay 0.05, 10 blend scales and "
               "outer blending enabled.",
               no_error});
}

TEST(RepairCommands, InpaintErrors) {
  const images_in pair = {sample_image(6, 5, 1, 1), rectangle_mask(6, 5, 1, 1, 2, 2)};
  const char *const refused[] = {
      "1", "[0,1]", "[1],0,4",  // the diffusion form refuses method 4; as a patch form its size 0 is refused
      "[1],0.4", "[1],3,0.4", "[1],3,9,-1", "[1],3,9,0.5,1,-1", "[1],3,9,0.5,1,0,1.5", "[1],3,9,0.5,1,0,-0.1",
      "[1],3,9,0.5,1,0,0,-1", "[1],3,9,0.5,1,0,0,0,0.4", "[1],3,9,0.5,1,0,0,0,1,2", "[1],3,1e20", "[1],3,9,0.5,nan",
      "[1],3,9,0.5,1,0,0,0,1,0,1", "[1],x", "[1],0,1,2"};
  // Several rows are refused only after rounding: a patch size, lookup size or blend scale count
  // of 0.4 becomes 0. Others leave a range, such as a threshold of 1.5 or -0.1, or carry one
  // argument more than their form takes.
  for (const char *r : refused) expect_invalid((std::string("inpaint ") + r).c_str(), "inpaint", r, pair);

  // A mask of another size stops the command; the images before stay processed.
  const Lumo<float> a = sample_image(6, 5, 1, 1), m = rectangle_mask(6, 5, 1, 1, 2, 2), c = sample_image(4, 4, 1, 1);
  // Image 1 is the mask and is left out of the selection. Image 0 has its size and is filled;
  // image 2 is 4x4 and does not match, which ends the command.
  const line_result res = run_line("inpaint[0,2] [1]", {as_row(a, "a"), as_row(m, "m"), as_row(c, "c")});
  EXPECT_EQ(res.error.find("*** Error in ./ *** Command 'inpaint': "), 0U) << res.error;
  // The message quotes the size of the mask, 6x5, not that of the image that failed to match it.
  EXPECT_NE(res.error.find("Invalid mask (6,5,1,1,"), std::string::npos) << res.error;
  ASSERT_EQ(res.images._count, 3U);
  EXPECT_TRUE(is_same_image(res.images[0], Lumo<float>(a).inpaint(m, 1)));
  EXPECT_TRUE(is_same_image(res.images[2], c));
  // The patch operation's own checks: a volume, a lookup increment rounded to 0.
  const struct {
    const char *line;
    std::vector<test_image> before;
    const char *text;
  } errors[] = {
      {"inpaint[0] [1],3", {as_row(sample_image(6, 5, 2, 1), "v"), as_row(rectangle_mask(6, 5, 1, 1, 2, 2), "m")},
       "inpaint_patch(): Instance image is volumetric (should be 2D)."},
      {"inpaint[0] [1],3,9,0.5,0.4", {as_row(a, "a"), as_row(m, "m")},
       "inpaint_patch() : Specified lookup increment is 0, must be strictly positive."},
      {"inpaint[0] [1],3", {as_row(a, "a"), as_row(c, "m")}, "inpaint_patch() : Sizes of instance image and specified mask"},
  };
  for (const auto &e : errors) {
    const line_result r = run_line(e.line, e.before);
    EXPECT_EQ(r.error.find("*** Error in ./ *** Command 'inpaint': "), 0U) << e.line << ": " << r.error;
    EXPECT_NE(r.error.find(e.text), std::string::npos) << e.line << ": " << r.error;
    ASSERT_EQ(r.images._count, e.before.size()) << e.line;
    // The image on which the operation failed must have kept its values.
    EXPECT_TRUE(is_same_image(r.images[0], image_of(e.before[0]))) << e.line;
  }
}

// A patch fill that gives up returns as a success: the command says how many masked pixels remain.
TEST(RepairCommands, InpaintWarnsOfMaskedPixelsLeftUnfilled) {
  // Patches wider than the image: no search window, every search fails.
  const Lumo<float> a = sample_image(5, 4, 1, 1), m = rectangle_mask(5, 4, 1, 1, 3, 2);
  // A patch of 7 does not fit into the 5x4 image. The rectangle from (1,1) to (3,2) is 3 x 2
  // pixels, which is the 6 that the warning must count.
  const line_result res = run_line("inpaint[0] [1],7", {as_row(a, "a"), as_row(m, "m")});
  // Pixels left over are a warning and not an error, so a script goes on after this line.
  EXPECT_FALSE(res.is_error) << res.error;
  ASSERT_EQ(res.images._count, 2U);
  EXPECT_TRUE(is_same_image(res.images[0], a));
  // Searched for anywhere in the log, because the command's normal line is printed as well.
  EXPECT_NE(log_of(res.console).find("*** Warning *** Command 'inpaint': 6 masked pixels were left unfilled (no "
                                     "source patch found)."),
            std::string::npos)
      << log_of(res.console);
  // A complete fill says nothing.
  const line_result full = run_line("inpaint[0] [1],3", {as_row(stripes(16, 12, 1), "a"),
                                                          as_row(rectangle_mask(16, 12, 6, 4, 8, 6), "m")});
  EXPECT_EQ(log_of(full.console).find("Warning"), std::string::npos) << log_of(full.console);
}

namespace {

// The field of img against patch after srand(seed), as the interpreter's srand leaves it.
Lumo<float> field(const Lumo<float> &img, const Lumo<float> &patch, unsigned int w, unsigned int h, unsigned int d,
                  unsigned int iterations, unsigned int tries, bool is_score, const Lumo<float> *guide,
                  unsigned int seed = 7) {
  // Reseeds for each field, so an expected value does not depend on how many fields were computed
  // before it in a table.
  lumo_library::lumo::_rand(seed, true);
  return img.get_frov_patchmatch(patch, w, h, d, iterations, tries, is_score, guide);
}

// The line in place and with `+`, each after "srand 7", against the expected field.
void expect_field_line(const std::string &command, const std::string &argument, const std::vector<test_image> &before,
                       const Lumo<float> &expected, const char *log) {
  // The first image is the one the line works on. In place, its field replaces it under the same
  // name and the other images stay.
  std::vector<test_image> after = before;
  after[0] = row_image(expected, before[0].name);
  // The joined string is a temporary that lives to the end of the full statement, so the pointer
  // from c_str() holds for the whole expect_line call.
  expect_line({("v - srand 7 v + " + command + "[0] " + argument).c_str(), before, after, nullptr, nullptr, no_error});
  std::vector<test_image> appended = before;
  // The name of the appended image is the old one with a ~ after it. It is kept in a variable so
  // that its c_str() is still valid when expect_line reads appended.
  const std::string marked = std::string(before[0].name) + "~";
  appended.push_back(row_image(expected, marked.c_str()));
  expect_line({("v - srand 7 v + +" + command + "[0] " + argument).c_str(), before, appended, nullptr, nullptr,
               no_error});
  if (log) {
    // A third run without the seed supplies the log; its field is random and is not compared. The
    // count in the prefix is that of the images before the line.
    const line_result res = run_line((command + "[0] " + argument).c_str(), before);
    EXPECT_EQ(log_of(res.console), std::string("[frov]-") + std::to_string(before.size()) + "./ " + log) << argument;
  }
}

}  // namespace

TEST(RepairCommands, PatchmatchForms) {
  const Lumo<float> a = sample_image(12, 10, 1, 2), b = sample_image(11, 9, 1, 2);
  Lumo<float> guide(12, 10, 1, 2);
  // The guide has the size of image 0 and two channels, x % 5 and y % 4. These stay at or below 4
  // and 3, inside the 11x9 patch image.
  for (unsigned int y = 0; y < 10; ++y)
    for (unsigned int x = 0; x < 12; ++x) guide(x, y, 0, 0) = (float)(x % 5), guide(x, y, 0, 1) = (float)(y % 4);
  const std::vector<test_image> three = {as_row(a, "a"), as_row(b, "b"), as_row(guide, "g")};
  // The expected fields are computed while the table is built, before any line runs. The table
  // shows the defaults: a width alone gives a square patch, the depth is 1, and iterations and
  // randomizations are 5. Rounding takes 2.6 to 3, 1.4 and 0.6 to 1. 0 iterations are accepted.
  // The score flag changes the field as well as the log.
  const struct {
    const char *argument;
    Lumo<float> expected;
    const char *log;
  } cases[] = {
      {"[1],5", field(a, b, 5, 5, 1, 5, 5, false, nullptr),
       "Estimate correspondence map between image [0] and patch image [1], using 5x5x1 patches, 5 iterations, and 5 "
       "randomizations (no score returned)."},
      {"[1],3,2.6", field(a, b, 3, 3, 1, 5, 5, false, nullptr), nullptr},
      {"[1],5,5,1,0", field(a, b, 5, 5, 1, 0, 5, false, nullptr),
       "Estimate correspondence map between image [0] and patch image [1], using 5x5x1 patches, 0 iterations, and 5 "
       "randomizations (no score returned)."},
      {"..,3,4,1.4,1,1,1", field(a, b, 3, 4, 1, 1, 1, true, nullptr), nullptr},
      {"[1],3,4,1,1.4,0.6,1", field(a, b, 3, 4, 1, 1, 1, true, nullptr),
       "Estimate correspondence map between image [0] and patch image [1], using 3x4x1 patches, 1 iteration, and 1 "
       "randomization (score returned)."},
      {"[1],3,3,1,2,2,0,[2]", field(a, b, 3, 3, 1, 2, 2, false, &guide),
       "Estimate correspondence map between image [0] and patch image [1], using 3x3x1 patches, 2 iterations, and 2 "
       "randomizations (no score returned)."},
      {"..,3,3,1,2,2,1,.", field(a, b, 3, 3, 1, 2, 2, true, &guide), nullptr},
  };
  for (const auto &c : cases) expect_field_line("patchmatch", c.argument, three, c.expected, c.log);
  // Nothing selected: the references are still read and the line logged.
  expect_line({"patchmatch[] [1],3", three, three, nullptr,
               "[frov]-3./ Estimate correspondence map between image [] and patch image [1], using 3x3x1 patches, 5 "
               "iterations, and 5 randomizations (no score returned).",
               no_error});
}

// The guide is taken before the loop: a copy when it is selected (in place, the first field would
// otherwise replace it before the next image reads it), a view otherwise.
TEST(RepairCommands, PatchmatchGuideIsTakenBeforeAnyImageChanges) {
  // Two patch images are needed because the channel counts must agree: in the first part the
  // two-channel guide is itself matched, so it goes with b2, while the one-channel a goes with b.
  const Lumo<float> a = sample_image(10, 8, 1, 1), b = sample_image(9, 7, 1, 1), b2 = sample_image(9, 7, 1, 2);
  Lumo<float> guide(10, 8, 1, 2);
  for (unsigned int y = 0; y < 8; ++y)
    for (unsigned int x = 0; x < 10; ++x) guide(x, y, 0, 0) = (float)(x % 3), guide(x, y, 0, 1) = (float)(y % 2);
  // In place: images 0 and 1 are fields of the patch image, guided by image 0 as it was.
  lumo_library::lumo::_rand(7, true);
  // Seeded once for both calls, since the line also seeds once and then handles images 0 and 1 in
  // turn. The inputs are equal, but the second call goes on from where the first left the
  // generator, so swapping the two would break the expectation.
  const Lumo<float> first = guide.get_frov_patchmatch(b2, 3, 3, 1, 1, 1, false, &guide),
                    second = guide.get_frov_patchmatch(b2, 3, 3, 1, 1, 1, false, &guide);
  expect_line({"v - srand 7 v + patchmatch[0,1] [2],3,3,1,1,1,0,[0]",
               {as_row(guide, "g"), as_row(guide, "h"), as_row(b2, "b")},
               {as_row(first, "g"), as_row(second, "h"), as_row(b2, "b")},
               nullptr, nullptr, no_error});
  // With `+` the list grows past its room while the guide is held.
  std::vector<test_image> many, grown;
  // Twenty selected images add twenty results to the list, enough to make it move its storage
  // while the command still needs the guide at position 20.
  for (unsigned int k = 0; k < 20; ++k) many.push_back(as_row(a, "a"));
  many.push_back(as_row(guide, "g"));
  // Copied before the patch image is added, so grown starts with the twenty images and the guide,
  // and the results are pushed right behind them.
  grown = many;
  lumo_library::lumo::_rand(7, true);
  // The calls run in the order of the images after one seed, as the line does it.
  for (unsigned int k = 0; k < 20; ++k) grown.push_back(as_row(a.get_frov_patchmatch(b, 3, 3, 1, 1, 1, true, &guide), "a~"));
  many.push_back(as_row(b, "b"));
  // Puts the patch image where it stands in the real list: position 21, after the guide and before
  // the twenty results, which move to 22 to 41.
  grown.insert(grown.begin() + 21, as_row(b, "b"));
  expect_line({"v - srand 7 v + +patchmatch[0-19] [21],3,3,1,1,1,1,[20]", many, grown, nullptr, nullptr, no_error});
}

TEST(RepairCommands, PatchmatchErrors) {
  const images_in three = {sample_image(8, 6, 1, 1), sample_image(7, 5, 1, 1), sample_image(8, 6, 1, 2)};
  // Patch sizes must be at least 1 after rounding, so 0.4 is refused, while iterations and
  // randomizations are refused when negative. The score flag takes 0 or 1, and both references
  // must name a single image.
  const char *const refused[] = {"[1],0", "[1],0.4", "[1],3,0", "[1],3,3,0", "[1],3,3,1,-1", "[1],3,3,1,1,-1",
                                 "[1],3,3,1,1,1,2", "[0,1],3", "[1],3,3,1,1,1,0,[0,1]", "[1],3,3,1,1,1,0,[1",
                                 "[1],1e20", "[1],3,3,1,1,nan", "3", "[1],3,3,1,1,1,0,[2],1"};
  for (const char *r : refused) expect_invalid((std::string("patchmatch ") + r).c_str(), "patchmatch", r, three);
  // The operation's own checks: a patch larger than the patch image, other spectra, a guide that
  // does not fit; images before stay processed.
  const struct {
    // The sizes are chosen to fail in the operation: a 6x6 patch is higher than the 7x5 patch
    // image, image 2 has two channels against one, and image 1 as a guide is 7x5 against 8x6.
    const char *line, *text;
  } errors[] = {
      {"patchmatch[0] [1],6,6", "is bigger than the"},
      {"patchmatch[0] [2],3", "patchmatch(): Instance image and specified patch image"},
      {"patchmatch[0] [1],3,3,1,1,1,0,[1]", "patchmatch(): Specified guide"},
  };
  for (const auto &e : errors) {
    std::vector<test_image> before;
    for (const Lumo<float> &img : three) before.push_back(as_row(img, "a"));
    const line_result r = run_line(e.line, before);
    EXPECT_EQ(r.error.find("*** Error in ./ *** Command 'patchmatch': "), 0U) << e.line << ": " << r.error;
    EXPECT_NE(r.error.find(e.text), std::string::npos) << e.line << ": " << r.error;
    ASSERT_EQ(r.images._count, 3U);
    // The failed call must not have touched the image it was to replace.
    EXPECT_TRUE(is_same_image(r.images[0], three[0])) << e.line;
  }
}

// A reference the selection parser refuses gives the parser's own error, even with nothing selected.
TEST(RepairCommands, ReferencesOutOfTheListRaiseTheSelectionError) {
  // The list has one image, so [7] names none. The selections are empty, which shows that a
  // reference is looked up before the command finds it has nothing to do.
  const char *const lines[] = {"inpaint[] [7]", "inpaint[] [7],3", "patchmatch[] [7],3", "displacement[] [7]"};
  for (const char *line : lines) {
    const line_result res = run_line(line, {as_row(sample_image(4, 3, 1, 1), "a")});
    EXPECT_TRUE(res.is_error) << line;
    // "Invalid argument" is the command's own wording, so its absence shows that the parser's
    // error came through and was not replaced.
    EXPECT_EQ(res.error.find("Invalid argument"), std::string::npos) << line << ": " << res.error;
  }
}

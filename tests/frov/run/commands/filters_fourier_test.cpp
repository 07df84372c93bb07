// The Fourier transform commands fft and ifft: pairs and lone images, axes, the places and names
// of the results, their logs, and failed transforms that leave their pair as it was.
#include <cmath>
#include <string>

#include "filter_commands.h"

using namespace frov_test;

namespace {

// The two lists run in parallel: names_t entry i names images_t entry i, so the helpers below
// change both at the same index.
typedef LumoList<float> images_t;
typedef LumoList<char> names_t;

// The library's transform of (real, imag): over all axes when axes is null, else letter by letter.
images_t transformed(const Lumo<float> &real, const Lumo<float> &imag, const char *axes, bool is_inverse) {
  // Entry 0 is the real part and entry 1 the imaginary part, before and after the transform.
  images_t pair;
  pair.insert(real);
  // An empty imaginary part stands for zeros and gets the dimensions of the real part, since the
  // transform needs two parts of one size.
  pair.insert(imag.is_empty() ? Lumo<float>(real._width, real._height, real._depth, real._spectrum, 0.f) : imag);
  if (!axes) pair.FFT(is_inverse);
  else
    for (const char *p = axes; *p; ++p) pair.FFT(*p, is_inverse);
  return pair;
}

// In place: the pair at a, b takes its transform, b named as a copy of a.
void pair_in_place(images_t &l, names_t &n, unsigned int a, unsigned int b, const char *axes, bool is_inverse) {
  // Both inputs are read into a separate list before either is overwritten.
  images_t res = transformed(l[a], l[b], axes, is_inverse);
  res[0].move_to(l[a]);
  res[1].move_to(l[b]);
  // The old name of b is lost: a pair named re and im ends as re and its copy name re~.
  n[a].get_copymark().move_to(n[b]);
}

void lone_in_place(images_t &l, names_t &n, unsigned int a, const char *axes, bool is_inverse) {
  images_t res = transformed(l[a], Lumo<float>(), axes, is_inverse);
  res[0].move_to(l[a]);
  // The imaginary part is inserted right after its real part, which moves later images up by one.
  // A caller with several groups has to allow for that.
  res[1].move_to(l, a + 1);
  // Uses the same position as the image, or names and images would no longer match.
  n.insert(n[a].get_copymark(), a + 1);
}

void appended(images_t &l, names_t &n, unsigned int a, const Lumo<float> &imag, const char *axes, bool is_inverse) {
  // The transform is complete before anything is appended, so the sources at a and in imag are
  // read unchanged.
  images_t res = transformed(l[a], imag, axes, is_inverse);
  append_copy(l, n, res[0], a);
  // Both results are named after image a, the real part, so +fft on re and im gives re, im, re~,
  // re~.
  append_copy(l, n, res[1], a);
}

}  // namespace

TEST(FourierCommands, PairsLoneImagesAndAxes) {
  const test_image re = uneven(5, 4, 1, 2, "re"), im = uneven(5, 4, 1, 2, "im"), lone = uneven(3, 4, 2, 1, "z");
  test_image im_shifted = im;
  // uneven() gives re and im identical values, so the shift makes the two parts differ; without
  // it, swapping them would go unnoticed.
  for (float &v : im_shifted.values) v = 2 - v;
  // Images are paired in index order, whatever the order of the selection: fft[2,0] pairs 0 with 2
  // and leaves image 1 alone. An image left over is transformed with zeros as its imaginary part.
  // In place it gains a neighbour; with "+" both parts go to the end.
  const library_case cases[] = {
      {"fft", {re, im_shifted},
       [](images_t &l, names_t &n) { pair_in_place(l, n, 0, 1, nullptr, false); },
       "[frov]-2./ Compute fourier transform of images [0,1] with complex pair ([0],[1])."},
      {"ifft", {re, im_shifted},
       [](images_t &l, names_t &n) { pair_in_place(l, n, 0, 1, nullptr, true); },
       "[frov]-2./ Compute inverse fourier transform of images [0,1] with complex pair ([0],[1])."},
      {"fft", {lone}, [](images_t &l, names_t &n) { lone_in_place(l, n, 0, nullptr, false); },
       "[frov]-1./ Compute fourier transform of image [0] with complex pair ([0],0)."},
      // Three images: a pair, then a lone image whose imaginary part is inserted after it.
      {"fft", {re, im, lone},
       [](images_t &l, names_t &n) {
         // The pair keeps its two places, so the lone image is still at index 2 when its turn
         // comes.
         pair_in_place(l, n, 0, 1, nullptr, false);
         lone_in_place(l, n, 2, nullptr, false);
       },
       "[frov]-3./ Compute fourier transform of images [0,1,2] with complex pairs ([0],[1]), ([2],0)."},
      {"fft[2,0] x", {re, lone, im},
       [](images_t &l, names_t &n) { pair_in_place(l, n, 0, 2, "x", false); },
       "[frov]-3./ Compute fourier transform of images [0,2] along the 'x'-axis with complex pair ([0],[2])."},
      {"ifft xy", {re, im},
       [](images_t &l, names_t &n) { pair_in_place(l, n, 0, 1, "xy", true); },
       "[frov]-2./ Compute inverse fourier transform of images [0,1] along the 'xy'-axes with complex pair "
       "([0],[1])."},
      {"fft zyz", {lone}, [](images_t &l, names_t &n) { lone_in_place(l, n, 0, "zyz", false); }},
      {"+fft", {re, im},
       [](images_t &l, names_t &n) { appended(l, n, 0, Lumo<float>(l[1], false), nullptr, false); }},
      {"+ifft[1] y", {re, lone},
       [](images_t &l, names_t &n) { appended(l, n, 1, Lumo<float>(), "y", true); }},
      {"+fft", {re, im, lone},
       [](images_t &l, names_t &n) {
         // Appending does not move earlier images, so index 2 still names the lone image
         // afterwards.
         appended(l, n, 0, Lumo<float>(l[1], false), nullptr, false);
         appended(l, n, 2, Lumo<float>(), nullptr, false);
       }},
      {"fft y", {image(3, 4, 1, 1, {1, NAN, 2, INFINITY}), image(3, 4, 1, 1, {0, 1})},
       [](images_t &l, names_t &n) { pair_in_place(l, n, 0, 1, "y", false); }},
      // An empty imaginary part is taken as zeros.
      {"fft", {re, image(0, 0, 0, 0, {}, "e")},
       [](images_t &l, names_t &n) { pair_in_place(l, n, 0, 1, nullptr, false); }},
      // Parts that share memory are transformed as the values they held.
      {"shared[0] fft[0,1]", {re},
       [](images_t &l, names_t &n) {
         // Image 0 serves as both parts. The two results then go in at the front, which pushes the
         // original to index 2, where it is removed; the list ends with two images, matching the
         // two names.
         images_t res = transformed(l[0], l[0], nullptr, false);
         n.insert(n[0].get_copymark());
         res.move_to(l, 0);
         l.remove(2);
       }},
      {"fft[]", {re}, [](images_t &, names_t &) {},
       "[frov]-1./ Compute fourier transform of image [] with complex pair ()."},
      {"fft[] x", {re}, [](images_t &, names_t &) {},
       "[frov]-1./ Compute fourier transform of image [] along the 'x'-axis with complex pair()."},
  };
  for (const library_case &c : cases) expect_library_case(c);
}

TEST(FourierCommands, InverseGivesBackThePair) {
  const test_image re = uneven(6, 5, 3, 2, "re");
  test_image im = uneven(6, 5, 3, 2, "im");
  // Makes the imaginary part differ from the real one, which uneven() fills with the same values.
  for (float &v : im.values) v = 2 - v * v;
  // The axis passes may be undone in another order, as xyz against zyx, because transforms along
  // different axes do not depend on each other's order.
  for (const char *line : {"fft ifft", "fft xyz ifft zyx", "fft x ifft x", "fft[0] ifft[0,1]"}) {
    const line_result res = run_line(line, {re, im});
    ASSERT_FALSE(res.is_error) << line << ": " << res.error;
    // fft[0] alone inserts its imaginary part at index 1 and pushes im to index 2, hence three
    // images. The inverse of that pair must bring image 1 back to zero.
    const bool is_lone = std::string(line) == "fft[0] ifft[0,1]";
    ASSERT_EQ(res.images._count, is_lone ? 3U : 2U) << line;
    const Lumo<float> r = image_of(re), i = image_of(im);
    for (std::uint64_t k = 0; k < r.size(); ++k) {
      EXPECT_NEAR(res.images[0][k], r[k], 1e-4f) << line;
      if (!is_lone) EXPECT_NEAR(res.images[1][k], i[k], 1e-4f) << line;
    }
    if (is_lone)
      for (std::uint64_t k = 0; k < r.size(); ++k) EXPECT_NEAR(res.images[1][k], 0.f, 1e-4f) << line;
  }
  // The axis inverse scales by the length of the lines: a constant comes back.
  const line_result res = run_line("fft y ifft y", {image(2, 7, 1, 1, {3})});
  ASSERT_EQ(res.images._count, 2U);
  // Without the division by the length, 7, the constant 3 would come back as 21.
  for (std::uint64_t k = 0; k < res.images[0].size(); ++k) EXPECT_NEAR(res.images[0][k], 3.f, 1e-5f);
}

TEST(FourierCommands, FailedTransformLeavesItsPair) {
  // The library's message stops the command; the pair keeps its sizes, values and names, and
  // pairs transformed before stay transformed.
  struct failure_case {
    const char *line;
    std::vector<test_image> before;
    const char *message;
    unsigned int changed;  // images transformed before the failing pair
  };
  // a is 4x3 and b is 3x4: both hold 12 values, so the mismatch shows in the dimensions and not in
  // the sample count.
  const test_image a = uneven(4, 3, 1, 1, "a"), b = uneven(3, 4, 1, 1, "b"), empty = image(0, 0, 0, 0, {}, "e");
  // The message differs by form: without axes it comes from the list's transform, with axes from
  // the one for single images. In the last two rows the first pair succeeds before the second
  // group fails, so changed is 2.
  const failure_case cases[] = {
      {"fft", {a, b}, "frovList<float>::FFT(): Specified real part (4,3,1,1,", 0},
      {"ifft xy", {a, b}, "frov<float>::FFT(): Specified real part (4,3,1,1,", 0},
      {"fft", {empty, a}, "frovList<float>::FFT(): Empty specified real part.", 0},
      {"fft x", {empty}, "frov<float>::FFT(): Specified real part is empty.", 0},
      {"fft[0,1,2,3]", {a, a, a, b}, "have different dimensions.", 2},
      {"fft", {a, a, empty}, "Empty specified real part.", 2},
  };
  for (const failure_case &c : cases) {
    const line_result res = run_line(c.line, c.before);
    // The first letter is enough to tell ifft from fft.
    EXPECT_EQ(res.error_command, c.line[0] == 'i' ? "ifft" : "fft") << c.line;
    EXPECT_EQ(res.error.rfind(std::string("*** Error in ./ *** Command '") + res.error_command + "': ", 0), 0U)
        << res.error;
    EXPECT_NE(res.error.find(c.message), std::string::npos) << res.error;
    // The count must not grow either: a lone image that fails gets no imaginary part inserted.
    ASSERT_EQ(res.images._count, c.before.size()) << c.line;
    for (unsigned int k = c.changed; k < c.before.size(); ++k) {
      EXPECT_TRUE(is_same_image(res.images[k], image_of(c.before[k]))) << c.line << ": image " << k;
      EXPECT_STREQ(res.names[k]._data, c.before[k].name) << c.line;
    }
    if (c.changed) {
      // Both rows with changed images are plain fft lines, so the expected pair is the forward
      // transform over all axes.
      const images_t pair = transformed(image_of(c.before[0]), image_of(c.before[1]), nullptr, false);
      EXPECT_TRUE(is_same_image(res.images[0], pair[0])) << c.line;
      EXPECT_TRUE(is_same_image(res.images[1], pair[1])) << c.line;
    }
  }
}

TEST(FourierCommands, ArgumentsOfOtherShapesRunNext) {
  const test_image a = uneven(4, 3, 1, 1, "a");
  // None of these is an axes text, which is made of lower-case x, y and z; even c is not accepted.
  // fft then runs over all axes and leaves the text to the next item.
  for (const char *arg : {"xz5", "xc", "X", "x,y", "3"}) {
    const line_result res = run_line((std::string("fft ") + arg).c_str(), {a});
    const std::string first = "[frov]-1./ Compute fourier transform of image [0] with complex pair ([0],0).\n";
    // Compares the start of the log alone, since the next item may write lines of its own.
    EXPECT_EQ(log_of(res.console).substr(0, first.size()), first) << arg;
    EXPECT_TRUE(ran_as_next_item(res, arg)) << arg << ": " << res.console << res.error;
  }
  // Quiet, the pair trace is not written either.
  const line_result quiet = run_line("v - fft", {a, a});
  EXPECT_EQ(log_of(quiet.console), "");
  EXPECT_EQ(quiet.images._count, 2U);
}

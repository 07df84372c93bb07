// The linear operator commands: convolve, correlate, gradient, hessian and structuretensors, their
// forms against the library calls they stand for, the places of their results, and bad arguments.
#include <cmath>
#include <string>

#include "filter_commands.h"

using namespace frov_test;

namespace {

// Runs command lines through the interpreter and compares the resulting images with lists changed
// by direct library calls. An expected outcome is written as a lambda over two parallel lists,
// images and names, where position i of one belongs to position i of the other. Results that stay
// in place replace their input, with extra results inserted after it, while the `+` forms leave
// the inputs and append. The helpers below change both lists together, so that the positions keep
// matching. Other tests check log text, refused arguments, and arguments left to run as the next
// item.
typedef LumoList<float> images_t;
typedef LumoList<char> names_t;

// Replaces images[pos] by the results, the first keeping the name, the others inserted after it
// named as copies; returns the count of results.
unsigned int put_in_place(images_t &images, names_t &names, unsigned int pos, images_t results) {
  // The list must hold at least one result, since results[0] is used without a check. Three
  // results at position 0 turn images (a, v) into (r0, r1, r2, v) and names into (a, copy, copy,
  // v).
  const unsigned int n = results._count;
  // The mark is made from the name of the replaced image, and that name itself stays as it is at
  // pos.
  const Lumo<char> marked = names[pos].get_copymark();
  results[0].move_to(images[pos]);
  for (unsigned int k = 1; k < n; ++k) {
    // Inserting at pos + k, and not at a fixed pos + 1, keeps the results in their order: the
    // second lands at pos + 1, the third at pos + 2. Later images move up by n - 1, which callers
    // must add to the positions they use next.
    results[k].move_to(images, pos + k);
    names.insert(marked, pos + k);
  }
  return n;
}

// Models the `+` forms: the inputs stay, the results go to the end, and all of them get the copy
// mark of the source image's name.
void append_all(images_t &images, names_t &names, unsigned int source, images_t results) {
  const Lumo<char> marked = names[source].get_copymark();
  // The names go in while results still holds its images, because the loop reads its count and the
  // next line gives the images away. Both lists grow by the same number.
  for (unsigned int k = 0; k < results._count; ++k) names.insert(marked);
  // Position ~0U is the largest unsigned value and stands here for the end of the list.
  results.move_to(images, ~0U);
}

}  // namespace

TEST(ConvolveCorrelate, FormsAgainstTheLibrary) {
  // The kernels differ in shape on purpose: 3x2 has one even side, and 2x2 has no centre pixel at
  // all, so the choice of centre shows in the results. The third also has more channels than the
  // image it is applied to.
  const test_image img = uneven(5, 4, 1, 2, "img"), kernel = uneven(3, 2, 1, 1, "k"), even = uneven(2, 2, 1, 3, "e");
  const test_image volume = uneven(4, 3, 3, 1, "vol"), kernel3 = uneven(2, 3, 2, 1, "k3");
  // In the calls, the argument after the kernel is the boundary (true for neumann, false for
  // dirichlet) and the next is the normalization. The command defaults to neumann without
  // normalization, so `[1]` alone expects true, false. The last argument of _correlate stays false
  // in all the correlate cases.
  const library_case cases[] = {
      {"convolve[0] [1]", {img, kernel},
       [](images_t &l, names_t &) { l[0].convolve(l[1], true, false); },
       "[frov]-2./ Convolve image [0] with kernel [1] and neumann boundary conditions, without normalization."},
      {"convolve[0] [1],0", {img, kernel}, [](images_t &l, names_t &) { l[0].convolve(l[1], false, false); },
       "[frov]-2./ Convolve image [0] with kernel [1] and dirichlet boundary conditions, without normalization."},
      {"convolve[0] [1],1,1", {img, kernel}, [](images_t &l, names_t &) { l[0].convolve(l[1], true, true); },
       "[frov]-2./ Convolve image [0] with kernel [1] and neumann boundary conditions, with normalization."},
      // Any normalization other than 0 turns it on.
      {"convolve[0] [k],0,7", {img, kernel}, [](images_t &l, names_t &) { l[0].convolve(l[1], false, true); }},
      {"convolve[0] [-1]", {img, even}, [](images_t &l, names_t &) { l[0].convolve(l[1], true, false); }},
      {"convolve[0] [1],0", {volume, kernel3}, [](images_t &l, names_t &) { l[0].convolve(l[1], false, false); }},
      {"+convolve[0] [1],0,1", {img, kernel},
       [](images_t &l, names_t &n) { append_copy(l, n, l[0].get_convolve(l[1], false, true), 0); }},
      {"convolve[0,2] [1]", {img, kernel, even},
       [](images_t &l, names_t &) {
         // Image 1 is the kernel but is not selected, so it stays unchanged between the two calls
         // and needs no copy here.
         l[0].convolve(l[1], true, false);
         l[2].convolve(l[1], true, false);
       },
       "[frov]-3./ Convolve images [0,2] with kernel [1] and neumann boundary conditions, without normalization."},
      // The kernel is among the selected images: every image is convolved with it as it was.
      {"convolve [0]", {kernel, img},
       [](images_t &l, names_t &) {
         // The copy is needed because the kernel is the first image processed: after the next line
         // l[0] holds the convolved kernel, and image 1 would be convolved with that instead of
         // the original.
         const Lumo<float> k(l[0], false);
         l[0].convolve(k, true, false);
         l[1].convolve(k, true, false);
       }},
      {"correlate[0] [1]", {img, kernel},
       [](images_t &l, names_t &) { l[0] = l[0]._correlate(l[1], true, false, false); },
       "[frov]-2./ Correlate image [0] with kernel [1] and neumann boundary conditions, without normalization."},
      {"correlate[0] [1],0,1", {img, even},
       [](images_t &l, names_t &) { l[0] = l[0]._correlate(l[1], false, true, false); }},
      {"+correlate[0] [1],0", {volume, kernel3},
       [](images_t &l, names_t &n) { append_copy(l, n, l[0]._correlate(l[1], false, false, false), 0); }},
      {"correlate [1]", {img, kernel},
       [](images_t &l, names_t &) {
         // Here the kernel is the last image processed, so image 0 meets it unchanged in either
         // case. The copy keeps to the same rule as the convolve case above: all selected images
         // see the kernel from before the command.
         const Lumo<float> k(l[1], false);
         l[0] = l[0]._correlate(k, true, false, false);
         l[1] = l[1]._correlate(k, true, false, false);
       }},
      // In place an empty image or kernel changes nothing; the `+` form appends the library's result.
      {"correlate[0] [1]", {image(0, 0, 0, 0), kernel}, [](images_t &, names_t &) {}},
      {"correlate[0] [1]", {img, image(0, 0, 0, 0)}, [](images_t &, names_t &) {}},
      {"convolve[0] [1]", {img, image(0, 0, 0, 0)}, [](images_t &, names_t &) {}},
      {"+correlate[0] [1]", {image(0, 0, 0, 0), kernel},
       [](images_t &l, names_t &n) { append_copy(l, n, l[0]._correlate(l[1], true, false, false), 0); }},
      // Values that are not finite go through as the library gives them.
      {"correlate[0] [1],0,1", {image(4, 3, 1, 1, {1, NAN, 2, INFINITY, -3}), kernel},
       [](images_t &l, names_t &) { l[0] = l[0]._correlate(l[1], false, true, false); }},
      {"convolve[0] [1]", {img, image(2, 1, 1, 1, {NAN, 1})},
       [](images_t &l, names_t &) { l[0].convolve(l[1], true, false); }},
      // An empty selection checks the argument, logs and changes nothing.
      {"convolve[] [0]", {img}, [](images_t &, names_t &) {},
       "[frov]-1./ Convolve image [] with kernel [0] and neumann boundary conditions, without normalization."},
  };
  for (const library_case &c : cases) expect_library_case(c);
}

TEST(ConvolveCorrelate, RefusedArguments) {
  // Two images exist, so `[1]` is a good reference and `[0-1]` and `[0,1]` name two images where
  // one kernel is required. A refusal then comes from the form of the argument and not from a
  // missing image.
  const std::vector<test_image> two = {uneven(3, 3, 1, 1), uneven(2, 2, 1, 1)};
  // Two commands with nine arguments give 18 lines. A boundary of 2 is refused, although the test
  // above accepts 7 as a normalization: the first takes 0 or 1, the second any such number as on.
  for (const char *command : {"convolve", "correlate"})
    for (const char *arg : {"[1],2", "[1],1,1,1", "[1]x", "1", "[0-1]", "[0,1]", "[1],", "[1],-1", "[1],0,"}) {
      const std::string line = std::string(command) + "[0] " + arg;
      const line_result res = run_line(line.c_str(), two);
      // The whole argument is quoted back as typed, not just the part that failed: for `[1],2` the
      // message names `[1],2`.
      EXPECT_EQ(res.error, std::string("*** Error in ./ *** Command '") + command + "': Invalid argument '" + arg + "'.")
          << line;
      EXPECT_EQ(res.error_command, command) << line;
      // Nothing was logged or changed.
      EXPECT_EQ(log_of(res.console).find("olve image"), std::string::npos) << line;
      // Leaving out the start of the verb lets the search match both the singular and the plural
      // log line, such as "Correlate image [0]" and "Correlate images [0,2]", without depending on
      // the capital letter.
      EXPECT_EQ(log_of(res.console).find("elate image"), std::string::npos) << line;
      // The count is asserted first, as the next line would otherwise index a list that may be
      // empty.
      ASSERT_EQ(res.images._count, 2U) << line;
      EXPECT_TRUE(is_same_image(res.images[0], image_of(two[0]))) << line;
    }
  // A reference the selection parser refuses raises its error, also with an empty selection.
  for (const char *line : {"convolve [7]", "correlate[] [7]"}) {
    // With two images, `[7]` is out of range. The second line selects nothing, so an error there
    // shows that the reference is resolved even when there is no image to filter.
    const line_result res = run_line(line, two);
    EXPECT_TRUE(res.is_error) << line;
    // The message must be the selection parser's own, so the wording used for a badly formed
    // argument may not appear.
    EXPECT_EQ(res.error.find("Invalid argument"), std::string::npos) << res.error;
  }
}

TEST(GradientHessian, FormsAndPlaces) {
  // Depth decides the default axes: the flat image is differentiated along x and y, the volume
  // along x, y and z as well. Passing nullptr in the cases leaves that choice to the library.
  const test_image flat = uneven(5, 4, 1, 2, "a"), other = uneven(3, 3, 1, 1, "b"), volume = uneven(4, 3, 3, 1, "v");
  const library_case cases[] = {
      {"gradient", {flat},
       [](images_t &l, names_t &n) { put_in_place(l, n, 0, l[0].get_gradient(nullptr, 3)); },
       "[frov]-1./ Compute gradient of image [0], with rotation invariant scheme."},
      {"g xy,4", {flat}, [](images_t &l, names_t &n) { put_in_place(l, n, 0, l[0].get_gradient("xy", 4)); },
       "[frov]-1./ Compute gradient of image [0] along axes 'xy', with deriche scheme."},
      {"gradient y", {flat}, [](images_t &l, names_t &n) { put_in_place(l, n, 0, l[0].get_gradient("y", 3)); },
       "[frov]-1./ Compute gradient of image [0] along axes 'y', with rotation invariant scheme."},
      {"gradient xzx,-1", {volume}, [](images_t &l, names_t &n) { put_in_place(l, n, 0, l[0].get_gradient("xzx", -1)); },
       "[frov]-1./ Compute gradient of image [0] along axes 'xzx', with backward differences scheme."},
      {"gradient", {volume}, [](images_t &l, names_t &n) { put_in_place(l, n, 0, l[0].get_gradient(nullptr, 3)); }},
      {"gradient x,0", {flat, other, volume},
       [](images_t &l, names_t &n) {
         // One axis gives one result, so nothing is inserted and k remains the right position for
         // all three images.
         for (unsigned int k = 0; k < 3; ++k) put_in_place(l, n, k, l[k].get_gradient("x", 0));
       }},
      // The offset of inserted images: image 1 is found at position 2 after the first insertion.
      {"gradient[0,1] xy,1", {flat, other, volume},
       [](images_t &l, names_t &n) {
         put_in_place(l, n, 0, l[0].get_gradient("xy", 1));
         // Image 1 moved from 1 to 2 because the first call added one image. The volume is not
         // selected and ends at position 4, after two results for each of the other two.
         put_in_place(l, n, 2, l[2].get_gradient("xy", 1));
       },
       "[frov]-3./ Compute gradient of images [0,1] along axes 'xy', with forward differences scheme."},
      {"+gradient[0,1] yx,2", {flat, other},
       [](images_t &l, names_t &n) {
         // Both gradients are taken before anything is appended. The final order is the two
         // inputs, the two results of image 0, then the two of image 1, six in all, and the copies
         // are marked after their own source.
         images_t a = l[0].get_gradient("yx", 2), b = l[1].get_gradient("yx", 2);
         append_all(l, n, 0, a);
         append_all(l, n, 1, b);
       }},
      {"g[0] xy,5", {flat, other},
       [](images_t &l, names_t &n) { put_in_place(l, n, 0, l[0].get_gradient("xy", 5)); },
       "[frov]-2./ Compute gradient of image [0] along axes 'xy', with vanvliet scheme."},
      {"hessian", {flat}, [](images_t &l, names_t &n) { put_in_place(l, n, 0, l[0].get_hessian(nullptr)); },
       "[frov]-1./ Compute Hessian of image [0]."},
      {"hessian", {volume}, [](images_t &l, names_t &n) { put_in_place(l, n, 0, l[0].get_hessian(nullptr)); }},
      {"hessian xy", {flat}, [](images_t &l, names_t &n) { put_in_place(l, n, 0, l[0].get_hessian("xy")); },
       "[frov]-1./ Compute Hessian of image [0] along axes 'xy'."},
      {"hessian yyxxzz", {flat, volume},
       [](images_t &l, names_t &n) {
         put_in_place(l, n, 0, l[0].get_hessian("yyxxzz"));
         // Six letters are three pairs of axes and so three results. The first call adds two
         // images, which moves the volume from position 1 to 3.
         put_in_place(l, n, 3, l[3].get_hessian("yyxxzz"));
       }},
      {"+hessian[1]", {flat, volume},
       [](images_t &l, names_t &n) { append_all(l, n, 1, l[1].get_hessian(nullptr)); }},
      {"gradient xy,2", {image(4, 4, 1, 1, {1, NAN, -INFINITY, 2, 5})},
       [](images_t &l, names_t &n) { put_in_place(l, n, 0, l[0].get_gradient("xy", 2)); }},
      {"hessian", {image(3, 3, 2, 1, {NAN, 1, INFINITY})},
       [](images_t &l, names_t &n) { put_in_place(l, n, 0, l[0].get_hessian(nullptr)); }},
      {"gradient[]", {flat}, [](images_t &, names_t &) {},
       "[frov]-1./ Compute gradient of image [], with rotation invariant scheme."},
  };
  for (const library_case &c : cases) expect_library_case(c);
  // The cases above take their expected counts from the same library calls, so a change in the
  // library would pass unnoticed there. These fixed numbers pin the defaults: 2 derivatives for a
  // flat image, 3 for a volume, and 6 second derivatives for a volume.
  ASSERT_EQ(run_line("gradient", {flat}).images._count, 2U);
  ASSERT_EQ(run_line("gradient", {volume}).images._count, 3U);
  ASSERT_EQ(run_line("hessian", {volume}).images._count, 6U);
}

TEST(GradientHessian, ArgumentsOfOtherShapesRunNext) {
  // The command runs with its defaults and the argument is the next item (here read by input).
  const test_image flat = uneven(4, 3, 1, 1, "a");
  // The schemes run from -1 to 5, so 9 and -2 fall just outside the accepted forms. 4294967298 is
  // 2^32 + 2 and would become the good scheme 2 if it were cut to 32 bits. The others have a
  // fraction, a letter that is no axis, a capital, sixteen letters, or a comma with nothing after
  // it.
  for (const char *arg : {"xy,9", "xy,-2", "xy,4294967298", "xy,2.5", "xc", "X", "xyzxyzxyzxyzxyzx", "xy,"}) {
    const line_result res = run_line((std::string("gradient ") + arg).c_str(), {flat});
    // 73 characters are exactly the expected line. Comparing just the start leaves room for what
    // the next item logs.
    EXPECT_EQ(log_of(res.console).substr(0, 73),
              "[frov]-1./ Compute gradient of image [0], with rotation invariant scheme.")
        << arg;
    EXPECT_TRUE(ran_as_next_item(res, arg)) << arg << ": " << res.console << res.error;
    // Some of these texts fail when run as the next item. Images are compared for the runs that
    // ended without an error.
    if (!res.is_error) {
      images_t l;
      names_t n;
      lists_of({flat}, l, n);
      put_in_place(l, n, 0, l[0].get_gradient(nullptr, 3));
      // At least two and not exactly two, because the next item may have added images of its own
      // after the gradient's results.
      ASSERT_GE(res.images._count, 2U) << arg;
      EXPECT_TRUE(is_same_image(res.images[0], l[0])) << arg;
      EXPECT_TRUE(is_same_image(res.images[1], l[1])) << arg;
    }
  }
  for (const char *arg : {"xy,", "3", "xc", "X"}) {
    const line_result res = run_line((std::string("hessian ") + arg).c_str(), {flat});
    // The compared text runs past the line break into the "[f" of a following log line. That shows
    // both that no axes were logged after `[0]` and that another item ran.
    EXPECT_EQ(log_of(res.console).substr(0, 43), "[frov]-1./ Compute Hessian of image [0].\n[f") << arg;
    EXPECT_TRUE(ran_as_next_item(res, arg)) << arg << ": " << res.console << res.error;
  }
}

TEST(GradientHessian, OddHessianAxesStopTheCommand) {
  // The library refuses the text before any image changes; images processed before stay so.
  const test_image flat = uneven(4, 3, 1, 1, "a");
  // Axes are read in pairs, so one or three letters cannot be split. Unlike `xc` in the test
  // above, these consist of axis letters alone, so the command takes them as its argument and the
  // library is what refuses them.
  for (const char *line : {"hessian x", "hessian xyz", "hessian[1,0] xxy"}) {
    const line_result res = run_line(line, {flat, flat});
    EXPECT_EQ(res.error_command, "hessian") << line;
    // rfind with position 0 can match at the very start alone, which makes this a test for a
    // prefix.
    EXPECT_EQ(res.error.rfind("*** Error in ./ *** Command 'hessian': ", 0), 0U) << res.error;
    // The name of the library function in the message shows that the error was raised there and
    // not while the argument was read.
    EXPECT_NE(res.error.find("get_hessian(): Invalid specified axes '"), std::string::npos) << res.error;
    ASSERT_EQ(res.images._count, 2U) << line;
    EXPECT_TRUE(is_same_image(res.images[0], image_of(flat))) << line;
    EXPECT_TRUE(is_same_image(res.images[1], image_of(flat))) << line;
  }
}

TEST(GradientHessian, SharedImagesAndTheirViews) {
  // An image replaced in place that other images view: the views keep the values they saw.
  const test_image flat = uneven(4, 3, 1, 1, "a");
  // The view is appended at position 1, and one axis gives one result, so the count stays 2 while
  // image 0 is replaced.
  const line_result viewed = run_line("shared[0] gradient[0] x,0", {flat});
  ASSERT_EQ(viewed.images._count, 2U);
  EXPECT_TRUE(is_same_image(viewed.images[1], image_of(flat)));
  EXPECT_TRUE(is_same_image(viewed.images[0], image_of(flat).get_gradient("x", 0)[0]));
  // A view replaced in place leaves the image it viewed as it was.
  const line_result view = run_line("shared[0] gradient[1] xy,0", {flat});
  // One untouched image plus two results in the place of the view make 3.
  ASSERT_EQ(view.images._count, 3U) << view.error;
  EXPECT_TRUE(is_same_image(view.images[0], image_of(flat)));
  EXPECT_TRUE(is_same_image(view.images[1], image_of(flat).get_gradient("xy", 0)[0]));
  EXPECT_TRUE(is_same_image(view.images[2], image_of(flat).get_gradient("xy", 0)[1]));
}

TEST(StructureTensors, Schemes) {
  // The cases use a flat image and a volume, so that tensors in two and in three dimensions are
  // both covered.
  const test_image flat = uneven(5, 4, 1, 2, "a"), volume = uneven(3, 3, 3, 1, "v");
  const library_case cases[] = {
      {"structuretensors", {flat}, [](images_t &l, names_t &) { l[0].structure_tensors(true); },
       "[frov]-1./ Compute structure tensor field of image [0], with forward-backward scheme."},
      {"structuretensors 0", {flat, volume},
       [](images_t &l, names_t &) {
         // Each image is changed in place into a single tensor field, so no positions shift
         // between the two calls.
         l[0].structure_tensors(false);
         l[1].structure_tensors(false);
       },
       "[frov]-2./ Compute structure tensor field of images [0,1], with centered scheme."},
      {"structuretensors 1", {volume}, [](images_t &l, names_t &) { l[0].structure_tensors(true); }},
      {"+structuretensors[1] 0", {flat, volume},
       [](images_t &l, names_t &n) { append_copy(l, n, l[1].get_structure_tensors(false), 1); }},
  };
  for (const library_case &c : cases) expect_library_case(c);
  // The argument takes 0 or 1 and nothing else. These four are left for the next item, and the
  // command runs with its default, the forward-backward scheme that `1` also selects.
  for (const char *arg : {"2", "-1", "0.5", "1a"}) {
    const line_result res = run_line((std::string("structuretensors ") + arg).c_str(), {flat});
    // 88 characters cover the full default line, its line break and the start of the next log
    // line, so a following item must have logged something.
    EXPECT_EQ(log_of(res.console).substr(0, 88),
              "[frov]-1./ Compute structure tensor field of image [0], with forward-backward scheme.\n[f")
        << arg;
    EXPECT_TRUE(ran_as_next_item(res, arg)) << arg << ": " << res.console << res.error;
  }
}

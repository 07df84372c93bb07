// dilate, erode, distance, dijkstra, watershed and label: the argument forms against the library
// calls they stand for, logs, inserted paths and predecessors, refused arguments and library errors.
#include <string>

#include "filter_commands.h"
#include "frov/filter_lines.h"

using namespace frov_test;

namespace {

using images_in = std::vector<Lumo<float> >;

// Turns a library call that works in place into a function from the input images to the expected
// result. The operation changes a copy of the first image, and still sees all inputs as they were,
// so a kernel or metric can be taken from `in`.
template<typename Op>
expected_filter on_copy(Op op) {
  // The operation is captured by value because the returned function is called after on_copy has
  // ended, when a reference to the parameter would be dangling.
  return [op](const images_in &in) {
    Lumo<float> res(in[0], false);
    op(res, in);
    return res;
  };
}

// Values 0 to 6 spread unevenly, so that isovalues 0 and 3 have sources.
Lumo<float> levels(unsigned int w, unsigned int h, unsigned int d = 1, unsigned int s = 1) {
  Lumo<float> img(w, h, d, s);
  // Each run of seven pixels holds every value from 0 to 6 once, starting 0,5,3,1,6,4,2 and then
  // 1,6,4,2,0,5,3. An image of seven pixels or more therefore has the range 0 to 6, which the
  // percentage cases rely on: 50% is 3 and 100% is 6.
  for (std::uint64_t k = 0; k < img.size(); ++k) img[k] = (float)((k * 5 + k / 7) % 7);
  return img;
}

// A cost image of the same plane, positive everywhere.
Lumo<float> costs(unsigned int w, unsigned int h) {
  Lumo<float> img(w, h, 1, 1);
  // The costs repeat as 0.5, 3.5, 2.5, 1.5, so they are uneven, and the added 0.5 keeps them above
  // zero.
  for (std::uint64_t k = 0; k < img.size(); ++k) img[k] = 0.5f + (float)((k * 3) % 4);
  return img;
}

// A graph of n nodes: edges of varying weights, some missing.
Lumo<float> adjacency(unsigned int n) {
  Lumo<float> m(n, n);
  // The diagonal is 0, and a pair whose indices add up to a multiple of 3 gets the largest float,
  // standing for no edge. Other weights lie between 1 and 5 and depend on the direction: m(1, 0)
  // is 3 and m(0, 1) is 4.
  for (unsigned int v = 0; v < n; ++v)
    for (unsigned int u = 0; u < n; ++u)
      m(u, v) = u == v ? 0.f : (u + v) % 3 == 0 ? 3.4028235e38f : (float)(1 + (u * 7 + v * 3) % 5);
  return m;
}

test_image as_row(const Lumo<float> &img, const char *name) { return row_image(img, name); }

}  // namespace

TEST(MorphologyCommands, BoxAndKernelForms) {
  // A volume: one size is a cube, two sizes leave z alone.
  const images_in volume = {sample_image(9, 7, 5, 2), sample_image(3, 3, 1, 1)};
  // Sizes are rounded to the nearest whole number: 2.5 becomes 3, 1.5 becomes 2 and 2.4 becomes 2.
  // After a kernel image the second argument is the boundary, 1 for neumann and 0 for dirichlet,
  // and the third chooses real mode; left out, they are neumann and binary. With two images in the
  // list `[1]`, `.` and `[-1]` all reach the same kernel.
  const filter_line cases[] = {
      {"dilate 3", on_copy([](Lumo<float> &i, const images_in &) { i.dilate(3, 3, 3); }),
       "Dilate image [0] with kernel of size 3 and neumann boundary conditions."},
      {"erode 2.5", on_copy([](Lumo<float> &i, const images_in &) { i.erode(3, 3, 3); }),
       "Erode image [0] with kernel of size 3 and neumann boundary conditions."},
      {"dilate 3,3", on_copy([](Lumo<float> &i, const images_in &) { i.dilate(3, 3, 1); }),
       "Dilate image [0] with 3x3x1 kernel and neumann boundary conditions."},
      {"erode 4,1.5,2.4", on_copy([](Lumo<float> &i, const images_in &) { i.erode(4, 2, 2); }),
       "Erode image [0] with 4x2x2 kernel and neumann boundary conditions."},
      {"erode 0", on_copy([](Lumo<float> &i, const images_in &) { i.erode(0, 0, 0); }), nullptr},
      {"dilate [1]", on_copy([](Lumo<float> &i, const images_in &in) { i = i.get_dilate(in[1], true, false); }),
       "Dilate image [0] with kernel [1] and neumann boundary conditions, in binary mode."},
      {"erode [1],0,1", on_copy([](Lumo<float> &i, const images_in &in) { i = i.get_erode(in[1], false, true); }),
       "Erode image [0] with kernel [1] and dirichlet boundary conditions, in real mode."},
      {"erode .,1", on_copy([](Lumo<float> &i, const images_in &in) { i = i.get_erode(in[1], true, false); }),
       "Erode image [0] with kernel [1] and neumann boundary conditions, in binary mode."},
      {"dilate [-1],1,0", on_copy([](Lumo<float> &i, const images_in &in) { i = i.get_dilate(in[1], true, false); }),
       nullptr},
  };
  for (const filter_line &c : cases) expect_filter_line(c, volume);

  // An empty kernel leaves the image in place; with `+` the library's result is appended.
  const Lumo<float> a = sample_image(6, 5, 1, 1);
  expect_line({"dilate[0] [1]", {as_row(a, "a"), image(0, 0, 0, 0, {}, "k")}, {as_row(a, "a"), image(0, 0, 0, 0, {}, "k")},
               nullptr, nullptr, no_error});
  // With an empty selection the argument is still read and logged.
  expect_line({"erode[] 3,2", {as_row(a, "a")}, {as_row(a, "a")}, nullptr,
               "[frov]-1./ Erode image [] with 3x2x1 kernel and neumann boundary conditions.", no_error});
}

TEST(MorphologyCommands, RefusedArguments) {
  // Two images make `[1]` a valid reference and `[0,1]` a valid selection of two, so what is
  // refused below is the argument and not the selection.
  const images_in pair = {levels(5, 4), costs(5, 4)};
  const struct {
    // `argument` is the whole argument as typed, not the part at fault: in `distance 0,[1],5` the
    // 5 is wrong, but the error must quote `0,[1],5`.
    const char *line, *command, *argument;
  } cases[] = {
      {"dilate -1", "dilate", "-1"},
      {"erode [1],2", "erode", "[1],2"},           // boundary out of range: no box form takes it
      {"dilate [0,1]", "dilate", "[0,1]"},         // a reference to two images
      {"erode 3,-1", "erode", "3,-1"},
      {"dilate 3,3,3,3", "dilate", "3,3,3,3"},
      {"dilate 1e20", "dilate", "1e20"},           // beyond any unsigned size
      {"erode 2,nan", "erode", "2,nan"},
      {"distance 0,5", "distance", "0,5"},         // metric out of range, no metric image
      {"distance 0,[1],5", "distance", "0,[1],5"}, // method out of range
      {"distance 0,[0,1]", "distance", "0,[0,1]"},
      {"distance 5%%", "distance", "5%%"},
      {"distance x", "distance", "x"},
      {"dijkstra 0", "dijkstra", "0"},
      {"dijkstra -1,2", "dijkstra", "-1,2"},
      {"dijkstra 5e9,0", "dijkstra", "5e9,0"},     // beyond an unsigned node
      {"dijkstra 0,nan", "dijkstra", "0,nan"},
      {"watershed 1", "watershed", "1"},
      {"watershed [1],2", "watershed", "[1],2"},
      {"watershed [0,1]", "watershed", "[0,1]"},
  };
  for (const auto &c : cases) expect_invalid(c.line, c.command, c.argument, pair);
  // A reference the selection parser refuses gives its own error, even with nothing selected.
  const line_result res = run_line("watershed[] [7]", {as_row(pair[0], "a")});
  EXPECT_TRUE(res.is_error);
  // The check is on what the error does not say, so the wording of the selection parser is left
  // open.
  EXPECT_EQ(res.error.find("Invalid argument"), std::string::npos) << res.error;
}

TEST(MorphologyCommands, DistanceForms) {
  const images_in pair = {levels(7, 5), costs(7, 5)};
  // A number as second argument chooses the metric: 0 chebyshev, 1 manhattan, 2 euclidean, the
  // default, and 3 squared euclidean. An image there is a metric map, and the third argument then
  // chooses the method: none for fast marching, 1 for low and 2 for high connectivity dijkstra.
  // The levels run from 0 to 6, so 50% must equal a call with 3 and 1e2% a call with 6, which the
  // log writes as 100%.
  const filter_line cases[] = {
      {"distance 0", on_copy([](Lumo<float> &i, const images_in &) { i.distance(0, 2); }),
       "Compute distance map to isovalue 0 in image [0], with euclidean metric."},
      {"distance 3,0", on_copy([](Lumo<float> &i, const images_in &) { i.distance(3, 0); }),
       "Compute distance map to isovalue 3 in image [0], with chebyshev metric."},
      {"distance 50%,1", on_copy([](Lumo<float> &i, const images_in &) { i.distance(3, 1); }),
       "Compute distance map to isovalue 50% in image [0], with manhattan metric."},
      {"distance 0,3", on_copy([](Lumo<float> &i, const images_in &) { i.distance(0, 3); }),
       "Compute distance map to isovalue 0 in image [0], with squared-euclidean metric."},
      {"distance 0,[1]", on_copy([](Lumo<float> &i, const images_in &in) { i.distance_eikonal(0, in[1]); }),
       "Compute distance map to isovalue 0 in image [0], using fast-marching algorithm, with metric [1]."},
      {"distance 50%,.", on_copy([](Lumo<float> &i, const images_in &in) { i.distance_eikonal(3, in[1]); }),
       "Compute distance map to isovalue 50% in image [0], using fast-marching algorithm, with metric [1]."},
      {"distance 0,[1],1", on_copy([](Lumo<float> &i, const images_in &in) { i.distance_dijkstra(0, in[1], false); }),
       "Compute distance map to isovalue 0 in image [0], using low-connectivity dijkstra algorithm, with metric [1]."},
      {"distance 1e2%,[1],2",
       on_copy([](Lumo<float> &i, const images_in &in) { i.distance_dijkstra(6, in[1], true); }),
       "Compute distance map to isovalue 100% in image [0], using high-connectivity dijkstra algorithm, with metric "
       "[1]."},
  };
  for (const filter_line &c : cases) expect_filter_line(c, pair);

  // A percentage is of each image's own range: 50% is 100 in 0..200 and 15 in 10..20.
  const Lumo<float> wide = image_of(image(4, 1, 1, 1, {0, 100, 200, 50})),
                    narrow = image_of(image(4, 1, 1, 1, {10, 15, 20, 12}));
  // Both images go through one command, so an isovalue worked out once from the first image would
  // give 100 for the second as well and fail, since its values end at 20.
  expect_line({"distance 50%",
               {as_row(wide, "a"), as_row(narrow, "b")},
               {as_row(wide.get_distance(100), "a"), as_row(narrow.get_distance(15), "b")},
               nullptr,
               "[frov]-2./ Compute distance map to isovalue 50% in images [0,1], with euclidean metric.",
               no_error});
  // A metric of another size stops the command after the images before it.
  const line_result res = run_line("distance[0,2] 0,[1]", {as_row(pair[0], "a"), as_row(pair[1], "m"),
                                                           as_row(levels(3, 3), "c")});
  EXPECT_TRUE(res.is_error);
  EXPECT_EQ(res.error.find("*** Error in ./ *** Command 'distance': "), 0U) << res.error;
  EXPECT_NE(res.error.find("have incompatible dimensions"), std::string::npos) << res.error;
  ASSERT_EQ(res.images._count, 3U);
  // The map made before the failure stays in the list, while the 3x3 image that does not fit the
  // 7x5 metric is left as it was.
  EXPECT_TRUE(is_same_image(res.images[0], pair[0].get_distance_eikonal(0, pair[1])));
  EXPECT_TRUE(is_same_image(res.images[2], levels(3, 3)));
}

TEST(MorphologyCommands, DistanceWithPaths) {
  // One source under a constant cost of 1: the distances and the steps that reach each pixel
  // (1 +x, 2 -x, 4 +y, 8 -y, 5 +x+y). (1, 1) is reached from (1, 0), queued before (0, 1); with the
  // diagonals, (2, 1) is reached from (1, 0) before (1, 1) is taken.
  const test_image corner = image(2, 2, 1, 1, {0, 1, 1, 1}, "a"), ones = image(2, 2, 1, 1, {1}, "m"),
                   far_corner = image(2, 2, 1, 1, {1, 1, 1, 0}, "c"), wide = image(3, 2, 1, 1, {0, 1, 1, 1, 1, 1}, "a"),
                   wide_ones = image(3, 2, 1, 1, {1}, "m");
  // A diagonal step costs the square root of 2. Pixel (2, 1) is reached by one straight step and
  // one diagonal, which gives r2_1.
  const float r2 = 1.4142135f, r2_1 = 1.4142135f + 1;
  // In low_path the source has code 0, (1, 0) is reached by +x, and both (0, 1) and (1, 1) by +y.
  // In far_path the source is the last pixel, so the steps are turned round: 8 for the two pixels
  // of the top row and 2 for (0, 1).
  const test_image low = image(2, 2, 1, 1, {0, 1, 1, 2}, "a"), low_path = image(2, 2, 1, 1, {0, 1, 4, 4}, "a~"),
                   far_low = image(2, 2, 1, 1, {2, 1, 1, 0}, "c"), far_path = image(2, 2, 1, 1, {8, 8, 2, 0}, "c~"),
                   high = image(3, 2, 1, 1, {0, 1, 2, 1, r2, r2_1}, "a~"),
                   high_path = image(3, 2, 1, 1, {0, 1, 1, 4, 5, 5}, "a~");
  // A larger case against the library, with a path image that asks for the codes.
  const Lumo<float> a = levels(6, 5), m = costs(6, 5);
  Lumo<float> path_a(1, 1, 1, 1, 0.0f);
  // This call fills path_a, so it has to come before the table below, whose rows use the finished
  // path.
  const Lumo<float> dist_a = a.get_distance_dijkstra(0, m, false, path_a);
  // Methods 3 and 4 search like 1 and 2 and add the path as a second image. In `distance[0,2]
  // 0,[1],3` the first path takes index 1, which moves the metric to 2 and the next selected image
  // to 3, yet the metric used for both must remain the image that was `[1]` when the command
  // began. With `+` the map and its path are appended together, both named with `~`.
  const line_case cases[] = {
      {"distance[0] 0,[1],3", {corner, ones}, {low, low_path, ones}, nullptr,
       "[frov]-2./ Compute distance map and return path to isovalue 0 in image [0], using low-connectivity dijkstra "
       "algorithm, with metric [1].",
       no_error},
      {"+distance[0] 0,[1],4", {wide, wide_ones}, {wide, wide_ones, high, high_path}, nullptr,
       "[frov]-2./ Compute distance map and return path to isovalue 0 in image [0], using high-connectivity "
       "dijkstra algorithm, with metric [1].",
       no_error},
      // In place, each path right after its map; the selected images past it move along.
      {"distance[0,2] 0,[1],3", {corner, ones, far_corner}, {low, low_path, ones, far_low, far_path}, nullptr,
       "[frov]-3./ Compute distance maps and return paths to isovalue 0 in images [0,2], using low-connectivity "
       "dijkstra algorithm, with metric [1].",
       no_error},
      {"distance[0] 0,[1],3", {as_row(a, "a"), as_row(m, "m")}, {as_row(dist_a, "a"), as_row(path_a, "a~"), as_row(m, "m")}},
      // An empty image gives an empty map and an empty path.
      {"distance[0] 0,[1],4", {named("e", image(0, 0, 0, 0)), ones},
       {named("e", image(0, 0, 0, 0)), named("e~", image(0, 0, 0, 0)), ones}},
      {"distance[0,2] 0,[1],1", {as_row(a, "a"), as_row(m, "m"), as_row(levels(6, 5, 1, 2), "c")}, {}, nullptr,
       "[frov]-3./ Compute distance maps to isovalue 0 in images [0,2], using low-connectivity dijkstra algorithm, "
       "with metric [1].",
       no_error},
  };
  for (const line_case &l : cases) expect_line(l);
}

TEST(MorphologyCommands, Dijkstra) {
  const Lumo<float> g5 = adjacency(5), g4 = adjacency(4);
  Lumo<float> prev5, prev4, prev5b, prev53;
  // The third argument receives the predecessors, so these calls must run before the rows that use
  // prev5, prev4 and prev53. Node 3 is the last node of the graph of four, which lets one command
  // with `0,3` run on both graphs.
  const Lumo<float> dist5 = g5.get_dijkstra(0, 4, prev5), dist4 = g4.get_dijkstra(0, 3, prev4),
                    dist53 = g5.get_dijkstra(0, 3, prev53);
  const Lumo<float> dist5b = g5.get_dijkstra(2, 1, prev5b);
  // Nodes are rounded, so the end 3.6 must give the result of the call with node 4. In place, the
  // distances replace the matrix and the predecessors are inserted right behind, which moves the
  // unselected x from index 1 to 2. With `+` both results go to the end.
  const line_case cases[] = {
      {"dijkstra 0,3.6", {as_row(g5, "g")}, {as_row(dist5, "g"), as_row(prev5, "g~")}, nullptr,
       "[frov]-1./ Compute minimal path from adjacency matrix [0] with the Dijkstra algorithm.", no_error},
      {"dijkstra[0,2] 0,3",
       {as_row(g5, "g"), as_row(g5, "x"), as_row(g4, "h")},
       {as_row(dist53, "g"), as_row(prev53, "g~"), as_row(g5, "x"), as_row(dist4, "h"), as_row(prev4, "h~")},
       nullptr, "[frov]-3./ Compute minimal path from adjacency matrices [0,2] with the Dijkstra algorithm.", no_error},
      {"+dijkstra 2,1", {as_row(g5, "g")}, {as_row(g5, "g"), as_row(dist5b, "g~"), as_row(prev5b, "g~")}, nullptr,
       nullptr, no_error},
  };
  for (const line_case &c : cases) expect_line(c);

  // Library errors stop the command; the matrices before stay processed.
  const line_result res = run_line("dijkstra 0,1", {as_row(g5, "g"), image(3, 2, 1, 1, {1}, "r")});
  EXPECT_EQ(res.error.find("*** Error in ./ *** Command 'dijkstra': "), 0U) << res.error;
  EXPECT_NE(res.error.find("Instance is not a graph adjacency matrix."), std::string::npos) << res.error;
  // The first matrix has become two images, distances and predecessors, and the refused one
  // follows them, so the count is three and r is found at index 2.
  ASSERT_EQ(res.images._count, 3U);
  // prev5 serves as a throwaway output here and is overwritten; the table that needed its earlier
  // content has already run.
  EXPECT_TRUE(is_same_image(res.images[0], g5.get_dijkstra(0, 1, prev5)));
  EXPECT_EQ(res.images[2]._width, 3U);
  // Node 9 is a valid number and passes the argument check, so it is the library that refuses it
  // for a graph of five nodes. This differs from `5e9` above, which is refused as an argument.
  const line_result far = run_line("dijkstra 9,0", {as_row(g5, "g")});
  EXPECT_EQ(far.error.find("*** Error in ./ *** Command 'dijkstra': "), 0U) << far.error;
  EXPECT_NE(far.error.find("Specified indice of starting node 9 is higher than number of nodes 5."), std::string::npos)
      << far.error;
  ASSERT_EQ(far.images._count, 1U);
  // With the failure on the first matrix nothing is replaced and no predecessor image is inserted.
  EXPECT_TRUE(is_same_image(far.images[0], g5));
}

TEST(MorphologyCommands, Watershed) {
  // Five single pixels carry the labels 1 to 5, and the zeros around them are what the transform
  // has to fill.
  Lumo<float> seeds(16, 12, 1, 1, 0.f);
  seeds(0, 0) = 1;
  seeds(15, 11) = 2;
  seeds(15, 0) = 3;
  seeds(5, 7) = 4;
  seeds(9, 3) = 5;
  Lumo<float> priority(16, 12, 1, 1);
  // The priorities run through 0 to 22 in a scattered order, 0,14,5,19 and so on, so the order of
  // filling is not simply that of the pixels.
  for (std::uint64_t k = 0; k < priority.size(); ++k) priority[k] = (float)((k * 37) % 23);
  const images_in pair = {seeds, priority};
  const filter_line cases[] = {
      {"watershed [1]", on_copy([](Lumo<float> &i, const images_in &in) { i.watershed(in[1], true); }),
       "Compute watershed transform of image [0] with priority map [1] and high connectivity."},
      {"watershed .,0", on_copy([](Lumo<float> &i, const images_in &in) { i.watershed(in[1], false); }),
       "Compute watershed transform of image [0] with priority map [1] and low connectivity."},
  };
  for (const filter_line &c : cases) expect_filter_line(c, pair);
  // The two connectivities differ here, so the default is seen to be high.
  EXPECT_FALSE(is_same_image(Lumo<float>(seeds).watershed(priority, true), Lumo<float>(seeds).watershed(priority, false)));
  const line_result res = run_line("watershed[0] [1]", {as_row(seeds, "s"), image(3, 3, 1, 1, {1}, "p")});
  EXPECT_TRUE(res.is_error);
  EXPECT_EQ(res.error.find("*** Error in ./ *** Command 'watershed': "), 0U) << res.error;
  // A priority map of 3x3 does not fit seeds of 16x12, and the refusal must leave the seeds
  // unchanged.
  EXPECT_TRUE(is_same_image(res.images[0], seeds));
}

TEST(MorphologyCommands, Label) {
  Lumo<float> img(6, 4, 1, 1);
  // The first pixels are 0,2,3,0,2. Zeros lie among values from 1 to 3, so neighbours differ by
  // amounts on both sides of the tolerance 1.5 used below: 2 and 3 differ by 1, but 0 and 2 by 2.
  for (std::uint64_t k = 0; k < img.size(); ++k) img[k] = (float)((k * 7) % 5 < 2 ? 0 : (k % 3) + 1);
  const images_in plane = {img};
  // The command takes the tolerance first and the connectivity second, the reverse of the library
  // call. The connectivity is a flag, so 7 means high just as 1 does.
  const filter_line cases[] = {
      {"label 0", on_copy([](Lumo<float> &i, const images_in &) { i.label(false, 0); }),
       "Label connected components on image [0], with tolerance 0 and low connectivity."},
      {"label 1.5,1", on_copy([](Lumo<float> &i, const images_in &) { i.label(true, 1.5f); }),
       "Label connected components on image [0], with tolerance 1.5 and high connectivity."},
      {"label 0,7", on_copy([](Lumo<float> &i, const images_in &) { i.label(true, 0); }), nullptr},
  };
  for (const filter_line &c : cases) expect_filter_line(c, plane);

  // An argument it does not take runs as the next item, with labelling at tolerance 0, low.
  Lumo<float> twice(img.get_label(false, 0));
  // Doubling the labels shows that both items ran: `label` with its defaults, then `mul 2` as a
  // command of its own.
  twice *= 2;
  expect_line({"label mul 2", {as_row(img, "a")}, {as_row(twice, "a")}, nullptr,
               nullptr, no_error});
  const line_result res = run_line("label[0] -1", {as_row(img, "a")});
  EXPECT_TRUE(ran_as_next_item(res, "-1")) << res.error;
  // A lower bound is enough, since what the item `-1` does to the list afterwards is not fixed
  // here; the labelled image is expected at index 0.
  ASSERT_GE(res.images._count, 1U);
  EXPECT_TRUE(is_same_image(res.images[0], Lumo<float>(img).label(false, 0)));
  EXPECT_NE(log_of(res.console).find("Label connected components on image [0], with tolerance 0 and low connectivity."),
            std::string::npos);
}

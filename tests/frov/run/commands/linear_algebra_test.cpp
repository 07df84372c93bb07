// Matrix commands of the linear algebra: invert, solve, trisolve, svd, eigen.
#include <cmath>
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

namespace {

// Rows (0,1,0), (0,0,1), (1,0,0): its inverse is its transpose.
test_image cycle(const char *name = "a") { return named(name, image(3, 3, 1, 1, {0, 1, 0, 0, 0, 1, 1, 0, 0})); }
// The matrix turns (x0,x1,x2) into (x1,x2,x0), so this one turns (b0,b1,b2) into (b2,b0,b1). The
// solve case below uses the same fact: B = (1,2,3) gives X = (3,1,2).
test_image cycle_transposed(const char *name = "a") {
  return named(name, image(3, 3, 1, 1, {0, 0, 1, 1, 0, 0, 0, 1, 0}));
}

// Whether img holds `values` within a relative tolerance.
void expect_near(const Lumo<float> &img, unsigned int w, unsigned int h, unsigned int s,
                 const std::vector<float> &values, const std::string &what) {
  // The assertion leaves this helper on a size mismatch, before the loop can read past the end of
  // `values`, but the calling test goes on. The caller must pass w*h*s values, in the order x, y,
  // channel.
  ASSERT_TRUE(img._width == w && img._height == h && img._depth == 1 && img._spectrum == s)
      << what << ": " << img._width << "x" << img._height << "x" << img._depth << "x" << img._spectrum;
  // Adding 1 keeps a usable margin around zero: an expected 0 allows 1e-5 and an expected 9 allows
  // 1e-4.
  for (std::uint64_t k = 0; k < img.size(); ++k) EXPECT_NEAR(img[k], values[k], 1e-5f * (1 + std::fabs(values[k]))) << what << " value " << k;
}

}  // namespace

TEST(LinearAlgebraCommands, InvertSolveTrisolve) {
  // Without `+` the result takes the place and name of its image; with `+` it is appended and
  // named with `~`. In `solve [0]` the matrix 2I is solved against itself and becomes I. If the
  // second image were then solved with that I, it would stay (4,6) instead of becoming (2,3). In
  // the tridiagonal matrix the first row has no left neighbour and the last no right one, so those
  // two entries are 0 here.
  const line_case cases[] = {
      {"v - invert", {cycle()}, {cycle_transposed()}},
      {"v - +invert", {cycle()}, {cycle(), cycle_transposed("a~")}},
      {"v - invert[]", {cycle()}, {cycle()}},
      {"invert", {cycle()}, {}, nullptr, "[frov]-1./ Invert matrix image [0].", no_error},
      // A diagonal system, and a permutation: exact in single precision.
      {"v - solve[1] [0]", {image(3, 3, 1, 1, {2, 0, 0, 0, 4, 0, 0, 0, 8}), image(1, 3, 1, 1, {2, 2, 2})},
       {image(3, 3, 1, 1, {2, 0, 0, 0, 4, 0, 0, 0, 8}), image(1, 3, 1, 1, {1, 0.5f, 0.25f})}},
      {"v - +solve[1] [0]", {cycle(), named("b", image(1, 3, 1, 1, {1, 2, 3}))},
       {cycle(), named("b", image(1, 3, 1, 1, {1, 2, 3})), named("b~", image(1, 3, 1, 1, {3, 1, 2}))}},
      // The reference is also selected: it is read as it was before the command.
      {"v - solve [0]", {image(2, 2, 1, 1, {2, 0, 0, 2}), image(1, 2, 1, 1, {4, 6})},
       {image(2, 2, 1, 1, {1, 0, 0, 1}), image(1, 2, 1, 1, {2, 3})}},
      {"solve[1] [0]", {cycle(), image(1, 3, 1, 1)}, {}, nullptr,
       "[frov]-2./ Solve linear system AX = B, with B-vector [1] and A-matrix [0].", no_error},
      {"solve[1] 3", {cycle(), image(1, 3, 1, 1)}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'solve': Invalid argument '3'.", "solve"},
      {"solve[1] [0,1]", {cycle(), image(1, 3, 1, 1)}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'solve': Invalid argument '[0,1]'.", "solve"},
      // Rows (left, diagonal, right): 2x0 + x1 = 3, x0 + 2x1 + x2 = 4, x1 + 2x2 = 3 gives (1,1,1).
      {"v - trisolve[1] [0]", {image(3, 3, 1, 1, {0, 2, 1, 1, 2, 1, 1, 2, 0}), image(1, 3, 1, 1, {3, 4, 3})},
       {image(3, 3, 1, 1, {0, 2, 1, 1, 2, 1, 1, 2, 0}), image(1, 3, 1, 1, {1, 1, 1})}},
      {"trisolve[1] [0]", {image(3, 2, 1, 1, {0, 1, 0, 0, 1, 0}), image(1, 2, 1, 1)}, {}, nullptr,
       "[frov]-2./ Solve tridiagonal system AX = B, with B-vector [1] and tridiagonal A-matrix [0].", no_error},
      {"trisolve[1] foo", {image(3, 2, 1, 1), image(1, 2, 1, 1)}, {}, nullptr, nullptr,
       "*** Error in ./ *** Command 'trisolve': Invalid argument 'foo'.", "trisolve"},
  };
  for (const line_case &c : cases) expect_line(c);

  // Matrices that are not square, a tridiagonal matrix of the wrong width and sizes of A and B
  // that do not fit end as the library's errors, naming the command.
  struct error_case {
    const char *line;
    std::vector<test_image> before;
    // `command` must equal the command reported with the error, while `message` is a fragment that
    // may stand anywhere in the text.
    const char *command, *message;
  };
  // The second row is 2x2 but has two channels and gets the same message, so a matrix to invert
  // needs a single channel as well as equal sides. For `trisolve` the matrix is 2 wide where three
  // columns are needed, and for `solve` B has 2 rows against the 3 of A.
  const error_case errors[] = {
      {"invert", {image(3, 2, 1, 1, {1})}, "invert", "invert(): Instance is not a square matrix."},
      {"invert", {image(2, 2, 1, 2, {1})}, "invert", "invert(): Instance is not a square matrix."},
      {"trisolve[1] [0]", {image(2, 3, 1, 1, {1}), image(1, 3, 1, 1, {1})}, "trisolve", "solve_tridiagonal()"},
      {"solve[1] [0]", {cycle(), image(1, 2, 1, 1, {1})}, "solve", "solve()"},
  };
  for (const error_case &c : errors) {
    const line_result res = run_line(c.line, c.before);
    EXPECT_EQ(res.error_command, c.command) << c.line;
    EXPECT_EQ(res.error.rfind(std::string("*** Error in ./ *** Command '") + c.command + "': ", 0), 0U) << res.error;
    EXPECT_NE(res.error.find(c.message), std::string::npos) << res.error;
  }
}

TEST(LinearAlgebraCommands, SvdResultsAndTheirPlaces) {
  // Rows (3,0), (0,-2): U = I, S = (3,2), V has a sign turned.
  const test_image a = named("A", image(2, 2, 1, 1, {3, 0, 0, -2})), b = named("B", image(2, 3, 1, 1, {1, 0, 0, 1, 0, 0}));
  {
    const line_result res = run_line("v - svd", {a, b});
    ASSERT_FALSE(res.is_error) << res.error;
    // This has to stop the test on a wrong count, because the lines below index six names and
    // images directly.
    ASSERT_EQ(res.images._count, 6U);
    const char *const names[] = {"A", "A~", "A~", "B", "B~", "B~"};
    for (unsigned int l = 0; l < 6; ++l) EXPECT_STREQ(res.names[l]._data, names[l]) << l;
    // The singular values come as a column one pixel wide, largest first, and the -2 in A appears
    // as 2 since they are not negative.
    expect_near(res.images[1], 1, 2, 1, {3, 2}, "S of A");
    expect_near(res.images[4], 1, 2, 1, {1, 1}, "S of B");
    // U*diag(S)*V^T gives each matrix back.
    for (unsigned int m = 0; m < 2; ++m) {
      // Each matrix has become three neighbouring images, U, S and V, so those of matrix m start
      // at 3 * m: 0 to 2 for A and 3 to 5 for B.
      const Lumo<float> &U = res.images[3 * m], &S = res.images[3 * m + 1], &V = res.images[3 * m + 2];
      const Lumo<float> A = m ? image_of(b) : image_of(a);
      for (unsigned int y = 0; y < A._height; ++y)
        for (unsigned int x = 0; x < A._width; ++x) {
          float v = 0;
          // V holds its vectors as columns and is not transposed, hence V(k, x). The product is
          // compared rather than U and V themselves, because a pair of vectors may change sign
          // together without changing it: for A(1, 1) either choice gives -2.
          for (unsigned int k = 0; k < S._height; ++k) v += U(k, y) * S[k] * V(k, x);
          EXPECT_NEAR(v, A(x, y), 1e-5f) << m << " at " << x << "," << y;
        }
    }
  }
  {
    const line_result res = run_line("v - +svd[1]", {a, b});
    ASSERT_FALSE(res.is_error) << res.error;
    ASSERT_EQ(res.images._count, 5U);
    const char *const names[] = {"A", "B", "B~", "B~", "B~"};
    // With `+` both inputs keep their places and the three results of B follow at the end, which
    // puts S at index 3.
    for (unsigned int l = 0; l < 5; ++l) EXPECT_STREQ(res.names[l]._data, names[l]) << l;
    EXPECT_EQ(res.images[1]._height, 3U);  // unchanged
    expect_near(res.images[3], 1, 2, 1, {1, 1}, "S of B");
  }
  const line_case logs[] = {
      {"svd", {a, b}, {}, nullptr, "[frov]-2./ Compute SVD decompositions of matrices [0,1].", no_error},
      {"svd[0]", {a, b}, {}, nullptr, "[frov]-2./ Compute SVD decomposition of matrix [0].", no_error},
      {"v - svd[]", {a}, {a}},
  };
  for (const line_case &c : logs) expect_line(c);
}

TEST(LinearAlgebraCommands, EigenOfMatricesAndFields) {
  {
    // Rows (2,1), (1,2): eigenvalues 3 and 1, eigenvectors (1,1) and (1,-1) over sqrt(2).
    const line_result res = run_line("v - eigen[0]", {named("M", image(2, 2, 1, 1, {2, 1, 1, 2})), named("z", image(1, 1, 1, 1))});
    ASSERT_FALSE(res.is_error) << res.error;
    ASSERT_EQ(res.images._count, 3U);
    EXPECT_STREQ(res.names[0]._data, "M");
    EXPECT_STREQ(res.names[1]._data, "M~");
    // z was not selected and stood right after M. Finding it at index 2 shows that the vectors go
    // in directly behind their values and not at the end of the list.
    EXPECT_STREQ(res.names[2]._data, "z");
    expect_near(res.images[0], 1, 2, 1, {3, 1}, "values");
    const Lumo<float> &vec = res.images[1];
    ASSERT_TRUE(vec._width == 2 && vec._height == 2);
    // An eigenvector may come with either sign, so the first check takes the absolute value, about
    // 0.7071, and the next two compare the entries within one column.
    EXPECT_NEAR(std::fabs(vec(0, 0)), std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(vec(0, 0), vec(0, 1), 1e-6f);   // first column along (1,1)
    EXPECT_NEAR(vec(1, 0), -vec(1, 1), 1e-6f);  // second along (1,-1)
  }
  {
    // A field of 2x2 tensors (xx, xy, yy): each pixel alone; the `+` form keeps the field.
    const line_result res = run_line("v - +eigen", {named("T", image(2, 1, 1, 3, {4, 1, 0, 0, 1, 9}))});
    ASSERT_FALSE(res.is_error) << res.error;
    ASSERT_EQ(res.images._count, 3U);
    EXPECT_STREQ(res.names[1]._data, "T~");
    EXPECT_STREQ(res.names[2]._data, "T~");
    // The values are stored channel after channel, so the pixels hold (4,0,1) and (1,0,9). Each
    // pixel's eigenvalues are sorted on their own, 4,1 and 9,1; the larger ones, 4 and 9, fill the
    // first channel and the smaller ones, 1 and 1, the second.
    expect_near(res.images[1], 2, 1, 2, {4, 9, 1, 1}, "values");
  }
  const line_case cases[] = {
      {"eigen", {image(2, 2, 1, 1, {1, 0, 0, 1}), image(2, 2, 1, 1, {1, 0, 0, 1})}, {}, nullptr,
       "[frov]-2./ Compute eigen-values/vectors of symmetric matrice or matrix fields [0,1].", no_error},
      {"eigen", {image(2, 2, 1, 1, {1, 0, 0, 1})}, {}, nullptr,
       "[frov]-1./ Compute eigen-values/vectors of symmetric matrix or matrix field [0].", no_error},
  };
  for (const line_case &c : cases) expect_line(c);
  const line_result res = run_line("eigen", {image(3, 2, 1, 1, {1})});
  EXPECT_TRUE(res.is_error);
  EXPECT_EQ(res.error.rfind("*** Error in ./ *** Command 'eigen': ", 0), 0U) << res.error;
  // The message is searched for inside the error, so the text between the command's name and this
  // sentence stays free.
  EXPECT_NE(res.error.find("Instance is not a square matrix."), std::string::npos) << res.error;
}

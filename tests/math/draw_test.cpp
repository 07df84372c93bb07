// draw(): sprites held in vectors pasted into the output image or an output list image.
#include "math_helpers.h"

using namespace math_test;

namespace {
std::vector<float> values_of(const Lumo<float> &img) { return std::vector<float>(img.begin(), img.end()); }
}  // namespace

TEST(Draw, Sprites) {
  const struct {
    const char *expr;
    std::vector<float> expected;
  } cases[] = {
    {"draw([1,2,3,4],0,0,0,0,2,2,1,1)", {1, 2, 0, 3, 4, 0}},
    {"draw([1,2,3,4],1,0,0,0,2,2,1,1)", {0, 1, 2, 0, 3, 4}},
    {"draw([1,2,3,4],[1,0],2,2,1,1)", {0, 1, 2, 0, 3, 4}},
    {"draw([1,2,3,4],[2],2,2,1,1)", {0, 0, 1, 0, 0, 3}},
    {"draw([1,2,3,4,5,6])", {1, 2, 3, 4, 5, 6}},
    {"draw([8,8],0,0,0,0,2,1,1,1,0.5)", {4, 4, 0, 0, 0, 0}},
    {"draw([5],-1,1,0,0,1,1,1,1)", {0, 0, 0, 0, 0, 0}},
  };
  for (const auto &c : cases) {
    Lumo<float> out(3, 2, 1, 1, 0.f);
    eval(c.expr, Lumo<float>::const_empty(), 0, 0, 0, 0, &out);
    EXPECT_EQ(values_of(out), c.expected) << c.expr;
  }
  // Into the last image of the list; the sprite is the value of draw().
  LumoList<float> list;
  list.insert(Lumo<float>(2, 1, 1, 1, 0.f));
  list.insert(Lumo<float>(2, 1, 1, 1, 0.f));
  Lumo<float> out;
  parser mp("V=[7,9];draw(#-1,V,0,0,0,0,2,1,1,1)", "eval", out, &out, &list, &list);
  mp(0, 0, 0, 0);
  EXPECT_EQ(values_of(list[1]), (std::vector<float>{7, 9}));
  EXPECT_EQ(values_of(list[0]), (std::vector<float>{0, 0}));
  EXPECT_EQ(std::vector<double>(mp.result_ptr + 1, mp.result_ptr + 3), (std::vector<double>{7, 9}));
  // A scalar sprite keeps its value: it may be a constant slot.
  Lumo<float> empty;
  EXPECT_EQ(eval("draw(5);5", Lumo<float>::const_empty(), 0, 0, 0, 0, &empty), 5);
  EXPECT_EQ(eval("draw(1,0,0,0,0,0,1,1,1);1+1"), 2);
}

TEST(Draw, Errors) {
  Lumo<float> out(3, 2, 1, 1, 0.f);
  EXPECT_EQ(run_error_of("draw([1,2,3])", Lumo<float>::const_empty(), &out),
            "[frov_math_parser] Lumo<float>: Function 'draw()': Sprite dimension (3 values) and specified sprite "
            "geometry (3,2,1,1) (6 values) do not match.");
  EXPECT_EQ(run_error_of("draw([1,2,3],0,0,0,0,-1,-1,-1,-1)", Lumo<float>::const_empty(), &out),
            "[frov_math_parser] Lumo<float>: Function 'draw()': Sprite dimension (3 values) and specified sprite "
            "geometry (4294967295,4294967295,4294967295,4294967295) (18446744073709551615 values) do not match.");
  EXPECT_EQ(values_of(out), std::vector<float>(6, 0.f));
  EXPECT_EQ(error_of("draw(#0,[1])"), "[frov_math_parser] Lumo<float>::fill(): Function 'draw()': Invalid call with an "
                                      "empty image list, in expression 'draw(#0,[1])'.");
  EXPECT_EQ(error_of("draw([1],0,[1])"), "[frov_math_parser] Lumo<float>::fill(): Function 'draw()': Third argument "
                                         "has invalid type 'vector1' (should be 'scalar'), in expression "
                                         "'draw([1],0,[1])'.");
  EXPECT_EQ(error_of("draw([1],[0,0],[1])"), "[frov_math_parser] Lumo<float>::fill(): Function 'draw()': Third "
                                             "argument has invalid type 'vector1' (should be 'scalar'), in expression "
                                             "'draw([1],[0,0],[1])'.");
  EXPECT_EQ(error_of("draw([1],0,0,0,0,1,1,1,1,[1])"), "[frov_math_parser] Lumo<float>::fill(): Function 'draw()': "
                                                       "Argument has invalid type 'vector1' (should be 'scalar'), in "
                                                       "expression 'draw([1],0,0,0,0,1,1,1,1,[1])'.");
  // Drawing makes a fill run in order; inside begin() it does not.
  parser drawing("draw([1])", "fill", Lumo<float>::const_empty(), &out, nullptr, nullptr, true);
  EXPECT_FALSE(drawing.may_run_parallel);
  parser once("begin(draw([1],0,0,0,0,1,1,1,1));x", "fill", Lumo<float>::const_empty(), &out, nullptr, nullptr, true);
  EXPECT_TRUE(once.may_run_parallel);
  // A list emptied before the draw runs.
  LumoList<float> list;
  list.insert(Lumo<float>(1, 1, 1, 1, 0.f));
  Lumo<float> o2;
  parser mp("draw(#0,[1],0,0,0,0,1,1,1,1)", "eval", o2, &o2, &list, &list);
  list.assign();
  lumo::silent_exceptions quiet;
  EXPECT_THROW(mp(0, 0, 0, 0), LumoArgumentException);
}

// The shared handler frame: checked conversions, the argument forms, image references and the
// argument text of messages.
#include <cmath>
#include <string>

#include "frov/command_lines.h"
#include "frov/run/frame.h"

using namespace frov_test;

TEST(Frame, CheckedConversions) {
  const struct {
    double value;
    bool is_int, is_uint;
    int int_value;
    unsigned int uint_value;
  } cases[] = {
      {2.5, true, true, 3, 3},
      {-2.5, true, false, -2, 0},
      {0.49, true, true, 0, 0},
      {-0.5, true, true, 0, 0},
      {2147483647.0, true, true, 2147483647, 2147483647U},
      {2147483647.5, false, true, 0, 2147483648U},
      {-2147483648.0, true, false, -2147483647 - 1, 0},
      {4294967295.0, false, true, 0, 4294967295U},
      {4294967295.5, false, false, 0, 0},
      {1e30, false, false, 0, 0},
      {NAN, false, false, 0, 0},
      {INFINITY, false, false, 0, 0},
      {-INFINITY, false, false, 0, 0},
  };
  for (const auto &c : cases) {
    int i = 12345;
    unsigned int u = 12345;
    EXPECT_EQ(frov_run::nearest_int(c.value, i), c.is_int) << c.value;
    EXPECT_EQ(frov_run::nearest_uint(c.value, u), c.is_uint) << c.value;
    EXPECT_EQ(i, c.is_int ? c.int_value : 12345) << c.value;
    EXPECT_EQ(u, c.is_uint ? c.uint_value : 12345U) << c.value;
  }
  std::int64_t l = 0;
  EXPECT_TRUE(frov_run::nearest_int64(-9223372036854775808.0, l));
  EXPECT_EQ(l, INT64_MIN);
  EXPECT_FALSE(frov_run::nearest_int64(9223372036854775808.0, l));
}

TEST(Frame, ArgumentForms) {
  const struct {
    const char *text;
    bool is_number, is_percent;
    double value;
  } cases[] = {
      {"3", true, false, 3},   {"-1.5e2", true, false, -150}, {"nan", true, false, NAN},
      {"3x", false, false, 0}, {"3 ", false, false, 0},       {"", false, false, 0},
      {"50%", true, true, 50}, {"%", false, false, 0},        {"5%%", false, false, 0},
      {"5 %", false, false, 0}, {"1e", false, false, 0},      {"0x", false, false, 0},
  };
  for (const auto &c : cases) {
    double value = 0;
    bool is_percent = true;
    EXPECT_EQ(frov_run::read_value_or_percent(c.text, value, is_percent), c.is_number) << c.text;
    if (!c.is_number) continue;
    EXPECT_EQ(is_percent, c.is_percent) << c.text;
    if (std::isnan(c.value)) EXPECT_TRUE(std::isnan(value)) << c.text;
    else EXPECT_EQ(value, c.value) << c.text;
  }
  float f = 0;
  EXPECT_TRUE(frov_run::read_float("0.25", f));
  EXPECT_EQ(f, 0.25f);
  Lumo<char> quoted;
  EXPECT_TRUE(frov_run::read_quoted("'x+1'", quoted));
  EXPECT_STREQ(quoted._data, "x+1");
  EXPECT_FALSE(frov_run::read_quoted("'x+1'y", quoted));
  EXPECT_FALSE(frov_run::read_quoted("''", quoted));
  const Lumo<float> img = image_of(image(3, 1, 1, 1, {2, 6, 4}));
  EXPECT_EQ(frov_run::percent_of_range(img, 50), 4);
  EXPECT_EQ(frov_run::percent_of_coordinate(11, 50), 5);
  EXPECT_EQ(frov_run::percent_of_size(10, 25), 2.5);
}

TEST(Frame, ImageReferencesAndArgumentText) {
  frov interpreter;
  interpreter.verbosity_level = -1;
  LumoList<float> images;
  LumoList<char> names;
  for (const char *name : {"a", "b", "b"}) {
    Lumo<float>(2, 1, 1, 1, 1.0f).move_to(images);
    Lumo<char>::string(name).move_to(names);
  }
  unsigned int position = 0, sizes[128] = {0};
  const std::string long_argument = "[" + std::string(100, '1') + "]";
  const LumoList<char> items = text_list({"blur", long_argument.c_str()});
  frov_run::frame f(interpreter, items, position, images, names, images, names, sizes, nullptr, nullptr, nullptr);
  f.raw_argument = items[1]._data;
  unsigned int index = 99;
  EXPECT_TRUE(f.read_image_reference("[a]", index, "blur"));
  EXPECT_EQ(index, 0U);
  EXPECT_TRUE(f.read_image_reference("[-1]", index, "blur"));
  EXPECT_EQ(index, 2U);
  // A reference that designates several images, or none, is not one image.
  EXPECT_FALSE(f.read_image_reference("[b]", index, "blur"));
  EXPECT_FALSE(f.read_image_reference("[0-1]", index, "blur"));
  EXPECT_FALSE(f.read_image_reference("[0]x", index, "blur"));
  EXPECT_FALSE(f.read_image_reference("0", index, "blur"));
  EXPECT_STREQ(exception_of([&] { f.read_image_reference("[7]", index, "blur"); }).what(),
               "*** Error in ./ *** Command 'blur': Invalid selection [7] (contains indice '7', not in range -3...2).");
  // A referenced image that is also selected is a copy; otherwise a view.
  f.selection = selection_of({1});
  EXPECT_FALSE(f.referenced_image(1).is_shared());
  EXPECT_TRUE(f.referenced_image(0).is_shared());
  // Messages show the start and the end of a long argument.
  EXPECT_EQ(std::string(f.argument()), long_argument);
  EXPECT_EQ(std::string(f.argument_text()), "[" + std::string(37, '1') + "(...)" + std::string(36, '1') + "]");
  EXPECT_STREQ(exception_of([&] { f.invalid_argument("blur"); }).what(),
               ("*** Error in ./ *** Command 'blur': Invalid argument '[" + std::string(37, '1') + "(...)" +
                std::string(36, '1') + "]'.")
                   .c_str());
}

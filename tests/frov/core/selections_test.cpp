// Image selections: parsing, the display form, and the removal of the selected images.
#include <string>
#include <vector>

#include "frov/interpreter_fixtures.h"

using namespace frov_test;

namespace {
typedef std::vector<unsigned int> positions;

// Both ends are included: range(5, 10) gives six positions.
positions range(unsigned int first, unsigned int last) {
  positions res;
  for (unsigned int k = first; k <= last; ++k) res.push_back(k);
  return res;
}
}  // namespace

TEST(Selections, Forms) {
  const LumoList<char> names = text_list({"a", "b", "a", "", "c", "d", "e", "f", "g", "h", "i"});
  // Percentages are taken of the last index: with 11 images 50% is 5, and -10% counts back from 10
  // to 9. Halves round up, so 2.5 becomes 3 and -2.5 becomes -2, which is also position 3 of 5.
  // Steps round the same way: 1.6 acts as 2 and 0.5 as 1. The result is sorted and free of
  // duplicates, and a label selects every image of that name.
  const struct {
    const char *text;
    unsigned int n;
    positions selected;
  } cases[] = {
    {"-1", 3, {2}}, {"0--1", 3, {0, 1, 2}}, {"^0", 3, {1, 2}}, {"-0", 3, {0}}, {"2", 3, {2}},
    {"0--1:2", 5, {0, 2, 4}}, {"^:2", 5, {0, 2, 4}}, {":2", 5, {}}, {"^1,", 5, {0, 1, 2, 3, 4}},
    {"1,1,1,3,2", 5, {1, 2, 3}}, {"3-1,1-3", 5, {1, 2, 3}}, {"^", 4, {0, 1, 2, 3}}, {"", 4, {}},
    {"50%-100%", 11, range(5, 10)}, {"0%", 11, {0}}, {"-10%", 11, {9}}, {"50%", 11, {5}}, {"-50%", 11, {5}},
    {"100%", 11, {10}}, {"-100%", 11, {0}}, {"10%-4", 11, {1, 2, 3, 4}}, {"2-50%", 11, {2, 3, 4, 5}},
    {"2.5", 5, {3}}, {"-2.5", 5, {3}}, {" 1", 5, {1}}, {"0-4:1.6", 5, {0, 2, 4}}, {"0-4:0.5", 5, range(0, 4)},
    {"a", 11, {0, 2}}, {"a,c", 11, {0, 2, 4}}, {"^a", 11, {1, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"0-10:1e20", 11, {0}}, {"^", 0, {}},
  };
  for (const auto &c : cases) {
    frov interpreter;
    EXPECT_EQ(positions_of(interpreter.selection2lumo(c.text, c.n, names, "cmd")), c.selected)
        << c.text << " with " << c.n;
  }
  frov interpreter;
  // A null text selects everything, whereas the empty text in the table selects nothing.
  EXPECT_EQ(positions_of(interpreter.selection2lumo(nullptr, 3, names, "cmd")), positions({0, 1, 2}));
  EXPECT_EQ(positions_of(interpreter.selection2lumo(nullptr, 0, names, "cmd")), positions());
  const Lumo<unsigned int> sel = interpreter.selection2lumo("0,2", 3, names, "cmd");
  // The result is a single column, with one row for each selected image.
  EXPECT_EQ(sel._width, 1U);
  EXPECT_EQ(sel._height, 2U);
}

TEST(Selections, Errors) {
  const LumoList<char> names = text_list({"a", "b", "c"});
  // The valid range is -n...n-1, and the message names the first index outside it, so "7-9"
  // reports 7. Values too large for an int are reported as its limits, and nan as the largest one.
  // A step must round to at least 1: 0.4 becomes 0 and fails, while 0.5 passes in the test above.
  const struct {
    const char *text;
    unsigned int n;
    bool is_selection;
    const char *message;
  } cases[] = {
    {"0-9", 3, true, "Command 'cmd': Invalid selection [0-9] (contains indice '9', not in range -3...2)."},
    {"-4", 3, true, "Command 'cmd': Invalid selection [-4] (contains indice '-4', not in range -3...2)."},
    {"5", 3, true, "Command 'cmd': Invalid selection [5] (contains indice '5', not in range -3...2)."},
    {"7-9", 3, true, "Command 'cmd': Invalid selection [7-9] (contains indice '7', not in range -3...2)."},
    {"inf", 3, true, "Command 'cmd': Invalid selection [inf] (contains indice '2147483647', not in range -3...2)."},
    {"-inf", 3, true,
     "Command 'cmd': Invalid selection [-inf] (contains indice '-2147483648', not in range -3...2)."},
    {"nan", 3, true, "Command 'cmd': Invalid selection [nan] (contains indice '2147483647', not in range -3...2)."},
    {"1e30", 3, true, "Command 'cmd': Invalid selection [1e30] (contains indice '2147483647', not in range -3...2)."},
    {"zz", 3, true, "Command 'cmd': Invalid selection [zz] (undefined label 'zz')."},
    {"a-b", 3, true, "Command 'cmd': Invalid selection [a-b]."},
    {"1 ", 3, false, "Command 'cmd': Invalid subset '1 '."},
    {"-x", 3, true, "Command 'cmd': Invalid selection [-x]."},
    {"0:0", 3, true, "Command 'cmd': Invalid selection [0:0] (syntax error after colon ':')."},
    {"0:-1", 3, true, "Command 'cmd': Invalid selection [0:-1] (syntax error after colon ':')."},
    {"0:x", 3, true, "Command 'cmd': Invalid selection [0:x] (syntax error after colon ':')."},
    {"0:0.4", 3, true, "Command 'cmd': Invalid selection [0:0.4] (syntax error after colon ':')."},
    {"0:inf", 3, true, "Command 'cmd': Invalid selection [0:inf] (syntax error after colon ':')."},
    {"0:nan", 3, true, "Command 'cmd': Invalid selection [0:nan] (syntax error after colon ':')."},
    {"0", 0, true, "Command 'cmd': Invalid selection [0] (no data available)."},
    {"^,", 0, true, "Command 'cmd': Invalid selection [^,] (no data available)."},
    {"a", 0, true, "Command 'cmd': Invalid selection [a] (undefined label 'a')."},
    // The first failing item decides.
    {"9,zz", 3, true, "Command 'cmd': Invalid selection [9,zz] (contains indice '9', not in range -3...2)."},
    {"zz,9", 3, true, "Command 'cmd': Invalid selection [zz,9] (undefined label 'zz')."},
  };
  for (const auto &c : cases) {
    frov interpreter;
    at_top_level(interpreter);
    const frov_exception e = exception_of([&] {
      // The capture lives inside the lambda, so it keeps the error line off the console and is
      // destroyed when the exception leaves.
      lumo_test::ConsoleCapture capture;
      // With no images the name list is empty too, so the label "a" is reported as undefined and
      // not as a lack of data.
      interpreter.selection2lumo(c.text, c.n, c.n ? names : LumoList<char>(), "cmd", c.is_selection);
    });
    EXPECT_EQ(std::string(e.what()), std::string("*** Error in ./ *** ") + c.message) << c.text;
    // The command name appears only inside the message. The exception's own command stays empty.
    EXPECT_STREQ(e.command(), "");
  }
  // A label of more than 255 characters matches no form.
  frov interpreter;
  at_top_level(interpreter);
  // The message has no "undefined label" part here, unlike the one for "zz", but it still quotes
  // all 300 characters.
  const std::string long_label(300, 'l');
  EXPECT_EQ(error_of([&] { interpreter.selection2lumo(long_label.c_str(), 3, names, "cmd"); }),
            "*** Error in ./ *** Command 'cmd': Invalid selection [" + long_label + "].");
}

TEST(Selections, NewNamesForInput) {
  const LumoList<char> names = text_list({"a", "b"});
  frov interpreter;
  Lumo<char> new_name;
  // For the command "input", with a place for the new name, an unknown label is no error. It
  // selects position 2, one past the two existing images.
  EXPECT_EQ(positions_of(interpreter.selection2lumo("fresh", 3, names, "input", true, &new_name)), positions({2}));
  EXPECT_STREQ(new_name._data, "fresh");
  // Both labels are new and map to the same position 2, which appears once, and the later name is
  // the one kept.
  EXPECT_EQ(positions_of(interpreter.selection2lumo("first,second", 3, names, "input", true, &new_name)),
            positions({2}));
  EXPECT_STREQ(new_name._data, "second");
  // Emptied first, so that the last check proves that a known label leaves it untouched.
  new_name.assign();
  EXPECT_EQ(positions_of(interpreter.selection2lumo("b", 3, names, "input", true, &new_name)), positions({1}));
  EXPECT_TRUE(new_name.is_empty());
}

TEST(SelectionText, DisplayForms) {
  const LumoList<char> names = text_list({"dir/a.png", "b", "[unnamed]", "x\\c", "e", "f", "g", "h", "i", "j"});
  // Mode 1 writes the indices in brackets and mode 0 without them, both with a plural "s" for more
  // than one. Modes 2 and 5 write the names without their folders, and a backslash counts as a
  // folder separator too. Seven indices are listed in full and ten become the first and last
  // three. Four names are listed in full, and five become the first and the last.
  const struct {
    positions selected;
    unsigned int mode;
    const char *text;
  } cases[] = {
    {{}, 1, " []"}, {{3}, 1, " [3]"}, {{1, 2}, 1, "s [1,2]"}, {range(0, 6), 1, "s [0,1,2,3,4,5,6]"},
    {range(0, 9), 1, "s [0,1,2,(...),7,8,9]"}, {{}, 0, " "}, {{3}, 0, " 3"}, {{1, 2}, 0, "s 1,2"},
    {{}, 2, ""}, {{0}, 2, "a.png"}, {{0, 2, 3}, 2, "a.png, [unnamed], c"}, {range(0, 3), 5, "a.png, b, [unnamed], c"},
    {range(0, 4), 2, "a.png, (...), e"},
  };
  frov interpreter;
  for (const auto &c : cases) {
    Lumo<char> res;
    // A count of 0 gives an empty image, which stands for the empty selection.
    Lumo<unsigned int> sel(1, (unsigned int)c.selected.size());
    for (unsigned int k = 0; k < c.selected.size(); ++k) sel[k] = c.selected[k];
    // The text is written into the caller's image, and the same image is returned by reference.
    EXPECT_EQ(&interpreter.selection2string(sel, names, c.mode, res), &res);
    EXPECT_STREQ(res._data, c.text) << c.text;
    // The buffer is 256 wide whatever the length of the text, which leaves room for 255 characters
    // and the terminating zero.
    EXPECT_EQ(res._width, 256U);
  }
  // Cut at 255 characters.
  const LumoList<char> long_names = text_list({std::string(400, 'n').c_str()});
  Lumo<char> res;
  interpreter.selection2string(selection_of({0}), long_names, 2, res);
  EXPECT_EQ(std::string(res._data), std::string(255, 'n'));
}

TEST(RemoveImages, RunsFromTheBack) {
  // start and end are positions in the selection, both included, and not image indices. For
  // {1,2,3,7,8} with 1 to 3, images 2, 3 and 7 go. The selected indices refer to the list as it
  // was before any removal, and a start beyond the end removes nothing.
  const struct {
    positions selected;
    unsigned int start, end;
    std::vector<std::string> left;
  } cases[] = {
    {{1, 2, 3, 7, 8}, 0, 4, {"0", "4", "5", "6", "9"}},
    {{1, 2, 3, 7, 8}, 1, 3, {"0", "1", "4", "5", "6", "8", "9"}},
    {range(0, 9), 0, 9, {}},
    {range(0, 9), 1, 9, {"0"}},
    {{0, 9}, 0, 1, {"1", "2", "3", "4", "5", "6", "7", "8"}},
    {{4}, 0, 0, {"0", "1", "2", "3", "5", "6", "7", "8", "9"}},
    {{4, 5}, 1, 0, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
  };
  for (const auto &c : cases) {
    LumoList<float> images;
    LumoList<char> names;
    for (unsigned int k = 0; k < 10; ++k) {
      // Image k holds the value k and bears the name k, so the checks below can tell whether both
      // lists lost the same entries.
      Lumo<float>(1, 1, 1, 1, (float)k).move_to(images);
      Lumo<char>::string(std::to_string(k).c_str()).move_to(names);
    }
    Lumo<unsigned int> sel(1, (unsigned int)c.selected.size());
    for (unsigned int k = 0; k < c.selected.size(); ++k) sel[k] = c.selected[k];
    frov interpreter;
    interpreter.remove_images(images, names, sel, c.start, c.end);
    EXPECT_EQ(texts_of(names), c.left);
    // An assertion and not an expectation, because the loop below indexes c.left by the image
    // count.
    ASSERT_EQ(images._count, c.left.size());
    for (unsigned int k = 0; k < images._count; ++k) EXPECT_EQ(std::to_string((int)images[k][0]), c.left[k]);
  }
  // A run beyond the end of the list is the list's own error.
  LumoList<float> images(3);
  LumoList<char> names(3);
  frov interpreter;
  EXPECT_THROW(interpreter.remove_images(images, names, selection_of({1, 5}), 0, 1), lumo_library::LumoArgumentException);
}

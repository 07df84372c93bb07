// Variables: declaration, assignment, concatenation, numeric updates, scopes and shared names.
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "frov/interpreter_fixtures.h"

using namespace frov_test;

namespace {

// Reads a variable straight from its slot, without going through set_variable. A negative position
// means that no entry is visible, and the "(none)" returned for it stays distinct from a variable
// holding an empty text. When scope_starts is given, it goes on to variable_position, so the
// answer is the one a callee would see.
std::string value_of(const frov &interpreter, const char *name, const unsigned int *scope_starts = nullptr) {
  const unsigned int slot = frov::hashcode(name, true);
  const int k = interpreter.variable_position(name, slot, scope_starts);
  return k < 0 ? "(none)" : interpreter.variable_value_slots[slot]->_images[k]._data;
}

// 17 significant digits are enough for any double to survive the trip to text and back.
std::string g17(double v) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.17g", v);
  return text;
}

}  // namespace

// Each row sets x and applies one operator. Bitwise and shift rows pin the conversion to 64-bit
// integers: 1e300 is clamped to the largest signed value, so a left shift by 1 gives -2. Shift
// counts wrap at 64: 1 shifted by 70 is 1 shifted by 6, or 64. The modulo takes the sign of the
// divisor, so 7 % -3 is -2.
TEST(Variables, UpdateOperators) {
  const struct {
    const char *initial;
    char operation;
    const char *argument, *result;
  } cases[] = {
    {"1", '+', "3", "4"},
    {"1", '-', "3", "-2"},
    {"2.5", '*', "4", "10"},
    {"1", '/', "0", "inf"},
    {"-1", '/', "0", "-inf"},
    {"0", '/', "0", "-nan"},
    {"7", '%', "-3", "-2"},
    {"-7", '%', "3", "2"},
    {"7.5", '%', "2", "1.5"},
    {"5", '%', "0", "-nan"},
    {"12", '&', "10", "8"},
    {"12", '|', "3", "15"},
    {"-1", '&', "255", "255"},
    {"1.8e19", '|', "0", "1.8e+19"},
    {"nan", '&', "7", "0"},
    {"inf", '|', "0", "1.8446744073709552e+19"},
    {"-inf", '|', "1", "1"},
    {"2", '^', "10", "1024"},
    {"1", '<', "70", "64"},
    {"1", '<', "63", "-9.2233720368547758e+18"},
    {"-16", '>', "2", "-4"},
    {"1e300", '<', "1", "-2"},
    {"nan", '>', "3", "0"},
    {"64", '>', "-1", "0"},
    {"64", '?', "2", "16"},
    {" 3", '+', " 4", "7"},
    {"12", '.', "abc", "12abc"},
    {"12", '.', "", "12"},
    {"12", '=', "x y", "x y"},
  };
  for (const auto &c : cases) {
    frov interpreter;
    interpreter.set_variable("x", c.initial, '=');
    const std::string returned = interpreter.set_variable("x", c.argument, c.operation);
    // The sign printed for a NaN may differ, so a row expecting "-nan" accepts both spellings;
    // other rows must match character for character.
    EXPECT_TRUE(returned == c.result || (std::string(c.result) == "-nan" && (returned == "nan" || returned == "-nan")))
        << c.initial << ' ' << c.operation << ' ' << c.argument << " -> " << returned;
    // The returned text and the stored one must agree, since they are obtained by separate paths.
    EXPECT_EQ(value_of(interpreter, "x"), returned);
  }
}

TEST(Variables, NumbersReadBackExactly) {
  frov interpreter;
  for (const double v : {0.1, -1.0 / 3, 1e-300, -2.5e-308, 6.02214076e23, -1.7976931348623157e308}) {
    interpreter.set_variable("v", g17(v).c_str(), '=');
    // Plain assignment only stores the text. Adding 0 forces a parse and a new print, which is the
    // round trip under test.
    interpreter.set_variable("v", "0", '+');
    EXPECT_EQ(std::stod(value_of(interpreter, "v")), v) << g17(v);
  }
}

// Covers two kinds of failure: arithmetic on a name that does not exist, and text that is not
// wholly a number on either side. "12abc" and "1 2" both start with digits, yet must be refused.
TEST(Variables, Errors) {
  const struct {
    const char *initial;
    char operation;
    const char *name, *argument, *message;
  } cases[] = {
    {nullptr, '+', "y", "1", "Operation '+=' requested on undefined variable 'y'."},
    {nullptr, '<', "y", "1", "Operation '<<=' requested on undefined variable 'y'."},
    {"12abc", '+', "x", "1", "Operation '+=' requested on non-numerical variable 'x=12abc'."},
    {"1 2", '*', "x", "1", "Operation '*=' requested on non-numerical variable 'x=1 2'."},
    {"4", '|', "x", "1x", "Operation '|=' requested on variable 'x', with non-numerical argument '1x'."},
    {"4", '>', "x", "", "Operation '>>=' requested on variable 'x', with non-numerical argument ''."},
    {nullptr, '%', "__shared", "1", "Operation '%=' requested on undefined variable '__shared'."},
  };
  for (const auto &c : cases) {
    frov interpreter;
    at_top_level(interpreter);
    // A null initial value leaves the name undefined, which is what the "undefined variable" rows
    // need.
    if (c.initial) interpreter.set_variable(c.name, c.initial, '=');
    EXPECT_EQ(error_of([&] { interpreter.set_variable(c.name, c.argument, c.operation); }),
              std::string("*** Error in ./ *** ") + c.message);
    // A refused update must neither alter the old value nor create the variable.
    EXPECT_EQ(value_of(interpreter, c.name), c.initial ? c.initial : "(none)");
  }
  // The error left mutex 30 free: the next shared name proceeds.
  frov interpreter;
  EXPECT_STREQ(interpreter.set_variable("__shared", "ok", '='), "ok");
}

TEST(Variables, CreationAndNulls) {
  frov interpreter;
  // Appending to an undefined name creates it, whereas the arithmetic operators raise an error
  // there.
  EXPECT_STREQ(interpreter.set_variable("z", "value", '.'), "value");
  EXPECT_STREQ(interpreter.set_variable(nullptr, "v", '='), "");
  // A null value yields an empty text and creates no entry, as the lookup below confirms.
  EXPECT_STREQ(interpreter.set_variable("w", nullptr, '='), "");
  EXPECT_EQ(value_of(interpreter, "w"), "(none)");
  // Declaring appends an entry that hides the first one.
  interpreter.set_variable("d", "first", 0);
  interpreter.set_variable("d", "second", 0);
  const unsigned int slot = frov::hashcode("d", true);
  unsigned int count = 0;
  // Other names may hash to the same slot, so entries are counted by name and not by the slot's
  // length.
  for (const Lumo<char> &name : interpreter.variable_names[slot]) count += std::string(name._data) == "d";
  EXPECT_EQ(count, 2U);
  EXPECT_EQ(value_of(interpreter, "d"), "second");
  // A value may be assigned from the variable's own text.
  const char *const own = interpreter.set_variable("s", "text", '=');
  // The argument may point into the very text being extended, so the append has to read it before
  // that buffer is replaced or released.
  EXPECT_STREQ(interpreter.set_variable("s", own, '.'), "texttext");
}

// Plays a call by hand: record the slot lengths, act as the callee with them, then cut the slots
// back as the caller would.
TEST(Variables, ScopesHideCallersLocals) {
  frov interpreter;
  at_top_level(interpreter);
  interpreter.set_variable("x", "caller", '=');
  interpreter.set_variable("_g", "global", '=');
  unsigned int starts[128];
  // Entries below these positions belong to the caller. A lookup given the array skips them for
  // plain names, but still finds names that start with an underscore.
  for (unsigned int s = 0; s < 128; ++s) starts[s] = interpreter.variable_names[s]._count;
  EXPECT_EQ(value_of(interpreter, "x", starts), "(none)");
  EXPECT_EQ(value_of(interpreter, "_g", starts), "global");
  EXPECT_EQ(error_of([&] { interpreter.set_variable("x", "1", '+', starts); }),
            "*** Error in ./ *** Operation '+=' requested on undefined variable 'x'.");
  // The caller's x is hidden, so this appends a second x after it instead of overwriting the
  // first.
  interpreter.set_variable("x", "callee", '=', starts);
  interpreter.set_variable("_g", "changed", '=', starts);
  EXPECT_EQ(value_of(interpreter, "x", starts), "callee");
  // Without scope starts the whole slot is visible, and the newest entry wins.
  EXPECT_EQ(value_of(interpreter, "x"), "callee");
  // The caller cuts the slots back when the call ends.
  for (unsigned int s = 0; s < 126; ++s)
    if (interpreter.variable_names[s]._count > starts[s]) {
      // The range is inclusive: with a start of 1 and a count of 2, only position 1 goes. Names
      // and values share positions, so both lists must be cut alike. Slots 126 and 127 are left
      // out of the loop, which is why the change to _g outlives the call.
      interpreter.variable_names[s].remove(starts[s], interpreter.variable_names[s]._count - 1);
      interpreter.variable_values[s].remove(starts[s], interpreter.variable_values[s]._count - 1);
    }
  EXPECT_EQ(value_of(interpreter, "x"), "caller");
  EXPECT_EQ(value_of(interpreter, "_g"), "changed");
}

TEST(Variables, SharedValuesTooLargeToCopyGiveTheLockBack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address space can not be bounded under AddressSanitizer";
#endif
  // Appending to, and substituting, a value of two underscores under library mutex 30.
  const std::string large(std::size_t(96) << 20, 'v');
  frov interpreter;
  interpreter.set_variable("__large", large.c_str(), '=');
  // Appending the value to itself needs room for 192 MiB, which is the allocation meant to fail
  // while the lock is held.
  EXPECT_TRUE(mutex_is_free_after_failed_allocation(30, [&] { interpreter.set_variable("__large", large.c_str(), '.'); }));
  // The second path only reads the value, through substitution in a command line, and must release
  // the same mutex.
  EXPECT_TRUE(mutex_is_free_after_failed_allocation(30, [&] {
    LumoList<float> images;
    LumoList<char> names;
    lumo_test::ConsoleCapture capture;
    interpreter.run("v - u $__large", images, names);
  }));
}

TEST(Variables, SharedNamesAreCopiedForTheCaller) {
  frov interpreter;
  const char *const first = interpreter.set_variable("__n", "0", '=');
  EXPECT_STREQ(first, "0");
  // The text returned for a shared name is the caller's own copy, not the slot's buffer.
  const unsigned int slot = frov::hashcode("__n", true);
  EXPECT_NE(first, interpreter.variable_values[slot][0]._data);
  std::vector<std::thread> threads;
  // placeholder
  for (unsigned int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (unsigned int k = 0; k < 1000; ++k) {
        // Reading, adding and storing must happen as one step under the lock. If two threads read
        // the same old value, an increment would be lost and the final total would fall short of 4
        // x 1000.
        const char *const v = interpreter.set_variable("__n", "1", '+');
        // The text is parsed while other threads keep updating the variable, which works only
        // because it is a private copy.
        EXPECT_GE(std::stoi(v), 1);
      }
    });
  for (std::thread &t : threads) t.join();
  EXPECT_EQ(value_of(interpreter, "__n"), "4000");
}

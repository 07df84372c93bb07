// Members after construction, the built-in name index, the numeric locale, the exception mode, the abort registry.
#include <clocale>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

#include "frov/core/registries.h"
#include "frov/interpreter_fixtures.h"
#include "lumo/math/math_expression.h"

using namespace frov_test;
using lumo_library::lumo::exception_mode;

TEST(BuiltinNames, OrderAndIndex) {
  ASSERT_EQ(frov::builtin_commands_count, 278U);
  const char *const *names = frov::builtin_commands_names;
  EXPECT_STREQ(names[0], "!=");
  EXPECT_STREQ(names[276], "^");
  EXPECT_STREQ(names[277], "|");
  // Groups by first character in ASCII order, "^" and "|" last; strcmp order inside a group.
  const auto group = [](const char *name) { return *name == '^' || *name == '|' ? 256 + *name : (int)*name; };
  for (unsigned int k = 1; k < 278; ++k) {
    EXPECT_LE(group(names[k - 1]), group(names[k])) << names[k];
    if (*names[k - 1] == *names[k]) EXPECT_LT(std::strcmp(names[k - 1], names[k]), 0) << names[k];
  }
  frov interpreter;
  const Lumo<int> &inds = frov::builtin_commands_inds;
  ASSERT_EQ(inds._width, 128U);
  ASSERT_EQ(inds._height, 2U);
  EXPECT_STREQ(names[inds('b', 0)], "b");
  EXPECT_STREQ(names[inds('b', 1)], "bsr");
  EXPECT_STREQ(names[inds('w', 1)], "window");
  EXPECT_EQ(inds('^', 0), 276);
  EXPECT_EQ(inds('|', 1), 277);
  EXPECT_EQ(inds('Z', 0), -1);
  EXPECT_EQ(inds('Z', 1), -1);
  EXPECT_EQ(inds('_', 0), -1);
}

TEST(Construction, DefaultInstance) {
  frov interpreter;
  for (unsigned int s = 0; s < 128; ++s) {
    EXPECT_EQ(interpreter.variable_value_slots[s], interpreter.variable_values + s);
    EXPECT_EQ(interpreter.variable_name_slots[s], interpreter.variable_names + s);
  }
  EXPECT_EQ(interpreter.verbosity_level, 0);
  EXPECT_FALSE(interpreter.running);
  EXPECT_TRUE(interpreter.status_text.is_empty());
  EXPECT_EQ(interpreter.render_mode3d, 4);
  EXPECT_EQ(interpreter.dynamic_render_mode3d, -1);
  EXPECT_EQ(interpreter.focal_length3d, 700);
  EXPECT_EQ(interpreter.light_z3d, -5e8f);
  EXPECT_EQ(interpreter.specular_amount3d, 0.15f);
  EXPECT_EQ(interpreter.specular_shine3d, 0.8f);
  EXPECT_TRUE(interpreter.double_sided3d);
  EXPECT_EQ(interpreter.pending_line_breaks, 0U);
  for (unsigned int k = 0; k < 10; ++k) {
    EXPECT_TRUE(interpreter.instant_windows[k].is_closed);
    EXPECT_TRUE(interpreter.instant_windows[k].is_empty());
  }
  // The standard library is in the tables.
  const unsigned int slot = frov::hashcode("negate", false);
  int position = 0;
  EXPECT_TRUE(frov::find_in_sorted_names("negate", interpreter.command_names[slot],
                                         interpreter.command_names[slot]._count, position));
}

TEST(Construction, PredefinedVariables) {
  frov interpreter;
  const auto value = [&](const char *name) -> std::string {
    const unsigned int slot = frov::hashcode(name, true);
    const int k = interpreter.variable_position(name, slot, nullptr);
    return k < 0 ? "(none)" : interpreter.variable_values[slot][(unsigned int)k]._data;
  };
  EXPECT_EQ(value("_version"), "241");
  EXPECT_EQ(value("_vt100"), "1");
  EXPECT_EQ(value("_pid"), std::to_string(getpid()));
  EXPECT_GE(std::stoi(value("_cpus")), 1);
  EXPECT_EQ(value("_path_rc"), frov::path_rc());
  EXPECT_EQ(value("_path_user"), frov::path_user());
  EXPECT_EQ(interpreter.variable_names[126]._count, 6U);
}

TEST(Construction, NoDisplayMeansNoDisplayAvailable) {
  frov interpreter;
  EXPECT_FALSE(frov::is_display_available);
}

TEST(Construction, RunsOnWorkerThreadsLeaveTheNumericLocaleAlone) {
  // Past the first instance of the process, which sets it once.
  { frov first; }
  // Another name for the same rules, as a host that set its own locale would leave it.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "C.UTF-8"), nullptr);
  const std::string host = std::setlocale(LC_NUMERIC, nullptr);
  std::string status;
  std::thread([&] {
    frov interpreter;
    interpreter.run("v - u {1.5+1}");
    status = interpreter.status_text._data;
  }).join();
  EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), host);
  EXPECT_EQ(status, "2.5");
  std::setlocale(LC_NUMERIC, "C");
}

TEST(ExceptionMode, SavedByTheFirstInstanceRestoredByTheLast) {
  lumo_test::exception_mode_guard guard(3);
  {
    frov alone;
    EXPECT_EQ(exception_mode(), 0U);
    EXPECT_EQ(alone.saved_exception_mode, 3U);
  }
  EXPECT_EQ(exception_mode(), 3U);
  // Lives that overlap: the first one to go leaves the mode at 0 while the other still runs.
  frov *const first = new frov;
  frov *const second = new frov;
  EXPECT_EQ(exception_mode(), 0U);
  delete first;
  EXPECT_EQ(exception_mode(), 0U);
  delete second;
  EXPECT_EQ(exception_mode(), 3U);
}

TEST(AbortRegistry, OneFlagPerThread) {
  frov interpreter;
  bool flag = false, other_flag = false;
  EXPECT_EQ(frov::abort_ptr(&flag), &flag);
  EXPECT_EQ(frov::abort_ptr(nullptr), &flag);
  std::thread([&] {
    EXPECT_EQ(frov::abort_ptr(nullptr), &frov_core::no_abort_flag);
    EXPECT_EQ(frov::abort_ptr(&other_flag), &other_flag);
    EXPECT_EQ(frov::abort_ptr(nullptr), &other_flag);
    // The library's long operations ask through the hook.
    EXPECT_EQ(lumo_library::lumo::abort_flag(), &other_flag);
    frov::abort_ptr(&frov_core::no_abort_flag);
  }).join();
  EXPECT_EQ(frov::abort_ptr(nullptr), &flag);
  EXPECT_EQ(lumo_library::lumo::abort_flag(), &flag);
  // The registration replaces, and another thread's entry is left alone.
  bool replacement = false;
  frov::abort_ptr(&replacement);
  EXPECT_EQ(frov::abort_ptr(nullptr), &replacement);
  frov::abort_ptr(&frov_core::no_abort_flag);
}

TEST(AbortRegistry, DestructionRemovesTheFlagsOfTheInstance) {
  {
    frov interpreter;
    frov::abort_ptr(interpreter.abort_flag);
    EXPECT_EQ(frov::abort_ptr(nullptr), &interpreter.own_abort);
  }
  EXPECT_EQ(frov::abort_ptr(nullptr), &frov_core::no_abort_flag);
  // A registration of the instance's own flag made by another thread goes with it too, while
  // this thread's registration of another flag stays.
  bool flag = false;
  frov *const interpreter = new frov;
  const bool *const own = &interpreter->own_abort;
  std::thread([&] { frov::abort_ptr(&interpreter->own_abort); }).join();
  frov::abort_ptr(&flag);
  delete interpreter;
  {
    lumo_library::lumo::mutex_guard lock(21);
    for (const Lumo<void *> &entry : frov_core::list_p_is_abort) EXPECT_NE((const bool *)entry[1], own);
  }
  EXPECT_EQ(frov::abort_ptr(nullptr), &flag);
  frov::abort_ptr(&frov_core::no_abort_flag);
}

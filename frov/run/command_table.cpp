// The built-in command table, the names of the built-in commands derived from it, and the lookup.
#include "frov/run/command_table.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "frov/run/handlers.h"

namespace frov_run {

namespace {

// The target stays null and the expansion is a filler, since both matter to shortcut rows only.
// Without a third argument the item may carry a selection. Several names can share one handler, as
// "sin" and "cos" do with run_math_function; a handler receives nothing but the frame, so a shared
// one has to tell the names apart from there.
constexpr command_row handled(const char *name, command_handler handler, match how = match::by_name) {
  return {name, row_kind::handler, handler, nullptr, expansion::always, how};
}
// The target is plain text, not a link to a row, so it has to be spelled exactly like the name of
// another row: "m*" gives "mmul". The order check further down reads the name alone and says
// nothing about the target. The handler is null, so code that reaches a row must look at its kind
// before calling through it.
constexpr command_row shortcut(const char *name, const char *target, expansion when) {
  return {name, row_kind::shortcut, nullptr, target, when, match::by_name};
}
// Handler and target are both null: the kind alone tells a user of the table what to do with such
// a name, for example "axes" or "h".
constexpr command_row command_form_only(const char *name) {
  return {name, row_kind::command_form_only, nullptr, nullptr, expansion::always, match::by_name};
}
// Each digit needs a row of its own because find_command compares whole names: "w3" is found since
// a row is called "w3", while "w10" gives null.
constexpr command_row window_alias(const char *name) {
  return {name, row_kind::window_alias, nullptr, nullptr, expansion::always, match::by_name};
}
// Unlike the other rows without a handler, this one takes a match mode, because how has a meaning
// for it too. The handler is null, so the kind must be tested first.
constexpr command_row not_built(const char *name, match how = match::by_name) {
  return {name, row_kind::not_built, nullptr, nullptr, expansion::always, how};
}

}  // namespace

// Adding a built-in command: its row here, at its place in the order below (checked when this
// unit compiles), naming its handler `bool run_<name>(frame &f)`, declared in
// frov/run/handlers.h and defined in its family's unit (frov/run/commands/<family>.cpp, or
// frov/run/flow/ for control flow). Nothing else lists the names.
constexpr command_row command_table[] = {
    shortcut("!=", "neq", expansion::always),
    shortcut("%", "mod", expansion::always),
    shortcut("&", "and", expansion::always),
    shortcut("*", "mul", expansion::always),
    shortcut("*3d", "mul3d", expansion::always),
    shortcut("+", "add", expansion::always),
    shortcut("+3d", "add3d", expansion::always),
    shortcut("-", "sub", expansion::always),
    shortcut("-3d", "sub3d", expansion::always),
    shortcut("/", "div", expansion::always),
    shortcut("/3d", "div3d", expansion::always),
    shortcut("<", "lt", expansion::always),
    shortcut("<<", "bsl", expansion::always),
    shortcut("<=", "le", expansion::always),
    shortcut("=", "set", expansion::always),
    shortcut("==", "eq", expansion::always),
    shortcut(">", "gt", expansion::always),
    shortcut(">=", "ge", expansion::always),
    shortcut(">>", "bsr", expansion::always),
    shortcut("a", "append", expansion::always),
    handled("abs", run_math_function),
    handled("acos", run_math_function),
    handled("acosh", run_math_function),
    handled("add", run_operator),
    handled("add3d", run_add3d),
    handled("and", run_operator),
    handled("append", run_append),
    handled("asin", run_math_function),
    handled("asinh", run_math_function),
    handled("atan", run_math_function),
    handled("atan2", run_atan2),
    handled("atanh", run_math_function),
    handled("autocrop", run_autocrop),
    command_form_only("axes"),
    shortcut("b", "blur", expansion::always),
    handled("bilateral", run_bilateral),
    handled("blur", run_blur),
    handled("boxfilter", run_boxfilter),
    handled("break", run_break, match::whole_item),
    handled("bsl", run_operator),
    handled("bsr", run_operator),
    shortcut("c", "cut", expansion::always),
    handled("camera", run_camera, match::whole_item),
    handled("channels", run_extraction),
    handled("check", run_check, match::whole_item),
    handled("check3d", run_check3d),
    handled("col3d", run_color3d),
    handled("color3d", run_color3d),
    handled("columns", run_extraction),
    handled("command", run_command, match::whole_item),
    handled("continue", run_continue, match::whole_item),
    handled("convolve", run_convolve),
    handled("correlate", run_correlate),
    handled("cos", run_math_function),
    handled("cosh", run_math_function),
    handled("crop", run_crop),
    handled("cumulate", run_cumulate),
    handled("cursor", run_cursor),
    handled("cut", run_cut),
    shortcut("d", "display", expansion::without_plus),
    shortcut("d3d", "display3d", expansion::without_plus),
    shortcut("db3d", "double3d", expansion::whole_item),
    handled("debug", run_debug, match::whole_item),
    handled("denoise", run_denoise),
    handled("deriche", run_deriche),
    handled("dijkstra", run_dijkstra),
    handled("dilate", run_dilate),
    handled("discard", run_discard),
    handled("displacement", run_displacement),
    handled("display", run_display),
    handled("display3d", run_display3d),
    handled("distance", run_distance),
    handled("div", run_operator),
    handled("div3d", run_div3d),
    command_form_only("divide"),
    handled("do", run_do, match::whole_item),
    handled("done", run_done, match::whole_item),
    handled("double3d", run_double3d, match::whole_item),
    shortcut("e", "echo", expansion::without_plus),
    handled("echo", run_echo),
    handled("eigen", run_eigen),
    command_form_only("eikonal"),
    handled("elevation3d", run_elevation3d),
    handled("elif", run_elif, match::whole_item),
    handled("ellipse", run_ellipse),
    handled("else", run_else, match::whole_item),
    handled("endian", run_endian),
    handled("endif", run_endif, match::whole_item),
    handled("endl", run_endlocal, match::whole_item),
    handled("endlocal", run_endlocal, match::whole_item),
    handled("eq", run_operator),
    handled("equalize", run_equalize),
    handled("erode", run_erode),
    handled("error", run_error),
    handled("exec", run_exec, match::whole_item),
    handled("exp", run_math_function),
    shortcut("f", "fill", expansion::always),
    shortcut("f3d", "focale3d", expansion::whole_item),
    handled("fft", run_fft),
    handled("fi", run_endif, match::whole_item),
    handled("files", run_files, match::whole_item),
    handled("fill", run_fill),
    handled("flood", run_flood),
    handled("focale3d", run_focale3d, match::whole_item),
    handled("for", run_for, match::whole_item),
    shortcut("g", "gradient", expansion::always),
    handled("ge", run_operator),
    handled("gradient", run_gradient),
    handled("graph", run_graph),
    handled("gt", run_operator),
    handled("guided", run_guided),
    command_form_only("h"),
    handled("hessian", run_hessian),
    handled("histogram", run_histogram),
    shortcut("i", "input", expansion::without_plus),
    handled("if", run_if, match::whole_item),
    handled("ifft", run_fft),
    handled("image", run_image),
    handled("index", run_index),
    handled("inpaint", run_inpaint),
    handled("input", run_input),
    handled("invert", run_invert),
    handled("isoline3d", run_isoline3d),
    handled("isosurface3d", run_isosurface3d),
    shortcut("j", "image", expansion::always),
    shortcut("j3d", "object3d", expansion::always),
    shortcut("k", "keep", expansion::always),
    handled("keep", run_keep),
    shortcut("l", "local", expansion::always),
    shortcut("l3d", "light3d", expansion::whole_item),
    handled("label", run_label),
    handled("le", run_operator),
    handled("light3d", run_light3d, match::whole_item),
    handled("line", run_line),
    handled("local", run_local),
    handled("log", run_math_function),
    handled("log10", run_math_function),
    handled("log2", run_math_function),
    handled("lt", run_operator),
    shortcut("m", "command", expansion::whole_item),
    shortcut("m*", "mmul", expansion::always),
    shortcut("m/", "mdiv", expansion::always),
    shortcut("m3d", "mode3d", expansion::whole_item),
    handled("mandelbrot", run_mandelbrot),
    handled("map", run_map),
    handled("max", run_operator),
    shortcut("md3d", "moded3d", expansion::whole_item),
    handled("mdiv", run_operator),
    handled("median", run_median),
    handled("min", run_operator),
    handled("mirror", run_mirror),
    handled("mmul", run_operator),
    handled("mod", run_operator),
    handled("mode3d", run_mode3d, match::whole_item),
    handled("moded3d", run_moded3d, match::whole_item),
    handled("move", run_move),
    handled("mse", run_mse),
    handled("mul", run_operator),
    handled("mul3d", run_mul3d),
    handled("mutex", run_mutex, match::whole_item),
    shortcut("mv", "move", expansion::always),
    shortcut("n", "normalize", expansion::always),
    handled("name", run_name),
    handled("neq", run_operator),
    shortcut("nm", "name", expansion::without_plus),
    handled("noarg", run_noarg, match::whole_item),
    handled("noise", run_noise),
    handled("normalize", run_normalize),
    shortcut("o", "output", expansion::without_plus),
    shortcut("o3d", "opacity3d", expansion::always),
    handled("object3d", run_object3d),
    handled("onfail", run_onfail, match::whole_item),
    handled("opacity3d", run_opacity3d),
    handled("or", run_operator),
    handled("output", run_output),
    shortcut("p", "print", expansion::without_plus),
    handled("parallel", run_parallel, match::whole_item),
    handled("pass", run_pass),
    handled("patchmatch", run_patchmatch),
    handled("permute", run_permute),
    handled("plasma", run_plasma),
    handled("plot", run_plot),
    handled("point", run_point),
    handled("polygon", run_polygon),
    handled("pow", run_operator),
    handled("print", run_print),
    handled("progress", run_progress, match::whole_item),
    shortcut("q", "quit", expansion::whole_item),
    handled("quit", run_quit, match::whole_item),
    shortcut("r", "resize", expansion::always),
    shortcut("r3d", "rotate3d", expansion::always),
    handled("rand", run_rand),
    handled("remove", run_remove),
    handled("repeat", run_repeat, match::whole_item),
    handled("resize", run_resize),
    handled("return", run_return, match::whole_item),
    handled("reverse", run_reverse),
    handled("reverse3d", run_reverse3d),
    shortcut("rm", "remove", expansion::always),
    handled("rol", run_operator),
    handled("ror", run_operator),
    handled("rotate", run_rotate),
    handled("rotate3d", run_rotate3d),
    handled("round", run_round),
    handled("rows", run_extraction),
    shortcut("rv", "reverse", expansion::always),
    shortcut("rv3d", "reverse3d", expansion::always),
    shortcut("s", "split", expansion::always),
    shortcut("s3d", "split3d", expansion::always),
    handled("screen", run_screen, match::whole_item),
    handled("select", run_select),
    handled("serialize", run_serialize),
    handled("set", run_set),
    shortcut("sh", "shared", expansion::without_plus),
    handled("shared", run_shared),
    handled("sharpen", run_sharpen),
    handled("shift", run_shift),
    handled("sign", run_math_function),
    handled("sin", run_math_function),
    handled("sinc", run_math_function),
    handled("sinh", run_math_function),
    handled("skip", run_skip, match::whole_item),
    shortcut("sl3d", "specl3d", expansion::whole_item),
    handled("slices", run_extraction),
    handled("smooth", run_smooth),
    handled("solve", run_solve),
    handled("sort", run_sort),
    handled("specl3d", run_specl3d, match::whole_item),
    handled("specs3d", run_specs3d, match::whole_item),
    handled("sphere3d", run_sphere3d, match::whole_item),
    handled("split", run_split),
    handled("split3d", run_split3d),
    handled("sqr", run_math_function),
    handled("sqrt", run_math_function),
    handled("srand", run_srand, match::whole_item),
    shortcut("ss3d", "specs3d", expansion::whole_item),
    handled("status", run_status, match::whole_item),
    handled("streamline3d", run_streamline3d),
    handled("structuretensors", run_structuretensors),
    handled("sub", run_operator),
    handled("sub3d", run_sub3d),
    handled("svd", run_svd),
    shortcut("t", "text", expansion::always),
    handled("tan", run_math_function),
    handled("tanh", run_math_function),
    handled("text", run_text),
    handled("threshold", run_threshold),
    handled("trisolve", run_trisolve),
    shortcut("u", "status", expansion::whole_item),
    handled("uncommand", run_uncommand, match::whole_item),
    handled("unroll", run_unroll),
    handled("unserialize", run_unserialize),
    shortcut("v", "verbose", expansion::whole_item),
    handled("vanvliet", run_vanvliet),
    handled("verbose", run_verbose, match::whole_item),
    shortcut("w", "window", expansion::without_plus),
    window_alias("w0"),
    window_alias("w1"),
    window_alias("w2"),
    window_alias("w3"),
    window_alias("w4"),
    window_alias("w5"),
    window_alias("w6"),
    window_alias("w7"),
    window_alias("w8"),
    window_alias("w9"),
    handled("wait", run_wait),
    handled("warn", run_warn),
    handled("warp", run_warp),
    handled("watershed", run_watershed),
    handled("while", run_while, match::whole_item),
    handled("window", run_window),
    shortcut("x", "exec", expansion::whole_item),
    handled("xor", run_operator),
    shortcut("y", "unroll", expansion::always),
    shortcut("z", "crop", expansion::always),
    shortcut("^", "pow", expansion::always),
    shortcut("|", "or", expansion::always),
};

namespace {

// Taken from the array itself, so a new row is counted without any other edit. This works only
// here, where the initializer gives the array its size; the header declares it without a bound,
// and users elsewhere go through frov::builtin_commands_count.
constexpr std::size_t row_count = sizeof(command_table) / sizeof(*command_table);

template<std::size_t... I>
constexpr std::array<const char *, row_count> names_of_rows(std::index_sequence<I...>) {
  // The outer braces are for std::array, the inner ones for the plain array it wraps.
  return {{command_table[I].name...}};
}
// Being constexpr, the array is ready before any dynamic initialization runs, and it lives as long
// as the program, so a pointer into it can be handed out.
constexpr std::array<const char *, row_count> row_names = names_of_rows(std::make_index_sequence<row_count>());

// The lookup's order: a binary search inside each first-character group.
constexpr int compare_names(const char *a, const char *b) {
  while (*a && *a == *b) ++a, ++b;
  // The difference is taken on unsigned bytes, as strcmp compares them, because find_command
  // searches with strcmp. A name that is a prefix of another sorts first: "a" against "abs" stops
  // at the zero and gives 0 - 98 = -98. Equal names give 0. strcmp itself can not be relied on in
  // a constant expression, hence the hand-written loop.
  return (int)(unsigned char)*a - (int)(unsigned char)*b;
}
// The rank of a name's first character among the groups. It orders the groups only; inside a group
// compare_names decides.
constexpr int group_of(const char *name) {
  const int c = (unsigned char)*name;
  // Adding 256 moves '^' from 94 to 350 and '|' from 124 to 380, past 'z' at 122. By plain
  // character codes '^' would have to stand before the letters.
  return c == '^' || c == '|' ? 256 + c : c;
}
// Comparing neighbours is enough: group ranks never decrease, so rows with the same first
// character are contiguous, and inside such a run each name is strictly greater than the one
// before it.
constexpr bool is_in_lookup_order() {
  for (std::size_t k = 1; k < row_count; ++k) {
    // Starting at k = 1 gives every row examined here a predecessor; row 0 only ever appears as
    // before.
    const char *const before = command_table[k - 1].name, *const name = command_table[k].name;
    // An empty name has no first character to be grouped by. A first byte of 128 or more is
    // refused because find_command returns null for it without searching, so such a row could not
    // be reached.
    if (!*name || (unsigned char)*name >= 128 || group_of(before) > group_of(name)) return false;
    // The comparison is >= and not >, so a name listed twice, which compares as 0, fails as well.
    // Names with different first characters can not be equal and need no test.
    if (*before == *name && compare_names(before, name) >= 0) return false;
  }
  // The loop never tests the name of row 0 for emptiness, so that is done here, after making sure
  // that there is a row 0.
  return row_count > 0 && *command_table[0].name;
}
// A misplaced row stops the build instead of becoming a name the binary search misses at run time.
// With "acos" placed before "abs", for instance, the second characters differ by 'c' - 'b' = 1,
// the check returns false and compilation fails.
static_assert(is_in_lookup_order(), "built-in command rows: grouped by first character in ASCII order, '^' and "
                                    "'|' last, in strcmp order inside a group, each name once");

}  // namespace

}  // namespace frov_run

// Both this count and the name pointer below have constant initializers, so code running in the
// static initialization of another unit can already use them.
const unsigned int frov::builtin_commands_count = (unsigned int)frov_run::row_count;
// Points at the array's own storage. Position k here and row k of command_table belong together,
// so an index obtained from one is valid in the other.
const char *const *const frov::builtin_commands_names = frov_run::row_names.data();

namespace frov_run {

// Needs a non-null, zero-terminated name and matches it exactly, case included; prefixes and
// suffixes of an item have to be gone by now. The pointer returned goes into the static table, so
// the caller never frees it.
const command_row *find_command(const char *name) {
  // The conversion keeps bytes above 127 from turning into negative values where char is signed;
  // the test below and the index lookup both need the unsigned value.
  const unsigned char c = (unsigned char)*name;
  // This has to come before c is used as an index. No row starts with such a byte, so null is also
  // the right answer.
  if (c >= 128) return nullptr;
  // The two values are used as the positions of the first and the last row of the group, both
  // inclusive. They apply to command_table because the rows and the published names share one
  // order.
  const int first = frov::builtin_commands_inds(c, 0), last = frov::builtin_commands_inds(c, 1);
  // A negative first position means that no name starts with this character.
  if (first < 0) return nullptr;
  // Traced for "add", whose group covers rows 19 ("a") to 33 ("axes"): mid 26 is "append", too
  // late, so hi becomes 25; mid 22 is "acosh", too early, so lo becomes 23; mid 24 is "add3d", too
  // late, so hi becomes 23; mid 23 is "add".
  int lo = first, hi = last;
  while (lo <= hi) {
    // The sum can not overflow, since both bounds are positions in a table of a few hundred rows.
    const int mid = (lo + hi) / 2;
    // The row's name is the first operand, so a negative result means the row sorts before the
    // wanted name and the search goes on to the right.
    const int cmp = std::strcmp(command_table[mid].name, name);
    if (!cmp) return command_table + mid;
    // Leaving mid out of the remaining range on both sides makes the range shrink at each step, so
    // the loop ends.
    if (cmp < 0) lo = mid + 1;
    else hi = mid - 1;
  }
  // Reached when the range is empty: the group exists but does not hold the name. Callers must
  // expect null, as for a name that is not built in.
  return nullptr;
}

}  // namespace frov_run

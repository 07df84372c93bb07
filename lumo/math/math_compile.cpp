// The compiler: entry of compile, nesting levels, number literals, reserved names, sequences,
// the order in which the kinds of construct are tried, and the operator ladder.
#include "lumo/lumo.h"

#include <cstdio>
#include <limits>

#include "lumo/math/math_compile.h"

namespace lumo_library {

using math::mparser;

namespace {
// Puts back what a compile call changes: the label, its start and the character at se.
struct compile_guard {
  mparser &mp;
  const char *const label;
  char *const start;
  char *const se;
  const char saved;
  // The character at se is copied here, so the guard must be built before compile writes its
  // terminating zero there. Its destructor also runs when an exception leaves compile.
  compile_guard(mparser &p, char *e) : mp(p), label(p.operation_label), start(p.operation_start), se(e), saved(*e) {}
  ~compile_guard() {
    *se = saved;
    mp.operation_label = label;
    mp.operation_start = start;
  }
};

// Codes of the reserved multi-character names (indices of reserved_overrides).
const char *const reserved_names[] = {"wh", "whd", "whds", "pi", "im", "iM", "ia", "iv", "is", "ip", "ic",
                                      "xm", "ym", "zm", "cm", "xM", "yM", "zM", "cM", "i0", "i1", "i2",
                                      "i3", "i4", "i5", "i6", "i7", "i8", "i9", "interpolation", "boundary"};
}  // namespace

// The table is indexed by code - reserved_im, so its order must follow the names from "im" to
// "cM". For "ia" the difference is 2, which selects stat_mean. The -1 in the middle stands for
// "ic", the median, which compile_median handles.
int mparser::statistic_of(const int code) {
  static const int stats[] = {stat_min,   stat_max,   stat_mean,  stat_variance, stat_sum,   stat_product,
                              -1,         stat_x_min, stat_y_min, stat_z_min,    stat_c_min, stat_x_max,
                              stat_y_max, stat_z_max, stat_c_max};
  return code >= (int)reserved_im && code <= (int)reserved_cM ? stats[code - reserved_im] : -1;
}

// The position of the name in the table is the code itself, so the table and the reserved_
// enumerators must keep the same order. The assertion compares the count and would not notice two
// swapped names.
int mparser::reserved_code(const char *const name) {
  static_assert(sizeof(reserved_names) / sizeof(*reserved_names) == reserved_boundary + 1,
                "one name per reserved code");
  for (unsigned int k = 0; k < sizeof(reserved_names) / sizeof(*reserved_names); ++k)
    if (!std::strcmp(name, reserved_names[k])) return (int)k;
  return -1;
}

//------------------------------------------------------------------
// Nesting levels.
//------------------------------------------------------------------
Lumo<unsigned int> mparser::get_level(Lumo<char> &expr) const {
  // The width counts the terminating zero, which gets no level. An empty text gives n = 0 and an
  // empty result.
  const unsigned int n = expr._width ? expr._width - 1 : 0;
  Lumo<unsigned int> res(n, 1, 1, 1);
  const char *const s = expr._data;
  int level = 0;
  // Text inside '...' is raised by one level, so that an operator or separator in a string is not
  // taken for one outside it: 'a;b' gets 0 1 1 1 0. Inside ['...'] the opening bracket has already
  // raised the level.
  unsigned int mode = 0;  // 0 outside quotes, 1 inside '...', 2 inside ['...']
  bool is_escaped = false;
  for (unsigned int i = 0; i < n; ++i) {
    const char c = s[i];
    const bool was_escaped = is_escaped;
    if (is_escaped) {
      res._data[i] = (unsigned int)(level + (mode == 1 ? 1 : 0));
      is_escaped = false;
    } else if (c == '\'') {
      // After [' a quote closes the text just when ']' follows, so quotes may stand inside ['...']
      // without a backslash. Reading s[i + 1] at the last character meets the terminating zero.
      if (!mode) mode = i && s[i - 1] == '[' ? 2 : 1;
      else if (mode == 1) mode = 0;
      else if (s[i + 1] == ']') mode = 0;
      res._data[i] = (unsigned int)level;
    } else if (mode) {
      res._data[i] = (unsigned int)(level + (mode == 1 ? 1 : 0));
    } else if (c == '(' || c == '[') {
      // An opening bracket takes the outer level and then raises it, while a closing one lowers it
      // first, so both ends of a pair carry the level of the text around them: a(b)c gets 0 0 1 0
      // 0.
      res._data[i] = (unsigned int)level++;
    } else if (c == ')' || c == ']') {
      res._data[i] = (unsigned int)--level;
    } else {
      res._data[i] = (unsigned int)level;
    }
    // A backslash that was itself escaped starts no new escape, so in \\' the quote still counts
    // as a quote.
    if (c == '\\' && !was_escaped) is_escaped = true;
    // A closing bracket too many cannot be made good by later opening ones, so the scan stops
    // while the level is negative and the test below reports it.
    if (level < 0 && i + 1 < n) break;
  }
  if (mode || level) {
    lumo::strellipsize(expr._data, 64, true);
    const excerpt whole = {"", expr._data, ""};
    if (mode) fail_compile(whole, "Unterminated string literal,");
    fail_compile(whole, "Unbalanced parentheses/brackets,");
  }
  return res;
}

//------------------------------------------------------------------
// Entry.
//------------------------------------------------------------------
unsigned int mparser::compile(char *ss, char *se, const unsigned int depth, unsigned int *const p_ref,
                              const bool is_single) {
  // Operands are compiled with depth + 1, so this bounds the recursion on deeply nested text. The
  // items of a sequence keep the depth they are given.
  if (depth > 256) {
    const excerpt ex = excerpt_at(ss, se);
    fail_compile(ex, "Call stack overflow (infinite recursion?),");
  }
  // Trimming: blanks, ';' and pairs of parentheses around a text without any other ')'.
  for (;;) {
    while (ss < se && (math::is_blank(*ss) || *ss == ';')) ++ss;
    while (se > ss && (math::is_blank(se[-1]) || se[-1] == ';')) --se;
    bool is_dropped = false;
    while (se - ss >= 2 && *ss == '(' && se[-1] == ')') {
      // The first ')' must be the last character, otherwise the outer parentheses might not belong
      // together: (a+b) is stripped, but (a)+(b) is left alone. Nested pairs such as ((a)) also
      // stay, for compile_parentheses.
      const char *const q = (const char *)std::memchr(ss, ')', (std::size_t)(se - ss));
      if (q != se - 1) break;
      ++ss;
      --se;
      is_dropped = true;
    }
    // Dropped parentheses may uncover more blanks or ';', so trimming starts again until a pass
    // drops none.
    if (!is_dropped || ss >= se) break;
  }
  // The guard is not built yet and the label is still the caller's, so the message names the
  // construct that lacks an operand. For [1,,2] the empty middle item is reported under "Vector
  // initializer" as a missing item.
  if (ss >= se || !*ss) {
    const excerpt ex = excerpt_at(operation_start, nullptr);
    fail_compile(ex, "%s%s Missing %s,", operation_label, label_colon(), *operation_label == 'F' ? "argument" : "item");
  }

  // This has to come before the zero is written at se. In a+b the left operand is compiled with
  // the '+' overwritten, and the guard puts the '+' back before the right operand is read.
  compile_guard guard(*this, se);
  // The reference is cleared first, so a caller may pass uninitialized words and still read
  // ref_none when the text turns out to be a plain value.
  if (p_ref) {
    p_ref[ref_kind] = ref_none;
    for (unsigned int k = 1; k < ref_words; ++k) p_ref[k] = no_slot;
  }
  state st;
  st.ss = ss;
  st.se = se;
  st.depth = depth;
  st.p_ref = p_ref;
  st.is_single = is_single;
  st.saved_char = *se;
  *se = 0;
  // The first character has the level of the whole text, even when it is a bracket. Constructs are
  // split just at characters of this level, and clevel1 is the level of the items directly inside
  // a bracket.
  st.clevel = level_at(ss);
  st.clevel1 = st.clevel + 1;
  const unsigned int n = st.length();

  // Infinities and NaN.
  {
    const char *p = ss;
    if (*p == '+' || *p == '-') ++p;
    if (se - p == 3) {
      if (!lumo::strcasecmp(p, "inf"))
        return constant(*ss == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity());
      // The sign of a NaN is ignored: nan, +nan and -nan share one slot.
      if (!lumo::strcasecmp(p, "nan")) return slot_nan;
    }
  }
  // Number literals, and a number followed by '%' as a hundredth.
  {
    const char *p = ss;
    if (*p == '+' || *p == '-') ++p;
    const char f = *p;
    if ((f >= '0' && f <= '9') || f == '.' || f == 'i' || f == 'I' || f == 'n' || f == 'N') {
      double value = 0;
      char sep = 0, end = 0;
      // The count of conversions shows whether the number is the whole text. "12" gives 1, and
      // "12%" gives 2 with '%' as separator, hence 0.12. "12%5" gives 3 and is left to the modulo
      // operator, and "2x" gives 2 with another separator and is left too. The zero at se keeps
      // sscanf from reading on.
      const int k = std::sscanf(ss, "%lf%c%c", &value, &sep, &end);
      if (k == 1) return constant(value);
      if (k == 2 && sep == '%') return constant(value / 100);
    }
  }

  const unsigned int r_reserved = compile_reserved(st);
  if (r_reserved != ~0U) return r_reserved;

  // Sequences come before assignments, and assignments before operators, because the construct
  // that binds weakest must be split first. In a=1;b=2 the ';' has to separate the two assignments
  // before either '=' is looked at.
  if (n >= 3) {
    const unsigned int r = compile_sequence(st);
    if (r != ~0U) return r;
  }
  if (n >= 3) {
    const unsigned int r = compile_assignment(st);
    if (r != ~0U) return r;
  }
  if (n >= 4) {
    unsigned int r = compile_complex_compound(st);
    if (r != ~0U) return r;
    r = compile_compound(st);
    if (r != ~0U) return r;
  }
  {
    const unsigned int r = compile_operators(st);
    if (r != ~0U) return r;
  }
  // A text such as ++a reaches this point because compile_prefix declines it and is_binary_sign
  // does not take a doubled sign at either end for an operator.
  if (n >= 3) {
    const unsigned int r = compile_incdec(st);
    if (r != ~0U) return r;
  }
  const char last = se[-1];
  if (last == ']' && *ss != '[') {
    const unsigned int r = compile_brackets(st);
    if (r != ~0U) return r;
  }
  if (last == ')') {
    const unsigned int r = compile_parentheses(st);
    if (r != ~0U) return r;
  }
  if (last == '\'') {
    const unsigned int r = compile_string(st);
    if (r != ~0U) return r;
  }
  // A bracket at both ends is the last meaning left for such a text, so this result is returned
  // without testing for ~0U.
  if (last == ']' && *ss == '[') return compile_vector_initializer(st);
  {
    const unsigned int r = compile_list_form(st);
    if (r != ~0U) return r;
  }
  return compile_name(st);
}

//------------------------------------------------------------------
// Reserved names.
//------------------------------------------------------------------
// The statistics and the median of the input image are computed once, at compile time.
unsigned int mparser::compile_statistic(const unsigned int k) {
  // An empty table means that the statistics have not been computed yet. With an empty input image
  // they stay zero, and the filled table still keeps this block from running again.
  if (image_stats.is_empty()) {
    Lumo<double> stats(1, stat_count, 1, 1, 0.0);
    if (!input_image.is_empty()) {
      const Lumo<double> computed = input_image.get_stats(1);
      const std::uint64_t m = std::min<std::uint64_t>(computed.size(), stat_count);
      for (std::uint64_t i = 0; i < m; ++i) stats._data[i] = computed._data[i];
    }
    stats.move_to(image_stats);
  }
  if (stats_slots.is_empty()) stats_slots.assign(stat_count, 1, 1, 1, no_slot);
  // The constant is created at the first use of a statistic, and later uses of the same name share
  // its slot.
  if (stats_slots._data[k] == no_slot) stats_slots._data[k] = constant(image_stats._data[k]);
  return stats_slots._data[k];
}

unsigned int mparser::compile_median() {
  // ~0U marks a median not computed yet. Without input data the result is slot 0, the constant
  // zero.
  if (median_slot == ~0U) median_slot = input_image._data ? constant(math::median(input_image)) : 0U;
  return median_slot;
}

// Returns ~0U unless the whole text is one reserved name. Slots stored in reserved_overrides take
// precedence over the built-in meaning, so both branches look there first.
unsigned int mparser::compile_reserved(state &st) {
  char *const ss = st.ss;
  const unsigned int n = st.length();
  // The names that stand for a value have two to four characters. "interpolation" and "boundary"
  // share the code table but lie past reserved_i9, so they are not resolved here.
  if (n >= 2 && n <= 4) {
    const int code = reserved_code(ss);
    if (code >= 0 && code <= (int)reserved_i9) {
      if (reserved_overrides._data[code] != no_slot) return reserved_overrides._data[code];
      switch (code) {
        case reserved_wh: return slot_wh;
        case reserved_whd: return slot_whd;
        case reserved_whds: return slot_whds;
        case reserved_pi: return slot_pi;
        case reserved_ic: return compile_median();
        default:
          // What remains here is the codes from "im" to "cM" without "ic", for which statistic_of
          // does not give -1, and then i0 to i9. For the latter the distance from reserved_i0 is
          // the channel: i3 reads channel 3 at the current position.
          if (code <= (int)reserved_cM) return compile_statistic((unsigned int)statistic_of(code));
          needs_input_copy = true;
          return scalar6(mp_ixyzc, slot_x, slot_y, slot_z, (unsigned int)(code - reserved_i0), slot_zero, slot_zero);
      }
    }
  }
  if (n != 1) return ~0U;
  const unsigned char ch = (unsigned char)*ss;
  static const char reserved_chars[] = "xyzcwhdsrlteiRGBAIug";
  // strchr would also match a zero character, but compile has already refused a text that starts
  // with one.
  if (!std::strchr(reserved_chars, ch)) return ~0U;
  // Single letters index the override table by character code. The letters listed above start at
  // 65, beyond the 31 codes of the longer names, so the two ranges in the one table do not
  // overlap.
  if (ch < 128 && reserved_overrides._data[ch] != ~0U) return reserved_overrides._data[ch];
  switch (ch) {
    case 'x': return slot_x;
    case 'y': return slot_y;
    case 'z': return slot_z;
    case 'c': return slot_c;
    case 'w': return slot_w;
    case 'h': return slot_h;
    case 'd': return slot_d;
    case 's': return slot_s;
    case 'r': return slot_r;
    case 'l': return slot_l;
    case 't': return slot_t;
    case 'e': return slot_e;
    case 'i': return scalar0(mp_i);
    case 'R': case 'G': case 'B': case 'A':
      needs_input_copy = true;
      return scalar6(mp_ixyzc, slot_x, slot_y, slot_z, ch == 'R' ? 0 : ch == 'G' ? 1 : ch == 'B' ? 2 : 3, 0, 0);
    case 'I': {
      operation_label = "Variable 'I'";
      operation_start = ss;
      check_vector0(input_image._spectrum, st.ss, st.se, st.saved_char);
      needs_input_copy = true;
      const unsigned int p = vector(input_image._spectrum);
      code_append({LUMO_MP_W(mp_Joff), p, 0, 0, input_image._spectrum});
      return p;
    }
    case 'u': return scalar2(mp_u, 0, 1);
    case 'g': return scalar0(mp_g);
  }
  return ~0U;
}

//------------------------------------------------------------------
// Sequences.
//------------------------------------------------------------------
unsigned int mparser::compile_sequence(state &st) {
  char *const ss = st.ss, *const se = st.se;
  char *s_item = ss;
  bool is_found = false;
  unsigned int value = ~0U;
  for (char *p = ss + 1; p < se - 1; ++p) {
    if (*p != ';' || level_at(p) != st.clevel) continue;
    is_found = true;
    // An item that made end_code grow was an end() block, and its slot is not taken as the value:
    // in a=1;end(b) the result stays that of a=1.
    const unsigned int n_end = end_code._count;
    const unsigned int r = compile(s_item, p, st.depth, nullptr, st.is_single);
    if (end_code._count == n_end) value = r;
    s_item = p + 1;
    while (s_item < se && (math::is_blank(*s_item) || *s_item == ';')) ++s_item;
    // The loop's own step then lands on the first character of the next item. Runs of separators
    // as in a;;b are skipped, so they do not count as missing items.
    p = s_item - 1;
  }
  if (!is_found) return ~0U;
  const unsigned int n_end = end_code._count;
  // Just the last item receives p_ref, since the sequence can stand for a place to write to only
  // through the item that gives it its value.
  const unsigned int r = compile(s_item, se, st.depth, st.p_ref, st.is_single);
  if (end_code._count == n_end) value = r;
  // A sequence made only of end() blocks has no value of its own.
  return value == ~0U ? (unsigned int)slot_nan : value;
}

//------------------------------------------------------------------
// Operators.
//------------------------------------------------------------------
namespace {
// The values index both op_labels and the table ops in compile_binary, so the three lists must be
// changed together.
enum op_code {
  op_or, op_and, op_bor, op_band, op_neq, op_eq, op_lte, op_gte, op_lt, op_gt, op_lsh, op_rsh, op_add, op_sub,
  op_cmul, op_cdiv, op_mul, op_div, op_mod, op_cpow, op_pow
};
const char *const op_labels[] = {
  "Operator '||'", "Operator '&&'", "Operator '|'", "Operator '&'", "Operator '!='", "Operator '=='",
  "Operator '<='", "Operator '>='", "Operator '<'", "Operator '>'", "Operator '<<'", "Operator '>>'",
  "Operator '+'", "Operator '-'", "Operator '**'", "Operator '//'", "Operator '*'", "Operator '/'",
  "Operator '%'", "Operator '^^'", "Operator '^'"};
}  // namespace

// Looks for the operator that binds weakest, because the place where the text is split becomes the
// root of the expression. Binary operators are searched from the right, which groups equal ones to
// the left: a-b-c splits at the second '-', and 2^3^2 is (2^3)^2 = 64. Moving a line here changes
// the precedence.
unsigned int mparser::compile_operators(state &st) {
  char *const ss = st.ss, *const se = st.se;
  const unsigned int clevel = st.clevel;
  const long n = se - ss;
  auto at_level = [&](const char *p) { return level_at(p) == clevel; };

  // Conditional, scanned from the left.
  if (n >= 3)
    for (char *p = ss + 1; p < se - 1; ++p)
      if (*p == '?' && at_level(p)) return compile_conditional(st, p);

  // Two-character operators, scanned from the right: the first character at ss+1 .. se-3.
  auto find2 = [&](const char a, const char b) -> char * {
    for (char *p = se - 3; p > ss; --p)
      if (p[0] == a && p[1] == b && at_level(p)) return p;
    return nullptr;
  };
  auto find1 = [&](const char a) -> char * {
    for (char *p = se - 2; p > ss; --p)
      if (*p == a && at_level(p)) return p;
    return nullptr;
  };
  char *p;
  if (n >= 4 && (p = find2('|', '|'))) return compile_logical(st, p, true);
  if (n >= 4 && (p = find2('&', '&'))) return compile_logical(st, p, false);
  // The single character is looked for after the double one, otherwise a||b would be split in the
  // middle of its operator. The same holds for '&', '*', '/' and '^'.
  if (n >= 3 && (p = find1('|'))) return compile_binary(st, p, 1, op_bor);
  if (n >= 3 && (p = find1('&'))) return compile_binary(st, p, 1, op_band);
  if (n >= 4 && (p = find2('!', '='))) return compile_binary(st, p, 2, op_neq);
  if (n >= 4 && (p = find2('=', '='))) return compile_binary(st, p, 2, op_eq);
  if (n >= 4 && (p = find2('<', '='))) return compile_binary(st, p, 2, op_lte);
  if (n >= 4 && (p = find2('>', '='))) return compile_binary(st, p, 2, op_gte);
  // The neighbours are checked because shifts bind tighter and are tried later: in a<<b neither
  // '<' may be taken as a comparison. "<=" has been dealt with above.
  if (n >= 3)
    for (p = se - 2; p > ss; --p)
      if (*p == '<' && p[1] != '<' && p[-1] != '<' && at_level(p)) return compile_binary(st, p, 1, op_lt);
  if (n >= 3)
    for (p = se - 2; p > ss; --p)
      if (*p == '>' && p[1] != '>' && p[-1] != '>' && at_level(p)) return compile_binary(st, p, 1, op_gt);
  if (n >= 4 && (p = find2('<', '<'))) return compile_binary(st, p, 2, op_lsh);
  if (n >= 4 && (p = find2('>', '>'))) return compile_binary(st, p, 2, op_rsh);
  // Binary plus and minus: not a sign after an operator, not the sign of an exponent.
  auto is_binary_sign = [&](char *q) {
    // This is the first sign of a postfix ++ or -- at the end of the text, which belongs to
    // compile_incdec.
    if (q[1] == *q && q + 2 == se) return false;
    const char c = prev_at(q - 1);
    // A sign after another operator belongs to the right operand, as in a*-b. The test of c is
    // needed because strchr also finds the terminating zero.
    if (std::strchr("!#%&*+-/^~|", c) && c) return false;
    // In 1e-3*x the 'e' follows a digit, so the '-' is part of the number and the text is split at
    // '*' later. In e-3 the 'e' is the first character, hence the variable, and the '-' is a
    // subtraction.
    if (c == 'e' && q - 1 > ss) {
      const char c2 = prev_at(q - 2);
      if ((c2 >= '0' && c2 <= '9') || c2 == '.') return false;
    }
    return at_level(q);
  };
  if (n >= 3)
    for (p = se - 2; p > ss; --p)
      if (*p == '+' && is_binary_sign(p)) return compile_binary(st, p, 1, op_add);
  if (n >= 3)
    for (p = se - 2; p > ss; --p)
      if (*p == '-' && is_binary_sign(p)) return compile_binary(st, p, 1, op_sub);
  if (n >= 4 && (p = find2('*', '*'))) return compile_complex_operator(st, p, op_cmul);
  if (n >= 4 && (p = find2('/', '/'))) return compile_complex_operator(st, p, op_cdiv);
  if (n >= 3 && (p = find1('*'))) return compile_binary(st, p, 1, op_mul);
  if (n >= 3 && (p = find1('/'))) return compile_binary(st, p, 1, op_div);
  // '%' is tried after '*' and '/', so 7*5%3 is grouped as 7*(5%3). Before '^' it is left alone as
  // a percent suffix: 50%^2 splits at '^' and gives 0.5^2 = 0.25.
  if (n >= 3)
    for (p = se - 2; p > ss; --p)
      if (*p == '%' && p[1] != '^' && at_level(p)) return compile_binary(st, p, 1, op_mod);
  // Prefixes come after '*' and before '^', so -a*b is (-a)*b while -2^2 is -(2^2) = -4. When
  // compile_prefix declines ++a, the powers below are still tried.
  if (n >= 2 && (*ss == '+' || *ss == '-' || *ss == '!' || *ss == '~')) {
    const unsigned int r = compile_prefix(st);
    if (r != ~0U) return r;
  }
  if (n >= 4 && (p = find2('^', '^'))) return compile_complex_operator(st, p, op_cpow);
  if (n >= 3 && (p = find1('^'))) return compile_binary(st, p, 1, op_pow);
  // Percent suffix.
  if (n >= 2 && se[-1] == '%') {
    // Literals such as 12% were handled in compile, so this serves suffixes on names and larger
    // expressions. A constant is folded, and anything else is divided by 100 at run time.
    const unsigned int arg = compile(ss, se - 1, st.depth + 1, nullptr, st.is_single);
    if (is_const(arg)) return constant(slots._data[arg] * 0.01);
    const unsigned int hundred = constant(100);
    return is_scalar(arg) ? scalar2(mp_div, arg, hundred) : vector2_vs(mp_div, arg, hundred);
  }
  return ~0U;
}

// Compiles both sides, left first, and then looks for the cheapest form: an operand returned as it
// is, a folded constant, a specialized operation or the general one. Slots 0 to 4 hold the
// constants of the same value, which is why slot numbers are compared with 0, 1, 2, 3 and 4 below.
unsigned int mparser::compile_binary(state &st, char *const s, const unsigned int op_len, const int op) {
  operation_label = op_labels[op];
  operation_start = st.ss;
  const unsigned int depth1 = st.depth + 1;
  const unsigned int a = compile(st.ss, s, depth1, nullptr, st.is_single);
  const unsigned int b = compile(s + op_len, st.se, depth1, nullptr, st.is_single);
  const bool is_sa = is_scalar(a), is_sb = is_scalar(b), is_ca = is_const(a), is_cb = is_const(b);
  // Read after both operands have been compiled, since the second one may add slots. The values
  // mean something only when is_ca or is_cb holds.
  const double va = slots._data[a], vb = slots._data[b];

  static const mp_func ops[] = {nullptr, nullptr, mp_bitwise_or, mp_bitwise_and, mp_neq, mp_eq, mp_lte, mp_gte,
                                mp_lt, mp_gt, mp_bitwise_left_shift, mp_bitwise_right_shift, mp_add, mp_sub,
                                nullptr, nullptr, mp_mul, mp_div, mp_modulo, nullptr, mp_pow};
  const mp_func f = ops[op];

  if (op == op_neq || op == op_eq) {
    if (a == b) return op == op_eq ? 1 : 0;
    if (is_sa && is_sb) {
      // The inner test is true for unequal values, and comparing it with the operator turns it
      // round for '==': 3==4 gives true == false, hence slot 0, and 3!=4 gives slot 1.
      if (is_ca && is_cb) return (va != vb) == (op == op_neq) ? 1 : 0;
      return scalar2(f, a, b);
    }
    // Vectors of different sizes are never equal, so the answer is known now and no code is
    // needed.
    if (!is_sa && !is_sb && size(a) != size(b)) return op == op_eq ? 0 : 1;
    // The sizes are literal words, no slots that the result could take the place of.
    const unsigned int r = scalar();
    code_append({LUMO_MP_W(op == op_eq ? mp_vector_eq : mp_vector_neq), r, a, size(a), b, size(b), slot_minus_one,
                 slot_one});
    return r;
  }

  // Matrix times vector.
  if (op == op_mul && !is_sa && !is_sb) {
    const unsigned int nb = size(b);
    // A left side with the square of the right side's size is taken as a square matrix: 9 values
    // times 3 values give 3. The product is formed in 64 bits so that a large nb cannot wrap round
    // to a false match. Other pairs of vectors are multiplied element by element.
    if ((std::uint64_t)nb * nb == size(a)) {
      const unsigned int r = vector(nb);
      code_append({LUMO_MP_W(mp_matrix_mul), r, a, b, nb, nb, 1});
      return r;
    }
  }
  // '==' and '!=' have returned before this check, because they accept vectors of different sizes.
  check_type(b, 2, accept_any, is_sa ? 0 : size(a), st.ss, st.se, st.saved_char);

  auto combine = [&]() -> unsigned int {
    if (!is_sa) return is_sb ? vector2_vs(f, a, b) : vector2_vv(f, a, b);
    return vector2_sv(f, a, b);
  };
  // Fuses a just-emitted multiplication into the operator's record.
  auto fuse = [&](const mp_func fused_left, const mp_func fused_right) -> unsigned int {
    if (!active_code._count) return ~0U;
    const record &last = active_code._images[active_code._count - 1];
    const unsigned long *const w = last._data;
    typedef math::words::mp_mul M;
    // Fusion needs the multiplication to be the very last record and its result to be a temporary
    // that is one of the two operands. In a*b+c with c a variable this holds, and one record then
    // computes the whole in the slot of the product.
    if ((mp_func)w[M::op] != mp_mul) return ~0U;
    const unsigned int S = (unsigned int)w[M::r];
    if (kind(S) != kind_temporary || (S != a && S != b)) return ~0U;
    // The words are read before code_remove_last, since w points into the record that it removes.
    // Which side held the product selects the operation: a*b-c takes the left form, c-a*b the
    // right one.
    const unsigned int fa = (unsigned int)w[M::a], fb = (unsigned int)w[M::b], o = S == a ? b : a;
    const mp_func fused = S == a ? fused_left : fused_right;
    code_remove_last();
    code_append({LUMO_MP_W(fused), S, fa, fb, o});
    return S;
  };

  switch (op) {
    case op_bor:
      if (is_sa && is_sb) {
        if (is_ca && is_cb) return constant(fold(f, {a, b}));
        if (b == 0) return a;
        if (a == 0) return b;
        return scalar2(f, a, b);
      }
      if (is_sa && a == 0) return b;
      if (is_sb && b == 0) return a;
      return combine();
    case op_band:
      if (is_sa && is_sb) {
        if (is_ca && is_cb) return constant(fold(f, {a, b}));
        // The shortcut is confined to scalars: with a vector operand the result must remain a
        // vector, which slot 0 is not.
        if (a == 0 || b == 0) return 0;
        return scalar2(f, a, b);
      }
      return combine();
    case op_lte: case op_gte: case op_lt: case op_gt:
      if (is_sa && is_sb) {
        if (is_ca && is_cb) return constant(fold(f, {a, b}));
        if (a == b) return op == op_lte || op == op_gte ? 1 : 0;
        return scalar2(f, a, b);
      }
      return combine();
    case op_lsh: case op_rsh:
      if (is_sa && is_sb) {
        if (is_ca && is_cb) return constant(fold(f, {a, b}));
        if (a == 0) return 0;
        if (b == 0) return a;
        return scalar2(f, a, b);
      }
      if (!is_sa && is_sb && b == 0) return a;
      return combine();
    case op_add: {
      if (b == 0) return a;
      if (a == 0) return b;
      if (!is_sa || !is_sb) return combine();
      if (is_ca && is_cb) return constant(va + vb);
      // Fusing is tried before the increment, so a*b+1 becomes one fused record and not a product
      // followed by an increment.
      const unsigned int r = fuse(mp_linear_add, mp_linear_add);
      if (r != ~0U) return r;
      if (b == 1) return scalar1(mp_increment, a);
      if (a == 1) return scalar1(mp_increment, b);
      return scalar2(f, a, b);
    }
    case op_sub: {
      if (b == 0) return a;
      if (!is_sa) return combine();
      if (!is_sb) return a == 0 ? vector1_v(mp_minus, b) : vector2_sv(f, a, b);
      if (is_ca && is_cb) return constant(va - vb);
      if (a == 0) return scalar1(mp_minus, b);
      const unsigned int r = fuse(mp_linear_sub_left, mp_linear_sub_right);
      if (r != ~0U) return r;
      if (b == 1) return scalar1(mp_decrement, a);
      return scalar2(f, a, b);
    }
    case op_mul: {
      if (b == 1) return a;
      if (a == 1) return b;
      // The vector case leaves before the test for zero below, so 0 times a vector still gives a
      // vector of that size.
      if (!is_sa || !is_sb) return combine();
      if (is_ca && is_cb) return constant(va * vb);
      const unsigned int r = fuse(mp_mul2, mp_mul2);
      if (r != ~0U) return r;
      if (a == 0 || b == 0) return 0;
      return scalar2(f, a, b);
    }
    case op_div:
      if (b == 1) return a;
      if (!is_sa || !is_sb) return combine();
      // Constants are divided before the test for a zero numerator, so 0/0 folds to the
      // floating-point quotient, NaN.
      if (is_ca && is_cb) return constant(va / vb);
      if (a == 0) return 0;
      return scalar2(f, a, b);
    case op_mod:
      if (!is_sa || !is_sb) return combine();
      if (is_ca && is_cb) return constant(fold(f, {a, b}));
      return scalar2(f, a, b);
    case op_pow:
      if (b == 1) return a;
      if (!is_sa || !is_sb) return combine();
      if (is_ca && is_cb) return constant(fold(f, {a, b}));
      if (b == 2) return scalar1(mp_sqr, a);
      if (b == 0) return 1;
      if (b == 3) return scalar1(mp_pow3, a);
      if (b == 4) return scalar1(mp_pow4, a);
      // 0.5 and 0.25 have no fixed slot number, unlike the exponents above, so they are recognized
      // by value. Vectors have already gone to the element-wise power.
      if (is_cb && vb == 0.5) return scalar1(mp_sqrt, a);
      if (is_cb && vb == 0.25) return scalar1(mp_pow0_25, a);
      return scalar2(f, a, b);
  }
  return ~0U;
}

// The code of the right side must be able to stay unexecuted, so the operator's record is placed
// in front of it and carries its length.
unsigned int mparser::compile_logical(state &st, char *const s, const bool is_or) {
  operation_label = is_or ? "Operator '||'" : "Operator '&&'";
  operation_start = st.ss;
  const unsigned int depth1 = st.depth + 1;
  const unsigned int a = compile(st.ss, s, depth1, nullptr, st.is_single);
  check_type(a, 1, accept_scalar, 0, st.ss, st.se, st.saved_char);
  // Slots 1 to 16 are known to be nonzero. With such a left side of '||', or slot 0 on the left of
  // '&&', the right side is not even compiled, so errors in it go unreported.
  const bool is_nonzero_reserved = a >= 1 && a <= 16;
  if (is_or && is_nonzero_reserved) return 1;
  if (!is_or && a == 0) return 0;
  const unsigned int p = active_code._count;
  const unsigned int b = compile(s + 2, st.se, depth1, nullptr, st.is_single);
  check_type(b, 2, accept_scalar, 0, st.ss, st.se, st.saved_char);
  if (is_const(a) && is_const(b)) {
    const bool va = slots._data[a] != 0, vb = slots._data[b] != 0;
    return (is_or ? va || vb : va && vb) ? 1 : 0;
  }
  if (is_or && a == 0) return b;
  if (!is_or && is_nonzero_reserved) return b;
  const unsigned int r = scalar();
  // The length is taken before the insertion, so it does not count the new record itself. If the
  // right side put one record at position 5, the operator goes to 5 with length 1 and that record
  // moves to 6.
  record rec = make_record({LUMO_MP_W(is_or ? mp_logical_or : mp_logical_and), r, a, b, active_code._count - p});
  code_insert(rec, p);
  return r;
}

unsigned int mparser::compile_conditional(state &st, char *const s) {
  operation_label = "Operator '?:'";
  operation_start = st.ss;
  char *const se = st.se;
  char *s_else = nullptr;
  for (char *p = s + 1; p < se; ++p)
    if (*p == ':' && level_at(p) == st.clevel) {
      s_else = p;
      break;
    }
  const unsigned int depth1 = st.depth + 1;
  const unsigned int cond = compile(st.ss, s, depth1, nullptr, st.is_single);
  check_type(cond, 1, accept_scalar, 0, st.ss, st.se, st.saved_char);
  char *const e_then = s_else ? s_else : se;
  // With a constant condition just the chosen branch is compiled. A false condition without ':'
  // gives slot 0.
  if (is_const(cond)) {
    if (slots._data[cond]) return compile(s + 1, e_then, depth1, nullptr, st.is_single);
    return s_else ? compile(s_else + 1, se, depth1, nullptr, st.is_single) : 0U;
  }
  const unsigned int p2 = active_code._count;
  const unsigned int a = compile(s + 1, e_then, depth1, nullptr, st.is_single);
  const unsigned int p3 = active_code._count;
  unsigned int b;
  if (s_else) b = compile(s_else + 1, se, depth1, nullptr, st.is_single);
  else b = is_vector(a) ? vector(size(a), 0) : 0U;
  const unsigned int k = size(a);
  check_type(b, 3, k ? accept_vector : accept_scalar, k, st.ss, st.se, st.saved_char);
  // The branches leave their values in different slots, so the result needs a slot of its own.
  const unsigned int r = k ? vector(k) : scalar();
  // The record goes between the condition's code and both branches and holds their lengths. With
  // p2 = 4, p3 = 6 and 9 records in all, the lengths are 2 and 3, and the branches end up at 5 to
  // 6 and 7 to 9. The last word is 0 for scalars.
  record rec = make_record({LUMO_MP_W(mp_if), r, cond, a, b, p3 - p2, active_code._count - p3, k});
  code_insert(rec, p2);
  return r;
}

// A complex number is a vector of two values, and a scalar stands for a real number. Products with
// a real factor and division by a real number act on both parts alike, so they use the ordinary
// element-wise operations.
unsigned int mparser::compile_complex_operator(state &st, char *const s, const int op) {
  operation_label = op_labels[op];
  operation_start = st.ss;
  const unsigned int depth1 = st.depth + 1;
  const unsigned int a = compile(st.ss, s, depth1, nullptr, st.is_single);
  const unsigned int b = compile(s + 2, st.se, depth1, nullptr, st.is_single);
  check_type(a, 1, accept_any, 2, st.ss, st.se, st.saved_char);
  check_type(b, 2, accept_any, 2, st.ss, st.se, st.saved_char);
  const bool is_sa = is_scalar(a), is_sb = is_scalar(b);
  if (b == 1) return a;
  if (op == op_cmul) {
    if (a == 1) return b;
    if (is_sa && is_sb) {
      if (is_const(a) && is_const(b)) return constant(slots._data[a] * slots._data[b]);
      if (a == 0 || b == 0) return 0;
      return scalar2(mp_mul, a, b);
    }
    if (is_sa) return vector2_sv(mp_mul, a, b);
    if (is_sb) return vector2_vs(mp_mul, a, b);
    const unsigned int r = vector(2);
    code_append({LUMO_MP_W(mp_complex_mul), r, a, b});
    return r;
  }
  if (op == op_cdiv) {
    if (is_sa && is_sb) {
      if (is_const(a) && is_const(b)) return constant(slots._data[a] / slots._data[b]);
      if (a == 0) return 0;
      return scalar2(mp_div, a, b);
    }
    if (!is_sa && is_sb) return vector2_vs(mp_div, a, b);
    const unsigned int r = vector(2);
    code_append({LUMO_MP_W(is_sa ? mp_complex_div_sv : mp_complex_div_vv), r, a, b});
    return r;
  }
  // Unless the exponent is slot 1, a power gives two values even for two scalars, since a negative
  // base with a fractional exponent has a complex result.
  const unsigned int r = vector(2);
  const mp_func f = is_sa ? (is_sb ? mp_complex_pow_ss : mp_complex_pow_sv)
                          : (is_sb ? mp_complex_pow_vs : mp_complex_pow_vv);
  code_append({LUMO_MP_W(f), r, a, b});
  return r;
}

unsigned int mparser::compile_prefix(state &st) {
  char *const ss = st.ss, *const se = st.se;
  const unsigned int n = st.length(), depth1 = st.depth + 1;
  const char c0 = *ss;
  if (c0 == '+' || c0 == '-') {
    // ++a and --a are declined here and reach compile_incdec later. A digit after the two signs
    // makes them two separate signs: --3 compiles -3 and negates it, giving 3.
    if (ss[1] == c0 && (n == 2 || !(ss[2] >= '0' && ss[2] <= '9'))) return ~0U;
    if (c0 == '+') return compile(ss + 1, se, depth1, nullptr, st.is_single);
    operation_label = "Operator '-'";
    operation_start = ss;
    const unsigned int a = compile(ss + 1, se, depth1, nullptr, st.is_single);
    if (is_const(a)) return constant(-slots._data[a]);
    return is_scalar(a) ? scalar1(mp_minus, a) : vector1_v(mp_minus, a);
  }
  operation_start = ss;
  if (c0 == '!') {
    operation_label = "Operator '!'";
    const bool is_double = ss[1] == '!';
    if (is_double && n < 3) return ~0U;
    const unsigned int a = compile(ss + (is_double ? 2 : 1), se, depth1, nullptr, st.is_single);
    const mp_func f = is_double ? mp_bool : mp_logical_not;
    // For !!5 the test gives true == true, hence slot 1, and for !5 it gives true == false, hence
    // slot 0.
    if (is_const(a)) return (slots._data[a] != 0) == is_double ? 1U : 0U;
    return is_scalar(a) ? scalar1(f, a) : vector1_v(f, a);
  }
  operation_label = "Operator '~'";
  const unsigned int a = compile(ss + 1, se, depth1, nullptr, st.is_single);
  if (is_const(a)) return constant(fold(mp_bitwise_not, {a}));
  return is_scalar(a) ? scalar1(mp_bitwise_not, a) : vector1_v(mp_bitwise_not, a);
}

//------------------------------------------------------------------
// Increment and decrement.
//------------------------------------------------------------------
unsigned int mparser::compile_incdec(state &st) {
  char *const ss = st.ss, *const se = st.se;
  bool is_prefix;
  char sign;
  if ((*ss == '+' || *ss == '-') && ss[1] == *ss) {
    is_prefix = true;
    sign = *ss;
  } else if ((se[-1] == '+' || se[-1] == '-') && se[-2] == se[-1]) {
    is_prefix = false;
    sign = se[-1];
  } else {
    return ~0U;
  }
  const bool is_inc = sign == '+';
  operation_label = is_inc ? "Operator '++'" : "Operator '--'";
  operation_start = ss;
  const mp_func op = is_inc ? mp_self_increment : mp_self_decrement;
  char *const s0 = is_prefix ? ss + 2 : ss, *const s1 = is_prefix ? se : se - 2;
  unsigned int ref[ref_words];
  unsigned int arg = compile(s0, s1, st.depth + 1, ref, st.is_single);
  // For a referenced place the slot is changed first and then written back. A constant, a variable
  // or a vector is therefore copied, so that the change does not reach a slot that others read.
  if (ref[ref_kind] && (is_const(arg) || kind(arg) == kind_variable || is_vector(arg)))
    arg = is_scalar(arg) ? scalar1(mp_copy, arg) : vector_copy(arg);
  // The postfix form must copy the old value before the code below changes arg. The prefix form
  // returns arg itself, which holds the new value at the end.
  const unsigned int result = is_prefix ? arg : is_scalar(arg) ? scalar1(mp_copy, arg) : vector_copy(arg);
  // Passing the reference on lets the result of a prefix form serve as a place to write to in its
  // turn.
  if (ref[ref_kind] && is_prefix && st.p_ref) std::memcpy(st.p_ref, ref, sizeof(ref));

  if (ref[ref_kind] == ref_vector_element) {
    code_append({LUMO_MP_W(op), arg});
    code_append({LUMO_MP_W(mp_vector_set_off), arg, ref[ref_head], size(ref[ref_head]), ref[ref_index], arg});
  } else if (ref[ref_kind] >= ref_offset) {
    // The code now writes to an image, so parallel evaluation is turned off unless the text is
    // compiled as single.
    if (!st.is_single) may_run_parallel = false;
    if (ref[ref_kind] <= ref_xyzc) code_append({LUMO_MP_W(op), arg});
    else self_vector_s(arg, is_inc ? mp_self_add : mp_self_sub, slot_one);
    emit_image_write(ref, arg, ref[ref_kind] >= ref_offset_all);
  } else if (kind(arg) == kind_variable) {
    code_append({LUMO_MP_W(op), arg});
  } else if (is_vector(arg)) {
    self_vector_s(arg, is_inc ? mp_self_add : mp_self_sub, 1);
  } else {
    // What is left is a constant or a temporary, as in 3++, which has no place to write to. The
    // copy takes one character more than the operand, and that one is overwritten by the zero.
    Lumo<char> text(s0, (unsigned int)(s1 - s0 + 1), 1, 1, 1);
    text._data[s1 - s0] = 0;
    lumo::strpare(text._data, false, true);
    lumo::strellipsize(text._data, 64, true);
    const bool is_c = is_const(arg);
    const excerpt ex = excerpt_of(st.ss, st.se, st.saved_char);
    fail_compile(ex, "%s: Invalid %slvalue '%s',", operation_label, is_c ? "const " : "", text._data);
  }
  return result;
}

//------------------------------------------------------------------
// Vector initializers and string literals.
//------------------------------------------------------------------
namespace {
// Unescapes [s, e) into a new text; returns its length up to the first zero.
unsigned int unescaped(const char *s, const char *e, Lumo<char> &text) {
  text.assign((unsigned int)(e - s + 1), 1, 1, 1);
  std::memcpy(text._data, s, (std::size_t)(e - s));
  text._data[e - s] = 0;
  lumo::strunescape(text._data);
  return (unsigned int)std::strlen(text._data);
}
}  // namespace

// The record of a string literal: its bytes packed eight to a word after the count.
static unsigned int emit_string(mparser &mp, const Lumo<char> &text, const unsigned int n) {
  const unsigned int p = mp.vector(n);
  // The byte count is rounded up to whole words after three header words: 5 bytes need 1 word and
  // 9 bytes need 2. The record starts out zeroed, so the unused bytes of the last word are
  // defined. Both callers have ruled out n = 0.
  mparser::record rec(1, 3 + (n + 7) / 8, 1, 1, 0UL);
  rec._data[0] = LUMO_MP_W(mparser::mp_string_init);
  rec._data[1] = p;
  rec._data[2] = n;
  std::memcpy(rec._data + 3, text._data, n);
  mp.code_append(rec);
  return p;
}

unsigned int mparser::compile_string(state &st) {
  char *const ss = st.ss, *const se = st.se;
  const unsigned int n = st.length();
  // compile has checked that the text ends with a quote, so the beginning decides: '...' is a
  // string and _'...' is a single character.
  const bool is_string = *ss == '\'' && n >= 2, is_char = !is_string && n >= 3 && ss[0] == '_' && ss[1] == '\'';
  if (!is_string && !is_char) return ~0U;
  operation_label = is_string ? "String initializer" : "Char initializer";
  operation_start = ss;
  Lumo<char> text;
  const unsigned int len = unescaped(ss + (is_string ? 1 : 2), se - 1, text);
  // An empty literal becomes slot 0, the scalar zero, and not a vector without elements.
  if (!len) return 0;
  if (is_string) return emit_string(*this, text, len);
  // The cast makes bytes above 127 negative on every platform: byte 233 gives -23.
  if (len == 1) return constant((double)(signed char)text._data[0]);
  // The literal's own source text is quoted.
  Lumo<char> source(ss, n + 1, 1, 1, 1);
  source._data[n] = 0;
  lumo::strellipsize(source._data, 64, true);
  const excerpt ex = excerpt_of(st.ss, st.se, st.saved_char);
  fail_compile(ex, "%s: Literal %s contains more than one character,", operation_label, source._data);
}

unsigned int mparser::compile_vector_initializer(state &st) {
  char *const ss = st.ss, *const se = st.se;
  operation_label = "Vector initializer";
  operation_start = ss;
  // A single quoted text: the string between the first and the last quote.
  {
    char *s = ss + 1, *e = se - 2;
    while (s <= e && math::is_blank(*s)) ++s;
    while (e >= s && math::is_blank(*e)) --e;
    // The outermost quotes decide, so ['a','b'] is one string with the inner quotes in it, which
    // agrees with the way get_level treats ['...']. Requiring s < e keeps a lone quote from
    // serving as both ends.
    if (se - ss >= 4 && s < e && *s == '\'' && *e == '\'') {
      Lumo<char> text;
      const unsigned int len = unescaped(s + 1, e, text);
      if (!len) return 0;
      return emit_string(*this, text, len);
    }
  }
  LumoList<unsigned long> args;
  // Counted in 64 bits, so that adding the size of another vector cannot wrap before the limit is
  // tested.
  std::uint64_t count = 0;
  Lumo<unsigned int> values(16, 1, 1, 1);
  unsigned int nvalues = 0;
  auto push = [&](const unsigned int slot) {
    if (nvalues == values._width) {
      // The capacity doubles when it is used up, 16, 32, 64 and so on, and the old entries are
      // copied before the swap.
      Lumo<unsigned int> larger(2 * values._width, 1, 1, 1);
      std::memcpy(larger._data, values._data, sizeof(unsigned int) * nvalues);
      larger.swap(values);
    }
    values._data[nvalues++] = slot;
  };
  if (ss[1] != ']') {
    char *s = ss + 1;
    while (s < se) {
      char *ns = s;
      while (ns < se - 1 && !(*ns == ',' && level_at(ns) == st.clevel1)) ++ns;
      const unsigned int arg = compile(s, ns, st.depth + 1, nullptr, st.is_single);
      if (is_vector(arg)) {
        // The elements of a vector lie in the slots after its own, so nested vectors are
        // flattened: [1,[2,3],4] gives four values.
        for (unsigned int k = 1, m = size(arg); k <= m; ++k) push(arg + k);
        count += size(arg);
      } else {
        push(arg);
        ++count;
      }
      if (count >= 0x7FFFFFFFU) break;
      s = ns + 1;
    }
  }
  // Too large a count is passed on as ~0U, and [] as 0, before any vector is created.
  check_vector0(count >= 0x7FFFFFFFU ? ~0U : (unsigned int)count, ss, se, st.saved_char);
  const unsigned int p = vector(nvalues);
  record rec(1, 4 + nvalues, 1, 1);
  rec._data[0] = LUMO_MP_W(mp_vector_init);
  rec._data[1] = p;
  // The record's length varies, so it is stored in the record, header included: three values give
  // 7 words. The words after the header are slot numbers and not the values themselves, so the
  // elements may be computed at run time.
  rec._data[2] = 4 + nvalues;
  rec._data[3] = nvalues;
  for (unsigned int k = 0; k < nvalues; ++k) rec._data[4 + k] = values._data[k];
  code_append(rec);
  return p;
}

}  // namespace lumo_library

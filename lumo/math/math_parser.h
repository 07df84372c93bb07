// Internal to lumo/math: the math expression parser Lumo<float>::_lumo_math_parser, compiled
// code over a slot memory. (Library users include lumo/lumo.h, which declares only the fills and
// evaluations of math_expression.h; the engine's units, its tests and benchmarks include this.)
//
// An expression is compiled once, at construction, into flat lists of opcode records; each
// record is a column of words: the opcode function, the result slot, then operand slots or
// literal counts. Evaluating runs the records of a list in order, storing each opcode's
// return value into the record's result slot. Every value lives in `slots`; a vector is a head
// slot followed by its values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "lumo/lumo.h"

namespace lumo_library {

template<>
struct Lumo<float>::_lumo_math_parser {
  typedef double (*mp_func)(_lumo_math_parser &);
  typedef Lumo<unsigned long> record;

  // Slot kinds: 1 constant, 0 temporary, -1 variable, -2 protected, n >= 2 head of n-1 values.
  enum : int { kind_constant = 1, kind_temporary = 0, kind_variable = -1, kind_protected = -2 };
  // Reserved slots.
  enum : unsigned int {
    slot_t = 17, slot_w = 18, slot_h = 19, slot_d = 20, slot_s = 21, slot_r = 22, slot_wh = 23, slot_whd = 24,
    slot_whds = 25, slot_l = 26, slot_e = 27, slot_pi = 28, slot_nan = 29, slot_x = 30, slot_y = 31, slot_z = 32,
    slot_c = 33, reserved_slots = 34
  };
  // Reserved constant slots that code refers to by value.
  enum : unsigned int { slot_zero = 0, slot_one = 1, slot_minus_one = 11, slot_half = 16 };
  // A slot word that names no slot: an absent operand, or the output image instead of a list index.
  static constexpr unsigned int no_slot = ~0U;

  // What check_type accepts.
  enum : unsigned int { accept_scalar = 1, accept_vector = 2, accept_any = 3 };
  // What check_constant accepts of a constant scalar.
  enum : unsigned int { any_constant = 0, integer_constant = 1, positive_constant = 2, strictly_positive_constant = 3 };
  // Reference information: what compile fills on request about the storage behind a readable
  // place, in ref_words words. Word ref_kind says which storage; the others, by kind: the vector
  // head and the index slot of an element read, or the list index (no_slot: the image), the
  // relative flag, then the offset or x, y, z, c slots of an image value.
  enum : unsigned int {
    ref_none = 0, ref_vector_element = 1, ref_offset = 2, ref_xyzc = 3, ref_offset_all = 4, ref_xyz_all = 5
  };
  enum : unsigned int {
    ref_kind = 0, ref_head = 1, ref_index = 2, ref_list = 1, ref_relative = 2, ref_where = 3, ref_x = 3, ref_y = 4,
    ref_z = 5, ref_c = 6, ref_words = 7
  };
  // The statistics vector of an image (get_stats): its 14 values in order.
  enum : unsigned int {
    stat_min, stat_max, stat_mean, stat_variance, stat_x_min, stat_y_min, stat_z_min, stat_c_min, stat_x_max,
    stat_y_max, stat_z_max, stat_c_max, stat_sum, stat_product, stat_count
  };
  // A break() or continue() on its way out of the blocks of a loop.
  enum : unsigned int { no_break = 0, breaking = 1, continuing = 2 };
  // Names whose meaning an assignment may override (indices of reserved_overrides; one-character
  // names use their character code).
  enum : unsigned int {
    reserved_wh, reserved_whd, reserved_whds, reserved_pi, reserved_im, reserved_iM, reserved_ia, reserved_iv,
    reserved_is, reserved_ip, reserved_ic, reserved_xm, reserved_ym, reserved_zm, reserved_cm, reserved_xM,
    reserved_yM, reserved_zM, reserved_cM, reserved_i0, reserved_i9 = reserved_i0 + 9, reserved_interpolation,
    reserved_boundary
  };

  //------------------------------------------------------------------
  // Fields, in the order of their life: compile-only ones are emptied once compiled.
  //------------------------------------------------------------------
  Lumo<double> slots;
  Lumo<int> slot_kinds;
  LumoList<unsigned long> main_code;
  LumoList<unsigned long> &active_code;
  LumoList<unsigned long> begin_code, end_code;
  Lumo<unsigned long> current_record;
  const record *run_end, *run_pos;
  const record *const break_pos;
  Lumo<char> expr_text, prev_nonblank;
  const Lumo<float> &input_image;
  const LumoList<float> &input_list;
  Lumo<float> &output_image;
  LumoList<float> &output_list;
  Lumo<double> own_image_stats;
  Lumo<double> &image_stats;
  Lumo<double> constant_values;
  LumoList<double> own_list_stats;
  LumoList<double> &list_stats;
  LumoList<double> own_list_medians;
  LumoList<double> &list_medians;
  Lumo<unsigned int> stats_slots, constant_slots, levels, variable_slots, reserved_overrides;
  LumoList<char> variable_names, macro_names, macro_bodies;
  const char *substituted_macro;
  unsigned int next_slot, median_slot, trace_indent, result_size, break_state, constant_count;
  bool may_run_parallel, filling_image, needs_input_copy;
  double *result_ptr;
  const char *calling_name, *operation_label;
  char *operation_start;
  // Characters produced by macro expansions so far (compile time): bounded, so that macros that
  // call themselves several times fail in reasonable time instead of expanding exponentially.
  std::uint64_t macro_text_size;
  static constexpr std::uint64_t max_macro_text_size = 1ULL << 24;
  // The slot memory is copied for every thread of a parallel evaluation: it stays below 512 MiB.
  static constexpr std::uint64_t max_slots = 1ULL << 26;

  //------------------------------------------------------------------
  // Life of a parser.
  //------------------------------------------------------------------
  _lumo_math_parser(const char *expression, const char *funcname, const Lumo<float> &img_input,
                    Lumo<float> *img_output = nullptr, const LumoList<float> *list_inputs = nullptr,
                    LumoList<float> *list_outputs = nullptr, bool is_fill = false);
  _lumo_math_parser();
  // Per-thread copy for a worker: own slot memory (thread variable set to `thread`), the code,
  // images, lists and caches of the source parser.
  _lumo_math_parser(const _lumo_math_parser &mp, unsigned int thread);
  // The same, taking the thread number of the calling OpenMP thread.
  _lumo_math_parser(const _lumo_math_parser &mp);
  _lumo_math_parser &operator=(const _lumo_math_parser &) = delete;
  ~_lumo_math_parser();

  double operator()(const double x, const double y, const double z, const double c) {
    double *const s = slots._data;
    s[slot_x] = x; s[slot_y] = y; s[slot_z] = z; s[slot_c] = c;
    run(active_code._images);
    return *result_ptr;
  }

  // Runs the records from `first` up to run_end (the evaluation loop). Opcodes may move
  // run_pos; it is read again after every call.
  void run(const record *first) {
    for (run_pos = first; run_pos < run_end; ++run_pos) {
      unsigned long *const w = run_pos->_data;
      current_record._data = w;
      const double value = ((mp_func)w[0])(*this);
      slots._data[w[1]] = value;
    }
  }

  // Runs the block of n records at p (control-flow opcodes); a break leaves run_pos on break_pos.
  void run_block(const record *const p, const unsigned long n) {
    const record *const pe = p + n;
    for (run_pos = p; run_pos < pe; ++run_pos) {
      unsigned long *const w = run_pos->_data;
      current_record._data = w;
      const double value = ((mp_func)w[0])(*this);
      slots._data[w[1]] = value;
    }
  }

  void end();

  // Number of records in the main code list (0 for a constant expression).
  unsigned int code_size() const { return active_code._count; }

  //------------------------------------------------------------------
  // Code emission (compile time only).
  //------------------------------------------------------------------
  unsigned int scalar();
  // A vector of n values (n computed in 64 bits: a size beyond the slot memory is a compile error).
  unsigned int vector(std::uint64_t n);
  unsigned int vector(std::uint64_t n, double value);
  unsigned int constant(double value);
  unsigned int scalar0(mp_func op);
  unsigned int scalar1(mp_func op, unsigned int a);
  unsigned int scalar2(mp_func op, unsigned int a, unsigned int b);
  unsigned int scalar3(mp_func op, unsigned int a, unsigned int b, unsigned int c);
  unsigned int scalar4(mp_func op, unsigned int a, unsigned int b, unsigned int c, unsigned int d);
  unsigned int scalar5(mp_func op, unsigned int a, unsigned int b, unsigned int c, unsigned int d, unsigned int e);
  unsigned int scalar6(mp_func op, unsigned int a, unsigned int b, unsigned int c, unsigned int d, unsigned int e,
                       unsigned int f);
  unsigned int scalar7(mp_func op, unsigned int a, unsigned int b, unsigned int c, unsigned int d, unsigned int e,
                       unsigned int f, unsigned int g);
  unsigned int vector1_v(mp_func op, unsigned int a);
  unsigned int vector2_vv(mp_func op, unsigned int a, unsigned int b);
  unsigned int vector2_vs(mp_func op, unsigned int a, unsigned int b);
  unsigned int vector2_sv(mp_func op, unsigned int a, unsigned int b);
  unsigned int vector3_vss(mp_func op, unsigned int a, unsigned int b, unsigned int c);
  void self_vector_s(unsigned int p, mp_func op, unsigned int a);
  void self_vector_v(unsigned int p, mp_func op, unsigned int a);
  unsigned int vector_copy(unsigned int a);

  // Records: built from words, appended to (or inserted into, or removed from) active_code.
  static record make_record(std::initializer_list<unsigned long> words);
  void code_append(record &rec);
  void code_append(std::initializer_list<unsigned long> words);
  void code_insert(record &rec, unsigned int pos);
  void code_remove_last();
  static void code_swap(LumoList<unsigned long> &a, LumoList<unsigned long> &b);

  int kind(unsigned int slot) const { return slot_kinds._data[slot]; }
  bool is_scalar(unsigned int slot) const { return slot_kinds._data[slot] < 2; }
  bool is_vector(unsigned int slot) const { return slot_kinds._data[slot] >= 2; }
  bool is_const(unsigned int slot) const { return slot_kinds._data[slot] == kind_constant; }
  unsigned int size(unsigned int slot) const {
    const int k = slot_kinds._data[slot];
    return k >= 2 ? (unsigned int)(k - 1) : 0U;
  }
  bool is_reusable(unsigned int slot) const {
    return slot >= reserved_slots && slot_kinds._data[slot] == kind_temporary;
  }
  bool is_reusable_vector(unsigned int slot) const;
  // Folds an opcode applied to constant slots: runs it once on a scratch record, returns the value.
  double fold(mp_func op, std::initializer_list<unsigned long> args);
  // Folds a whole record (words[0] the opcode) of constant operands.
  double fold(const std::vector<unsigned long> &words);

  //------------------------------------------------------------------
  // Compile-time checks and messages.
  //------------------------------------------------------------------
  Lumo<char> calling_function_s() const;
  Lumo<char> s_type(unsigned int slot) const;
  void check_type(unsigned int arg, unsigned int n_arg, unsigned int mode, unsigned int N, char *ss, char *se,
                  char saved_char);
  unsigned int check_matrix_square(unsigned int arg, unsigned int n_arg, char *ss, char *se, char saved_char);
  void check_constant(unsigned int arg, unsigned int n_arg, unsigned int mode, char *ss, char *se, char saved_char);
  void check_list(bool is_out, char *ss, char *se, char saved_char);
  void check_vector0(unsigned int dim, char *ss, char *se, char saved_char);
  // The three parts of the excerpt around [ss, se) (puts saved_char back at se first).
  struct excerpt {
    const char *before, *text, *after;
  };
  excerpt excerpt_of(char *ss, char *se, char saved_char);
  // Excerpt anchored at a position of the text (compiler errors without a saved character).
  excerpt excerpt_at(const char *start, const char *end);
  // Compile-time errors: "[frov_math_parser] Lumo<float>::<calling function>: " + details +
  // " in expression '<excerpt>'." (details end with the comma where the message has one), or
  // the details alone with no_excerpt.
  static constexpr excerpt no_excerpt = {nullptr, nullptr, nullptr};
  [[noreturn]] void fail_compile(const excerpt &ex, const char *format, ...) const __attribute__((format(printf, 3, 4)));
  // The operation label followed by ':' (nothing for an empty label), which most messages start with.
  const char *label_colon() const { return *operation_label ? ":" : ""; }
  // Run-time errors: "[frov_math_parser] Lumo<float>: " + details.
  [[noreturn]] static void fail_run(const char *format, ...) __attribute__((format(printf, 1, 2)));

  //------------------------------------------------------------------
  // The compiler.
  //------------------------------------------------------------------
  unsigned int compile(char *ss, char *se, unsigned int depth, unsigned int *p_ref, bool is_single);
  Lumo<unsigned int> get_level(Lumo<char> &expr) const;
  struct state;  // the sub-expression being compiled (compiler units only)
  unsigned int level_at(const char *p) const { return levels._data[p - expr_text._data]; }
  char prev_at(const char *p) const { return prev_nonblank._data[p - expr_text._data]; }

  unsigned int compile_reserved(state &st);
  unsigned int compile_statistic(unsigned int k);
  unsigned int compile_median();
  unsigned int compile_sequence(state &st);
  unsigned int compile_assignment(state &st);
  unsigned int compile_image_write(state &st, char *s_op, char *ve1);
  unsigned int compile_element_write(state &st, char *s_op, char *ve1, char *s0, bool &is_done);
  unsigned int compile_variable_write(state &st, char *s_op, char *vs, char *ve1, bool is_const_var);
  unsigned int compile_reference_write(state &st, char *s_op, char *ve1);
  unsigned int compile_macro_definition(state &st, char *s_op, char *s0, char *ve1);
  unsigned int compile_macro_call(state &st);
  unsigned int compile_compound(state &st);
  unsigned int compile_complex_compound(state &st);
  unsigned int compile_operators(state &st);
  unsigned int compile_binary(state &st, char *s, unsigned int op_len, int op);
  unsigned int compile_logical(state &st, char *s, bool is_or);
  unsigned int compile_conditional(state &st, char *s);
  unsigned int compile_complex_operator(state &st, char *s, int op);
  unsigned int compile_prefix(state &st);
  unsigned int compile_incdec(state &st);
  unsigned int compile_vector_initializer(state &st);
  unsigned int compile_string(state &st);
  unsigned int compile_brackets(state &st);
  unsigned int compile_element_read(state &st);
  unsigned int compile_offset_read(state &st);
  unsigned int compile_parentheses(state &st);
  unsigned int compile_coordinate_read(state &st);
  unsigned int compile_function(state &st);
  unsigned int compile_list_form(state &st);
  unsigned int compile_name(state &st);
  // Writes an image value through reference information ref (kinds 2 to 5).
  void emit_image_write(const unsigned int *ref, unsigned int value, bool is_vector_value);
  unsigned int default_interpolation() const;
  unsigned int default_boundary() const;
  // Values of a pixel read from the input image (ind ~0U) or the list image at index slot ind:
  // ~0U when the index is not constant, 0 for an empty list.
  unsigned int pixel_vector_size(unsigned int ind) const;
  bool is_vector_override(char letter) const;
  int variable_index(const char *name) const;
  static int reserved_code(const char *name);
  // The statistic that the reserved name of code names (im ... cM), or -1 (ic, the median, and the others).
  static int statistic_of(int code);

  // Built-in functions of the language: name, compile handler. Defined in the compiler units.
  struct function_entry;
  typedef unsigned int (_lumo_math_parser::*function_handler)(state &st, const function_entry &f);
  struct function_entry {
    const char *name, *label;
    function_handler handler;
    mp_func op;
  };
  static const function_entry *find_function(const char *name, unsigned int len);
  // The table of built-in functions, sorted by name.
  static const function_entry *function_table(std::size_t &count);
  unsigned int fn_math1(state &st, const function_entry &f);
  unsigned int fn_test1(state &st, const function_entry &f);
  unsigned int fn_math2(state &st, const function_entry &f);
  unsigned int fn_rotate(state &st, const function_entry &f);
  unsigned int fn_round(state &st, const function_entry &f);
  unsigned int fn_isin(state &st, const function_entry &f);
  unsigned int fn_isval(state &st, const function_entry &f);
  unsigned int fn_dimension(state &st, const function_entry &f);
  unsigned int fn_list_count(state &st, const function_entry &f);
  unsigned int fn_if(state &st, const function_entry &f);
  unsigned int fn_arg(state &st, const function_entry &f);
  unsigned int fn_break(state &st, const function_entry &f);
  unsigned int fn_do(state &st, const function_entry &f);
  unsigned int fn_while(state &st, const function_entry &f);
  unsigned int fn_for(state &st, const function_entry &f);
  unsigned int fn_begin_end(state &st, const function_entry &f);
  unsigned int fn_critical(state &st, const function_entry &f);
  unsigned int fn_u(state &st, const function_entry &f);
  unsigned int fn_median(state &st, const function_entry &f);
  // Vectors, copies, sorting and searching.
  unsigned int fn_vector(state &st, const function_entry &f);
  unsigned int fn_size(state &st, const function_entry &f);
  unsigned int fn_reverse(state &st, const function_entry &f);
  unsigned int fn_shift(state &st, const function_entry &f);
  unsigned int fn_same(state &st, const function_entry &f);
  unsigned int fn_unref(state &st, const function_entry &f);
  unsigned int fn_copy(state &st, const function_entry &f);
  unsigned int fn_crop(state &st, const function_entry &f);
  unsigned int fn_resize(state &st, const function_entry &f);
  unsigned int fn_sort(state &st, const function_entry &f);
  unsigned int fn_find(state &st, const function_entry &f);
  // Matrices.
  unsigned int columns_of(unsigned int slot, unsigned int n_arg, const state &st);
  unsigned int fn_mul_or_solve(state &st, const function_entry &f);
  unsigned int fn_columns(state &st, const function_entry &f);
  unsigned int fn_square(state &st, const function_entry &f);
  unsigned int fn_inv(state &st, const function_entry &f);
  unsigned int fn_diag(state &st, const function_entry &f);
  unsigned int fn_eye(state &st, const function_entry &f);
  unsigned int fn_cross_or_dot(state &st, const function_entry &f);
  unsigned int fn_rot(state &st, const function_entry &f);
  // Reductions and statistics.
  unsigned int fn_reduction(state &st, const function_entry &f);
  unsigned int fn_norm(state &st, const function_entry &f);
  unsigned int fn_stats(state &st, const function_entry &f);
  unsigned int compile_list_statistic(state &st, int code, char *s_ind);
  // Complex, random and integer functions.
  unsigned int fn_complex_scalar(state &st, const function_entry &f);
  unsigned int fn_complex_vector(state &st, const function_entry &f);
  unsigned int fn_srand(state &st, const function_entry &f);
  unsigned int fn_gcd(state &st, const function_entry &f);
  unsigned int fn_permut(state &st, const function_entry &f);
  unsigned int fn_bell_or_cut(state &st, const function_entry &f);
  // Printing, tracing and strings.
  unsigned int fn_print(state &st, const function_entry &f);
  unsigned int fn_echo(state &st, const function_entry &f);
  unsigned int fn_debug(state &st, const function_entry &f);
  unsigned int fn_display(state &st, const function_entry &f);
  unsigned int fn_cats(state &st, const function_entry &f);
  unsigned int fn_vtos(state &st, const function_entry &f);
  unsigned int fn_stov(state &st, const function_entry &f);
  unsigned int fn_narg(state &st, const function_entry &f);
  // Drawing.
  unsigned int fn_draw(state &st, const function_entry &f);
  unsigned int fn_shape(state &st, const function_entry &f);  // ellipse() and polygon()
  // Files, dates and the interpreter bridge.
  unsigned int fn_date(state &st, const function_entry &f);
  unsigned int fn_fsize(state &st, const function_entry &f);
  unsigned int fn_isdir(state &st, const function_entry &f);
  unsigned int fn_isfile(state &st, const function_entry &f);
  unsigned int fn_ext(state &st, const function_entry &f);

  //------------------------------------------------------------------
  // Opcodes: one static function each, declared from the one table of opcodes.
  //------------------------------------------------------------------
#define LUMO_MP_OPCODE(name, ...) static double mp_##name(_lumo_math_parser &mp);
#include "lumo/math/math_opcodes.inc"
#undef LUMO_MP_OPCODE
  // Name of an opcode function ("mp_add"), or null for an address that is no opcode.
  static const char *opcode_name(mp_func op);
  // Asserts that a record has the length its opcode's layout gives.
  static void check_record(const unsigned long *words, unsigned int height);

 private:
  void _clear_compile_state();
  void _bind_empty_stats();
};

}  // namespace lumo_library

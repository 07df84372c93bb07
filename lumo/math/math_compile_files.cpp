// The compiler: the functions that reach outside the parser (date, fsize, isdir, isfile, ext).
#include "lumo/lumo.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "lumo/math/math_compile.h"

namespace lumo_library {

using namespace math;

namespace {
// A file name written in the expression, as raw text: [s, e) without its blanks at either end,
// one character a word, then a word 0.
void append_name(std::vector<unsigned long> &words, const char *s, const char *e) {
  while (s < e && is_blank(*s)) ++s;
  while (e > s && is_blank(e[-1])) --e;
  for (; s < e; ++s) words.push_back((unsigned char)*s);
  words.push_back(0);
}

void append_record(mparser &mp, std::vector<unsigned long> &words, const unsigned int height_word) {
  words[height_word] = words.size();
  mparser::record rec = record_of(words);
  mp.code_append(rec);
}

// Opens without blocking (a FIFO must not hold the compiler) and reports what the path is.
bool open_and_stat(const std::string &path, struct stat &st) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool is_known = ::fstat(fd, &st) == 0;
  ::close(fd);
  return is_known;
}
}  // namespace

unsigned int mparser::fn_date(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  typedef math::words::mp_date W;
  if (is_empty_call(st)) {
    const unsigned int r = vector(7);
    std::vector<unsigned long> words = {LUMO_MP_W(mp_date), r, 0, no_slot, 7};
    append_record(*this, words, W::height);
    return r;
  }
  const pieces args = arguments(*this, st, 2);
  const unsigned int attr = compile_piece(*this, st, args[0]);
  const unsigned int n = size(attr);
  const unsigned int r = n ? vector(n) : scalar();
  std::vector<unsigned long> words = {LUMO_MP_W(mp_date), r, 0, attr, n};
  if (args.size() > 1) append_name(words, args[1].first, args[1].second);
  append_record(*this, words, W::height);
  return r;
}

unsigned int mparser::fn_fsize(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const unsigned int r = scalar();
  std::vector<unsigned long> words = {LUMO_MP_W(mp_fsize), r, 0};
  append_name(words, call_start(st), st.se - 1);
  append_record(*this, words, math::words::mp_fsize::height);
  return r;
}

// isdir() and isfile() are decided once, while compiling: the value is a constant.
unsigned int mparser::fn_isdir(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const std::string path(call_start(st), st.se - 1);
  return !path.empty() && lumo::is_directory(path.c_str()) ? 1U : 0U;
}

unsigned int mparser::fn_isfile(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  const std::string path(call_start(st), st.se - 1);
  struct stat status;
  return !path.empty() && open_and_stat(path, status) && !S_ISDIR(status.st_mode) ? 1U : 0U;
}

unsigned int mparser::fn_ext(state &st, const function_entry &f) {
  set_label(*this, st, f.label);
  // The command line may change any image: the fill keeps its pixel order, on one thread.
  if (!st.is_single) may_run_parallel = false;
  if (is_empty_call(st)) compile_missing(*this, st);
  std::vector<unsigned long> words = {LUMO_MP_W(mp_ext), 0, 0};
  for (const piece &arg : arguments(*this, st)) {
    const unsigned int a = compile_piece(*this, st, arg);
    words.push_back(a);
    words.push_back(size(a));
  }
  words[1] = scalar();
  append_record(*this, words, math::words::mp_ext::height);
  return (unsigned int)words[1];
}

}  // namespace lumo_library

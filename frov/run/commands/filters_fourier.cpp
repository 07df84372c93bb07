// Fourier transform commands: fft and ifft of the selected images taken as (real, imaginary)
// pairs, over all axes at once or axis by axis.
#include <cstdio>
#include <cstring>

#include "frov/run/handlers.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// Transforms the pair held by list (real, imaginary), over all axes or along each letter.
void transform(LumoList<float> &list, const char *axes, bool is_inverse) {
  if (!axes) {
    list.FFT(is_inverse);
    return;
  }
  for (const char *p = axes; *p; ++p) list.FFT(*p, is_inverse);
}

// Appends " ([real],[imag])" or " ([real],0)" to the log line, then ',' or '.' for the last.
void trace_pair(frame &f, unsigned int real, const unsigned int *imag, bool is_last) {
  if (!f.is_verbose) return;
  lumo::mutex_guard lock(29);
  if (imag) std::fprintf(lumo::output(), " ([%u],[%u])%c", real, *imag, is_last ? '.' : ',');
  else std::fprintf(lumo::output(), " ([%u],0)%c", real, is_last ? '.' : ',');
  std::fflush(lumo::output());
}

// Gives images[index] the values of result: its buffer is released (a shared one is left to its
// owner, views into an owned one keep their values) and takes result's.
void release_and_replace(frame &f, unsigned int index, Lumo<float> &result) {
  own_views_of(f, index);
  f.images[index].assign();
  result.move_to(f.images[index]);
}

// The pair at slots a and b, in place. The transform works on the images' own buffers, so a
// failure (which the library raises before it writes a value) leaves both as they were; an
// empty imaginary part takes the zeros the transform made for it. Parts that share memory are
// transformed as copies.
void transform_pair_in_place(frame &f, unsigned int a, unsigned int b, const char *axes, bool is_inverse) {
  Lumo<float> &real = f.images[a], &imag = f.images[b];
  const bool is_overlapped = real._data && imag._data && real.is_overlapped(imag);
  LumoList<float> pair;
  pair.insert(real, ~0U, !is_overlapped);
  pair.insert(imag, ~0U, !is_overlapped);
  transform(pair, axes, is_inverse);
  if (is_overlapped) {
    release_and_replace(f, a, pair[0]);
    release_and_replace(f, b, pair[1]);
  } else if (pair[1]._data != imag._data) {
    pair[1].move_to(imag);
  }
  f.names[a].get_copymark().move_to(f.names[b]);
}

// The lone image at slot a, in place: its imaginary part is inserted right after it.
void transform_lone_in_place(frame &f, unsigned int a, const char *axes, bool is_inverse) {
  LumoList<float> pair;
  pair.insert(f.images[a], ~0U, true);
  if (!f.images[a].is_empty())
    pair.insert(Lumo<float>(f.images[a]._width, f.images[a]._height, f.images[a]._depth, f.images[a]._spectrum, 0.f));
  transform(pair, axes, is_inverse);
  const Lumo<char> marked = f.names[a].get_copymark();
  pair[1].move_to(f.images, a + 1);
  f.names.insert(marked, a + 1);
}

// Copies of the pair (or of the lone image and zeros) transformed and appended, named as copies
// of the real part.
void transform_copies(frame &f, unsigned int a, const unsigned int *b, const char *axes, bool is_inverse) {
  const Lumo<float> &real = f.images[a];
  LumoList<float> pair;
  pair.insert(real);
  if (b) pair.insert(f.images[*b]);
  else if (!real.is_empty()) pair.insert(Lumo<float>(real._width, real._height, real._depth, real._spectrum, 0.f));
  transform(pair, axes, is_inverse);
  const Lumo<char> marked = f.names[a].get_copymark();
  for (unsigned int k = 0; k < 2; ++k) f.names.insert(marked);
  pair.move_to(f.images, ~0U);
}

}  // namespace

bool run_fft(frame &f) {
  const bool is_inverse = !std::strcmp(f.command, "ifft");
  const char *const arg = f.argument();
  const bool is_taken = *arg && std::strspn(arg, "xyz") == std::strlen(arg);
  const char *const axes = is_taken ? arg : nullptr;
  const unsigned int n = f.selection_size();
  const char *const inverse = is_inverse ? "inverse " : "";
  const char *const pairs = n > 2 ? "s" : n ? "" : is_taken ? "()." : " ().";
  if (is_taken)
    f.interpreter.print(f.images, nullptr, "Compute %sfourier transform of image%s along the '%s'-ax%cs with complex pair%s",
                        inverse, f.selection_text._data, f.argument_text(), std::strlen(arg) == 1 ? 'i' : 'e', pairs);
  else
    f.interpreter.print(f.images, nullptr, "Compute %sfourier transform of image%s with complex pair%s", inverse,
                        f.selection_text._data, pairs);

  // In place, a lone last image gains an image after it: nothing selected follows it.
  for (unsigned int k = 0; k < n; k += 2) {
    const unsigned int a = f.selection[k];
    const bool is_pair = k + 1 < n, is_last = k + 2 >= n;
    if (is_pair) {
      const unsigned int b = f.selection[k + 1];
      trace_pair(f, a, &b, is_last);
      if (f.is_plus) transform_copies(f, a, &b, axes, is_inverse);
      else transform_pair_in_place(f, a, b, axes, is_inverse);
    } else {
      trace_pair(f, a, nullptr, is_last);
      if (f.is_plus) transform_copies(f, a, nullptr, axes, is_inverse);
      else transform_lone_in_place(f, a, axes, is_inverse);
    }
    f.images_changed();
  }
  if (is_taken) f.consume_argument();
  return true;
}

}  // namespace frov_run

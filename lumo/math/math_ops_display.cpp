// Opcodes: showing values, images of the output list and the slot memory in the image viewer.
#include "lumo/lumo.h"

#include <cstdint>
#include <mutex>
#include <string>

#include "lumo/math/math_access.h"
#include "lumo/math/math_functions.h"

namespace lumo_library {

using math::mparser;

namespace {
using math::access::nan_value;

// One viewer of these opcodes at a time: the viewers' statics are not shared between threads. A
// lock of its own, so that nothing that prints (library mutex 6) waits for a window to close.
std::mutex viewers_mutex;

void write_line_feed() {
  const lumo::mutex_guard lock(6);
  std::fputs("\n", lumo::output());
  std::fflush(lumo::output());
}
}  // namespace

// The product is never formed past the count, so that no size wraps it into a view past the values.
math::display_as math::display_layout(std::uint64_t count, std::int64_t w, std::int64_t h, std::int64_t d,
                                      std::int64_t s) {
  if (w < 1 || h < 1 || d < 1 || s < 1) return display_as::column;
  std::uint64_t product = 1;
  for (const std::int64_t size : {w, h, d, s}) {
    if ((std::uint64_t)size > count / product) return display_as::copy;
    product *= (std::uint64_t)size;
  }
  return display_as::view;
}

double mparser::mp_display(mparser &mp) {
  typedef math::words::mp_display W;
  const unsigned long n = MP_WORD(n);
  double *const values = n ? &MP_ARG(r) + 1 : &MP_ARG(r);
  const std::uint64_t count = n ? n : 1;
  const std::int64_t w = math::to_int64(MP_ARG(w)), h = math::to_int64(MP_ARG(h)), d = math::to_int64(MP_ARG(d)),
                     s = math::to_int64(MP_ARG(s));
  Lumo<double> shown;
  switch (math::display_layout(count, w, h, d, s)) {
    case math::display_as::column: shown.assign(values, 1, (unsigned int)count, 1, 1, true); break;
    case math::display_as::view:
      shown.assign(values, (unsigned int)w, (unsigned int)h, (unsigned int)d, (unsigned int)s, true);
      break;
    case math::display_as::copy:
      if (w > INT32_MAX || h > INT32_MAX || d > INT32_MAX || s > INT32_MAX)
        fail_run("Function 'display()': Invalid image size (%lld,%lld,%lld,%lld).", (long long)w, (long long)h,
                 (long long)d, (long long)s);
      shown = Lumo<double>(values, (unsigned int)count, 1, 1, 1, true)
                  .get_resize((int)w, (int)h, (int)d, (int)s, -1, 0, 0, 0, 0, 0);
      break;
  }
  std::string title = "[frov_math_parser] ";
  for (const unsigned long *p = mp.current_record._data + W::fixed_words; *p; ++p) title += (char)*p;
  if (title.size() > 64) title = title.substr(0, 59) + "(...)";
  const std::lock_guard<std::mutex> lock(viewers_mutex);
  std::fputs("\n", lumo::output());
  LumoDisplay disp;
  shown._display(disp, title.c_str(), true, nullptr, false, false);
  return n ? nan_value : MP_ARG(r);
}

double mparser::mp_image_display(mparser &mp) {
  typedef math::words::mp_image_display W;
  const unsigned int n = mp.output_list._count;
  if (!n) fail_run("Function 'display()': Invalid call with an empty image list.");
  const unsigned int k = (unsigned int)math::mod(math::to_int32(MP_ARG(ind)), n);
  char title[256];
  std::snprintf(title, sizeof(title), "[ Image #%u ]", k);
  const std::lock_guard<std::mutex> lock(viewers_mutex);
  write_line_feed();
  LumoDisplay disp;
  mp.output_list._images[k]._display(disp, title, true, nullptr, false, false);
  return nan_value;
}

double mparser::mp_display_memory(mparser &mp) {
  const std::lock_guard<std::mutex> lock(viewers_mutex);
  std::fputs("\n", lumo::output());
  const Lumo<double> column(mp.slots._data, 1, (unsigned int)mp.slots.size(), 1, 1, true);
  column.display("[frov_math_parser] Memory snapshot", true, nullptr, false);
  return nan_value;
}

}  // namespace lumo_library

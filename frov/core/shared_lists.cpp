// The lock of the image lists shared by threads, and the registry of in-use marks.
#include "frov/core/shared_lists.h"

#include <cstring>
#include <mutex>
#include <unordered_set>

#include "frov/core/interpreter.h"
#include "frov/text/name_chars.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace frov_core {

bool is_shared_with_threads(const frov &fr, const void *list) {
  return fr.thread_shared_images == list || fr.live_thread_groups;
}

void *this_thread_token() {
  // The address of a variable of the thread's own: unique among the threads that live.
  static thread_local char token;
  return &token;
}

//----------------------------------------------------------------------
// The lock: library mutex 27, with the holds of each thread counted.
//----------------------------------------------------------------------
namespace {
thread_local unsigned int holds = 0;
}  // namespace

shared_lists_lock::shared_lists_lock(bool is_needed) : _is_held(is_needed) {
  if (!_is_held) return;
  if (!holds) lumo::mutex(27, 1);
  ++holds;
}

shared_lists_lock::~shared_lists_lock() {
  if (_is_held && !--holds) lumo::mutex(27, 0);
}

shared_lists_released::shared_lists_released() : _holds(holds) {
  if (!_holds) return;
  holds = 0;
  lumo::mutex(27, 0);
}

shared_lists_released::~shared_lists_released() {
  if (!_holds) return;
  lumo::mutex(27, 1);
  holds = _holds;
}

//----------------------------------------------------------------------
// In-use marks.
//----------------------------------------------------------------------
namespace {
// Marks are made and looked for by every interpreter of the process, shared lists or not.
std::mutex marks_lock;
std::unordered_set<const void *> &marks() {
  static std::unordered_set<const void *> registry;
  return registry;
}
}  // namespace

in_use_mark::in_use_mark(const float *taken_buffer) : _taken(taken_buffer) {
  std::lock_guard<std::mutex> lock(marks_lock);
  marks().insert(this);
}

void in_use_mark::place_in(Lumo<float> &slot) const {
  // A shared image of no values: nothing frees, reads or resizes it through its pointer.
  slot._width = slot._height = slot._depth = slot._spectrum = 0;
  slot._is_shared = true;
  slot._data = reinterpret_cast<float *>(const_cast<in_use_mark *>(this));
}

in_use_mark::~in_use_mark() {
  std::lock_guard<std::mutex> lock(marks_lock);
  marks().erase(this);
}

bool in_use_mark::is_placeholder(const Lumo<float> &slot) const {
  return slot._is_shared && slot._data == reinterpret_cast<const float *>(this) && !slot._width && !slot._height &&
         !slot._depth && !slot._spectrum;
}

const in_use_mark *mark_of(const Lumo<float> &slot) {
  const void *const address = slot._data;
  std::lock_guard<std::mutex> lock(marks_lock);
  return marks().count(address) ? static_cast<const in_use_mark *>(address) : nullptr;
}

void refuse_images_in_use(frov &fr, const LumoList<float> &images, const LumoList<char> &names,
                          const Lumo<unsigned int> &selection, const char *command) {
  const unsigned int n = selection.is_empty() ? 0U : (unsigned int)selection.size();
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int ind = selection[k];
    if (ind >= images._count || !is_in_use(images[ind])) continue;
    Lumo<char> text;
    fr.selection2string(selection, names, 1, text);
    const char *const shown = *text._data == 's' ? text._data + 1 : text._data;
    fr.error(images, nullptr, command,
             "Command '%s': Invalid selection%s (image [%u] is already used in another thread).", command, shown, ind);
  }
}

//----------------------------------------------------------------------
// Expressions that run command lines.
//----------------------------------------------------------------------
bool calls_ext(const char *expression) {
  for (const char *p = std::strstr(expression, "ext"); p; p = std::strstr(p + 1, "ext")) {
    if (p > expression && frov_text::is_name_char(p[-1])) continue;
    const char *q = p + 3;
    while (*q == ' ') ++q;
    if (*q == '(') return true;
  }
  return false;
}

image_apart::image_apart(LumoList<float> &images, unsigned int ind) : _images(images), _ind(ind) {
  const shared_lists_lock lock;
  // An earlier line may have removed images, or taken this one.
  if (ind >= images._count || is_in_use(images[ind])) return;
  std::unique_ptr<in_use_mark> mark(new in_use_mark(images[ind]._data));
  _image.swap(images[ind]);
  mark->place_in(images[ind]);
  _mark = std::move(mark);
}

image_apart::~image_apart() {
  if (!_mark) return;
  const shared_lists_lock lock;
  unsigned int place = _ind < _images._count && _mark->is_placeholder(_images[_ind]) ? _ind : ~0U;
  for (unsigned int l = 0; place == ~0U && l < _images._count; ++l)
    if (_mark->is_placeholder(_images[l])) place = l;
  if (place != ~0U) {
    _images[place].swap(_image);
    _image.assign();
  }
}

}  // namespace frov_core

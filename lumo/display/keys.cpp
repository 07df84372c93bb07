// LumoDisplay's key and mouse state: key codes and names, both key histories, resets and waiting.
#include <ctime>

#include "lumo/core/exception.h"
#include "lumo/core/utilities.h"
#include "lumo/display/x11_state.h"
#include "lumo/math/math_expression.h"

namespace lumo_library {

namespace {

using lumo::X11_attr;
using lumo::X11_info;

// The names and codes of the keys, in the order of their flags.
const char *const key_names[88] = {
    "ESC", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "PAUSE",
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "BACKSPACE", "INSERT", "HOME", "PAGEUP",
    "TAB", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "DELETE", "END", "PAGEDOWN",
    "CAPSLOCK", "A", "S", "D", "F", "G", "H", "J", "K", "L", "ENTER", "SHIFTLEFT",
    "Z", "X", "C", "V", "B", "N", "M", "SHIFTRIGHT", "ARROWUP",
    "CTRLLEFT", "APPLEFT", "ALT", "SPACE", "ALTGR", "APPRIGHT", "MENU", "CTRLRIGHT", "ARROWLEFT", "ARROWDOWN",
    "ARROWRIGHT", "PAD0", "PAD1", "PAD2", "PAD3", "PAD4", "PAD5", "PAD6", "PAD7", "PAD8", "PAD9",
    "PADADD", "PADSUB", "PADMUL", "PADDIV",
};

namespace k = lumo::keys;
const lumo::key_code key_codes[88] = {
    k::ESC, k::F1, k::F2, k::F3, k::F4, k::F5, k::F6, k::F7, k::F8, k::F9, k::F10, k::F11, k::F12, k::PAUSE,
    k::K1, k::K2, k::K3, k::K4, k::K5, k::K6, k::K7, k::K8, k::K9, k::K0, k::BACKSPACE, k::INSERT, k::HOME,
    k::PAGEUP, k::TAB, k::Q, k::W, k::E, k::R, k::T, k::Y, k::U, k::I, k::O, k::P, k::DELETE, k::END,
    k::PAGEDOWN, k::CAPSLOCK, k::A, k::S, k::D, k::F, k::G, k::H, k::J, k::K, k::L, k::ENTER, k::SHIFTLEFT,
    k::Z, k::X, k::C, k::V, k::B, k::N, k::M, k::SHIFTRIGHT, k::ARROWUP,
    k::CTRLLEFT, k::APPLEFT, k::ALT, k::SPACE, k::ALTGR, k::APPRIGHT, k::MENU, k::CTRLRIGHT, k::ARROWLEFT,
    k::ARROWDOWN, k::ARROWRIGHT, k::PAD0, k::PAD1, k::PAD2, k::PAD3, k::PAD4, k::PAD5, k::PAD6, k::PAD7,
    k::PAD8, k::PAD9, k::PADADD, k::PADSUB, k::PADMUL, k::PADDIV,
};

// The flag index of a key code; -1 for a code that is no known key.
int key_index(lumo::key_code code) {
  for (int i = 0; i < 88; ++i)
    if (key_codes[i] == code) return i;
  return -1;
}

// History entries are read by other threads without the lock: every access is atomic.
inline unsigned int load_entry(const unsigned int *history, unsigned int i) {
  return __atomic_load_n(history + i, __ATOMIC_RELAXED);
}
inline void store_entry(unsigned int *history, unsigned int i, unsigned int code) {
  __atomic_store_n(history + i, code, __ATOMIC_RELAXED);
}
void move_down(unsigned int *history) {
  for (unsigned int i = 127; i > 0; --i) store_entry(history, i, load_entry(history, i - 1));
}
// A zero at the front is overwritten, so zeros never stack there.
void push(unsigned int *history, unsigned int code) {
  if (load_entry(history, 0)) move_down(history);
  store_entry(history, 0, code);
}

class keys_lock {
 public:
  keys_lock() : _info(X11_attr()) { pthread_mutex_lock(&_info.keys_mutex); }
  ~keys_lock() { pthread_mutex_unlock(&_info.keys_mutex); }
  keys_lock(const keys_lock &) = delete;
  keys_lock &operator=(const keys_lock &) = delete;

 private:
  X11_info &_info;
};

bool no_key_flag = false;

}  // namespace

namespace lumo {
void broadcast_wait_condition() {
  X11_info &info = X11_attr();
  pthread_mutex_lock(&info.wait_mutex);
  pthread_cond_broadcast(&info.wait_condition);
  pthread_mutex_unlock(&info.wait_mutex);
}

void wait_on_condition_or_abort(X11_info &info) {
  const bool *const abort = abort_flag();
  if (load_flag(abort)) {
    pthread_mutex_unlock(&info.wait_mutex);
    throw LumoAbortException();
  }
  timespec until;
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_nsec += 50 * 1000 * 1000;
  if (until.tv_nsec >= 1000 * 1000 * 1000) {
    until.tv_nsec -= 1000 * 1000 * 1000;
    ++until.tv_sec;
  }
  pthread_cond_timedwait(&info.wait_condition, &info.wait_mutex, &until);
}
}  // namespace lumo

//----------------------------------------------------------------------
// Keys, buttons, wheel.
//----------------------------------------------------------------------
LumoDisplay &LumoDisplay::set_key(lumo::key_code keycode, bool is_pressed) {
  {
    keys_lock lock;
    const int index = key_index(keycode);
    if (index >= 0) lumo::store_key_flag(key_flags[index], is_pressed);
    if (is_pressed) {
      push(keys, keycode);
      if (load_entry(released_keys, 0)) {
        move_down(released_keys);
        store_entry(released_keys, 0, 0);
      }
    } else {
      if (load_entry(keys, 0)) {
        move_down(keys);
        store_entry(keys, 0, 0);
      }
      push(released_keys, keycode);
    }
    is_event = keycode != 0;
  }
  if (keycode) lumo::broadcast_wait_condition();
  return *this;
}

LumoDisplay &LumoDisplay::set_key() {
  {
    keys_lock lock;
    for (unsigned int i = 0; i < 128; ++i) {
      store_entry(keys, i, 0);
      store_entry(released_keys, i, 0);
    }
    for (bool &flag : key_flags) lumo::store_key_flag(flag, false);
    is_event = true;
  }
  lumo::broadcast_wait_condition();
  return *this;
}

LumoDisplay &LumoDisplay::set_button() {
  button = 0;
  is_event = true;
  lumo::broadcast_wait_condition();
  return *this;
}

LumoDisplay &LumoDisplay::set_wheel() {
  wheel = 0;
  is_event = true;
  lumo::broadcast_wait_condition();
  return *this;
}

LumoDisplay &LumoDisplay::flush() {
  set_key();
  set_button();
  set_wheel();
  is_event = is_moved = is_resized = false;
  timer = 0;
  return *this;
}

bool &LumoDisplay::is_key(const char *keycode) {
  no_key_flag = false;
  if (keycode)
    for (unsigned int i = 0; i < 88; ++i)
      if (!lumo::strcasecmp(keycode, key_names[i])) return key_flags[i];
  return no_key_flag;
}

//----------------------------------------------------------------------
// Waiting.
//----------------------------------------------------------------------
namespace {
// Blocks until every window is closed or one has an event. The flags are tested under wait_mutex
// and every broadcast takes it, so a change between the test and the wait cannot be slept through.
void wait_on(LumoDisplay *const *windows, unsigned int count) {
  for (unsigned int i = 0; i < count; ++i) windows[i]->is_event = false;
  X11_info &info = X11_attr();
  pthread_mutex_lock(&info.wait_mutex);
  for (;;) {
    bool is_all_closed = true, is_any_event = false;
    for (unsigned int i = 0; i < count; ++i) {
      is_all_closed &= windows[i]->is_closed.load();
      is_any_event |= windows[i]->is_event.load();
    }
    if (is_all_closed || is_any_event) break;
    lumo::wait_on_condition_or_abort(info);
  }
  pthread_mutex_unlock(&info.wait_mutex);
}
}  // namespace

void LumoDisplay::wait(LumoDisplay &disp1) {
  LumoDisplay *const w[] = {&disp1};
  wait_on(w, 1);
}
void LumoDisplay::wait(LumoDisplay &disp1, LumoDisplay &disp2) {
  LumoDisplay *const w[] = {&disp1, &disp2};
  wait_on(w, 2);
}
void LumoDisplay::wait(LumoDisplay &disp1, LumoDisplay &disp2, LumoDisplay &disp3) {
  LumoDisplay *const w[] = {&disp1, &disp2, &disp3};
  wait_on(w, 3);
}
void LumoDisplay::wait(LumoDisplay &disp1, LumoDisplay &disp2, LumoDisplay &disp3, LumoDisplay &disp4) {
  LumoDisplay *const w[] = {&disp1, &disp2, &disp3, &disp4};
  wait_on(w, 4);
}
void LumoDisplay::wait(LumoDisplay &disp1, LumoDisplay &disp2, LumoDisplay &disp3, LumoDisplay &disp4,
                       LumoDisplay &disp5) {
  LumoDisplay *const w[] = {&disp1, &disp2, &disp3, &disp4, &disp5};
  wait_on(w, 5);
}
void LumoDisplay::wait(LumoDisplay &disp1, LumoDisplay &disp2, LumoDisplay &disp3, LumoDisplay &disp4,
                       LumoDisplay &disp5, LumoDisplay &disp6) {
  LumoDisplay *const w[] = {&disp1, &disp2, &disp3, &disp4, &disp5, &disp6};
  wait_on(w, 6);
}
void LumoDisplay::wait(LumoDisplay &disp1, LumoDisplay &disp2, LumoDisplay &disp3, LumoDisplay &disp4,
                       LumoDisplay &disp5, LumoDisplay &disp6, LumoDisplay &disp7) {
  LumoDisplay *const w[] = {&disp1, &disp2, &disp3, &disp4, &disp5, &disp6, &disp7};
  wait_on(w, 7);
}
void LumoDisplay::wait(LumoDisplay &disp1, LumoDisplay &disp2, LumoDisplay &disp3, LumoDisplay &disp4,
                       LumoDisplay &disp5, LumoDisplay &disp6, LumoDisplay &disp7, LumoDisplay &disp8) {
  LumoDisplay *const w[] = {&disp1, &disp2, &disp3, &disp4, &disp5, &disp6, &disp7, &disp8};
  wait_on(w, 8);
}
void LumoDisplay::wait(LumoDisplay &disp1, LumoDisplay &disp2, LumoDisplay &disp3, LumoDisplay &disp4,
                       LumoDisplay &disp5, LumoDisplay &disp6, LumoDisplay &disp7, LumoDisplay &disp8,
                       LumoDisplay &disp9) {
  LumoDisplay *const w[] = {&disp1, &disp2, &disp3, &disp4, &disp5, &disp6, &disp7, &disp8, &disp9};
  wait_on(w, 9);
}
void LumoDisplay::wait(LumoDisplay &disp1, LumoDisplay &disp2, LumoDisplay &disp3, LumoDisplay &disp4,
                       LumoDisplay &disp5, LumoDisplay &disp6, LumoDisplay &disp7, LumoDisplay &disp8,
                       LumoDisplay &disp9, LumoDisplay &disp10) {
  LumoDisplay *const w[] = {&disp1, &disp2, &disp3, &disp4, &disp5, &disp6, &disp7, &disp8, &disp9, &disp10};
  wait_on(w, 10);
}

void LumoDisplay::wait_all() {
  X11_info &info = X11_attr();
  if (!__atomic_load_n(&info.display, __ATOMIC_ACQUIRE)) return;
  pthread_mutex_lock(&info.wait_mutex);
  pthread_cond_wait(&info.wait_condition, &info.wait_mutex);
  pthread_mutex_unlock(&info.wait_mutex);
}

}  // namespace lumo_library

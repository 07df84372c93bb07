// The image list LumoList<T>: an ordered array of images that move between slots by relocation.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <type_traits>

#include "lumo/core/image.h"

namespace lumo_library {

// Message prefix of a list instance and its arguments (use inside members of LumoList<T>).
#define LUMO_LIST_INSTANCE "[instance(%u,%u,%p)] LumoList<%s>::"
#define lumo_list_instance _count, _capacity, (void *)_images, LumoList<T>::pixel_type()

namespace lumo {
// The cached built-in font (LumoList<unsigned char>::font), defined with the fonts.
std::shared_ptr<const LumoList<unsigned char>> font(unsigned int font_height, bool is_variable_width);
}  // namespace lumo

template<typename T>
struct LumoList {
  unsigned int _count, _capacity;
  Lumo<T> *_images;

  typedef Lumo<T> value_type;
  typedef Lumo<T> *iterator;
  typedef const Lumo<T> *const_iterator;

  static const char *pixel_type() { return lumo::type<T>::string(); }

  unsigned int count() const { return _count; }
  unsigned int size() const { return _count; }
  unsigned int capacity() const { return _capacity; }
  Lumo<T> *images() { return _images; }
  const Lumo<T> *images() const { return _images; }
  bool is_empty() const { return !(_images && _count); }
  explicit operator bool() const { return !is_empty(); }

  Lumo<T> &operator[](unsigned int pos) { return _images[pos]; }
  const Lumo<T> &operator[](unsigned int pos) const { return _images[pos]; }
  Lumo<T> &operator()(unsigned int pos) { return _images[pos]; }
  const Lumo<T> &operator()(unsigned int pos) const { return _images[pos]; }
  Lumo<T> &front() { return *_images; }
  const Lumo<T> &front() const { return *_images; }
  Lumo<T> &back() { return _images[_count - 1]; }
  const Lumo<T> &back() const { return _images[_count - 1]; }

  iterator begin() { return _images; }
  iterator end() { return _images + _count; }
  const_iterator begin() const { return _images; }
  const_iterator end() const { return _images + _count; }

  //------------------------------------------------------------------
  // Families of operations, one declaration file each.
  //------------------------------------------------------------------
#include "lumo/core/list_container_members.inc"
#include "lumo/core/list_build_members.inc"
#include "lumo/core/list_append_split_members.inc"
#include "lumo/io/native_list_members.inc"
#include "lumo/io/external_list_members.inc"
#include "lumo/io/scientific_list_members.inc"
#include "lumo/io/dispatch_list_members.inc"
#include "lumo/algebra/stats_list_members.inc"
#include "lumo/filters/fft_list_members.inc"
#include "lumo/draw/font_list_members.inc"
#include "lumo/display/list_viewer_list_members.inc"
};

}  // namespace lumo_library

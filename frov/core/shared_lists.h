// Internal to the interpreter: the lock of the image lists that the threads of `parallel` share
// (library mutex 27), and the in-use marks of the images taken out of a list while they are used.
#pragma once

#include <memory>

#include "lumo/core/image.h"
#include "lumo/core/list.h"

struct frov;

namespace frov_core {

// Whether other threads may be changing this list of the instance's run: the list of a thread
// of `parallel`, or any list of an instance whose threads still run.
bool is_shared_with_threads(const frov &fr, const void *list);

// What tells the calling thread from others in the records of running executor calls.
void *this_thread_token();

// Holds the lock for its scope; the thread that holds it may take it again. Without is_needed
// it does nothing.
class shared_lists_lock {
 public:
  explicit shared_lists_lock(bool is_needed = true);
  ~shared_lists_lock();
  shared_lists_lock(const shared_lists_lock &) = delete;
  shared_lists_lock &operator=(const shared_lists_lock &) = delete;

 private:
  bool _is_held;
};

// Gives up every hold of the calling thread for its scope, and takes them back at its end: a
// thread that waits for another one (a join, a lock of the bank, an outside program, the next
// ext() call) must not keep the others from their items meanwhile.
class shared_lists_released {
 public:
  shared_lists_released();
  ~shared_lists_released();
  shared_lists_released(const shared_lists_released &) = delete;
  shared_lists_released &operator=(const shared_lists_released &) = delete;

 private:
  unsigned int _holds;
};

//----------------------------------------------------------------------
// In-use marks. An image taken out of its list leaves in its place an empty placeholder that
// no reader can mistake for an image (every dimension 0); the mark itself is kept beside it, in
// a registry the placeholder refers to, and says which buffer was taken.
//----------------------------------------------------------------------
class in_use_mark {
 public:
  explicit in_use_mark(const float *taken_buffer);
  ~in_use_mark();
  // Makes slot the placeholder of this mark; slot must hold nothing of its own any more.
  void place_in(lumo_library::Lumo<float> &slot) const;
  in_use_mark(const in_use_mark &) = delete;
  in_use_mark &operator=(const in_use_mark &) = delete;

  // Whether slot is this mark's placeholder.
  bool is_placeholder(const lumo_library::Lumo<float> &slot) const;
  const float *taken_buffer() const { return _taken; }

 private:
  const float *_taken;
};

// The mark whose placeholder slot is, or null.
const in_use_mark *mark_of(const lumo_library::Lumo<float> &slot);
inline bool is_in_use(const lumo_library::Lumo<float> &slot) {
  // The fast test first: images that have a dimension or no pointer are no placeholders.
  if (!slot._is_shared || !slot._data || slot._width || slot._height || slot._depth || slot._spectrum) return false;
  return mark_of(slot) != nullptr;
}

// "Command '<command>': Invalid selection<selection> (image [<k>] is already used in another
// thread)." for the first selected image k that is in use.
void refuse_images_in_use(frov &fr, const lumo_library::LumoList<float> &images,
                          const lumo_library::LumoList<char> &names,
                          const lumo_library::Lumo<unsigned int> &selection, const char *command);

//----------------------------------------------------------------------
// Expressions that run command lines (ext()).
//----------------------------------------------------------------------
// Whether the expression calls ext().
bool calls_ext(const char *expression);

// An image of a list set apart while an expression whose ext() lines run on that list is
// evaluated on it: its place is marked in use, so that the lines can neither take, resize nor
// free it (taking it is the "already used" error), and it comes back to where its mark is then,
// unless a line removed the mark. An image out of the list's range, or in use already, is not
// set apart (is_apart() false, image() empty).
class image_apart {
 public:
  image_apart(lumo_library::LumoList<float> &images, unsigned int ind);
  ~image_apart();
  image_apart(const image_apart &) = delete;
  image_apart &operator=(const image_apart &) = delete;
  bool is_apart() const { return _mark != nullptr; }
  lumo_library::Lumo<float> &image() { return _image; }

 private:
  lumo_library::LumoList<float> &_images;
  unsigned int _ind;
  lumo_library::Lumo<float> _image;
  std::unique_ptr<in_use_mark> _mark;
};

}  // namespace frov_core

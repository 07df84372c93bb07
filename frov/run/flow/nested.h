// Internal to the executor: what custom-command calls, local blocks and the expression hook share
// around a nested run: in-use marks, the selected images taken out and put back, and the state
// cut back to where it stood on every way out.
#pragma once

#include <exception>

#include "frov/run/frame.h"

namespace frov_run {

//----------------------------------------------------------------------
// In-use marks: an image moved into a nested run leaves a placeholder whose width and height
// hold the moved buffer's address, with spectrum 0 and no buffer of its own.
//----------------------------------------------------------------------
inline bool is_in_use(const Lumo<float> &img) { return (img._width || img._height) && !img._spectrum; }
void mark_in_use(Lumo<float> &slot, const float *buffer);
const float *in_use_buffer(const Lumo<float> &slot);

//----------------------------------------------------------------------
// Scopes: the call-stack size, the loop records above it and the sizes of the variable slots,
// saved before a nested run and given back after it, however it ended.
//----------------------------------------------------------------------
struct scope_sizes {
  unsigned int call_stack = 0;
  unsigned int variables[128];
  explicit scope_sizes(const frov &fr);
};
// Slots 0 to 125 cut back to the sizes (slots 126 and 127 are global and keep what was added).
void cut_variables(frov &fr, const unsigned int *sizes);

//----------------------------------------------------------------------
// The selected images of a caller's lists in working lists of a nested run.
//----------------------------------------------------------------------
class working_lists {
 public:
  LumoList<float> images;
  LumoList<char> names;

  working_lists(frov &fr, LumoList<float> &caller_images, LumoList<char> &caller_names,
                const Lumo<unsigned int> &selection);
  // Puts back what is still out, if anything, when a way out skipped put_back().
  ~working_lists();
  working_lists(const working_lists &) = delete;
  working_lists &operator=(const working_lists &) = delete;

  // Copies of the selected images and their names (is_marked: with the copy mark).
  void copy_in(bool is_marked);
  // Under library mutex 27, in selection order: shared images copied, the others moved out,
  // each leaving an in-use mark. An image in use stops the pass: what it moved goes back, and
  // "Command '<command>': Invalid selection ... is already used in another thread." is raised.
  void take_out(const char *command);
  // The results in place of the selection: values assigned into shared targets, buffers
  // exchanged with the placeholders; surplus selected images removed or extra results inserted
  // after the last selected one. Finishes on every image; the first failure is kept in
  // put_back_error, to be raised afterwards.
  void put_back();
  // `+` forms: the results appended at the end of the caller's lists (is_marked: names with
  // the copy mark).
  void append_results(bool is_marked);
  std::exception_ptr put_back_error;

 private:
  frov &_fr;
  LumoList<float> &_caller_images;
  LumoList<char> &_caller_names;
  const Lumo<unsigned int> &_selection;
  // Per selected image: the address its in-use mark holds, null for a copied one.
  Lumo<const float *> _moved;
  bool _is_out = false;
  unsigned int place_of(unsigned int k) const;
};

//----------------------------------------------------------------------
// Fills whose expression runs command lines (ext()).
//----------------------------------------------------------------------
// Whether the expression calls ext().
bool calls_ext(const char *expression);
// Fills images[ind] from such an expression: the image stands apart while the fill runs, its
// place marked in use, so that the command lines cannot take, resize or free it under the fill
// (taking it is the "already used" error). It comes back to its place, unless a line removed it.
void fill_apart(LumoList<float> &images, unsigned int ind, const char *expression);

}  // namespace frov_run

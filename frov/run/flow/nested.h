// Internal to the executor: what custom-command calls, local blocks and the expression hook share
// around a nested run: in-use marks, the selected images taken out and put back, and the state
// cut back to where it stood on every way out.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "frov/core/shared_lists.h"
#include "frov/run/frame.h"

namespace frov_run {

using frov_core::calls_ext;
using frov_core::image_apart;
using frov_core::is_in_use;
using frov_core::refuse_images_in_use;

//----------------------------------------------------------------------
// Scopes: the call-stack size, the loop records above it and the sizes of the variable slots,
// saved before a nested run and given back after it, however it ended.
//----------------------------------------------------------------------
struct scope_sizes {
  unsigned int call_stack = 0;
  unsigned int variables[128];
  explicit scope_sizes(const frov &fr);
};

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

  // Copies of the selected images and their names (is_marked: with the copy mark); an image in
  // use is the "already used" error of take_out.
  void copy_in(bool is_marked, const char *command);
  // Under the lock of shared lists, in selection order: shared images copied, the others moved
  // out, each leaving an in-use mark. An image in use stops the pass: what it moved goes back, and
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
  // Per selected image: its in-use mark, null for a copied one.
  std::vector<std::unique_ptr<frov_core::in_use_mark> > _marks;
  bool _is_out = false;
  unsigned int place_of(unsigned int k) const;
};

//----------------------------------------------------------------------
// Expressions that run command lines (ext()).
//----------------------------------------------------------------------
// The in-place and `+` forms of an operation whose expression runs command lines: each selected
// image stands apart while op runs on it (or, with `+`, on its copy, appended afterwards). An
// image that an earlier line removed or took is passed over.
void apply_apart(frame &f, const std::function<void(Lumo<float> &)> &op);

}  // namespace frov_run

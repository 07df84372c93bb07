// The expression hook: a command line run from inside an expression (ext()) by the interpreter
// run that works on the expression's image list.
#include <cmath>
#include <cstdio>
#include <mutex>

#include "frov/core/registries.h"
#include "frov/core/shared_lists.h"
#include "frov/run/flow/nested.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace {
// One call at a time in the process, also from the threads of parallel pixel loops; the thread
// that holds it may enter again (a command line of ext() that evaluates ext() itself).
std::recursive_mutex ext_calls;

// The run of the calling thread that works on list; else, for a thread with no run of its own
// on it (a worker of a parallel loop of the library), the newest run on list, unless threads of
// `parallel` share it: which of them the loop belongs to can not be known.
void **find_run(const void *list) {
  const void *const thread = frov_core::this_thread_token();
  void **newest = nullptr;
  lumo::mutex_guard lock(24);
  for (unsigned int l = frov_core::frov_runs._count; l-- > 0;) {
    void **const entry = frov_core::frov_runs[l]._data;
    if (entry[1] != list) continue;
    if (entry[7] == thread) return entry;
    if (!newest) newest = entry;
  }
  if (newest && frov_core::is_shared_with_threads(*(const frov *)newest[0], list)) return nullptr;
  return newest;
}

// One call at a time: a thread that waits for its turn leaves the lock of shared lists to the
// others meanwhile (the call running may need it).
std::unique_lock<std::recursive_mutex> take_turn() {
  std::unique_lock<std::recursive_mutex> turn(ext_calls, std::try_to_lock);
  if (!turn.owns_lock()) {
    const frov_core::shared_lists_released released;
    turn.lock();
  }
  return turn;
}

}  // namespace

double frov::mp_ext(char *command, const void *list) {
  double result = std::nan("");
  const std::unique_lock<std::recursive_mutex> serialised = take_turn();
  void **const entry = find_run(list);
  if (!entry) return result;
  frov &fr = *(frov *)entry[0];
  LumoList<float> &images = *(LumoList<float> *)entry[1];
  LumoList<char> &names = *(LumoList<char> *)entry[2];
  LumoList<float> &parent_images = *(LumoList<float> *)entry[3];
  LumoList<char> &parent_names = *(LumoList<char> *)entry[4];
  const unsigned int *const scope_starts = (const unsigned int *)entry[5];
  const Lumo<unsigned int> *const command_selection = (const Lumo<unsigned int> *)entry[6];

  // The call stack (and the loop records above it) comes back on every way out, so that a
  // failing line evaluated at every pixel never piles markers up.
  const unsigned int stack_size = fr.call_stack._count;
  struct scope_end {
    frov &fr;
    unsigned int size;
    ~scope_end() {
      fr.cut_call_stack(size);
      fr.return_requested = false;
    }
  } restore{fr, stack_size};
  char marker[32];
  if (fr.debug_info_known && fr.debug_line_number != ~0U) std::snprintf(marker, sizeof(marker), "*ext#%u", fr.debug_line_number);
  else std::snprintf(marker, sizeof(marker), "*ext");
  try {
    Lumo<char>::string(marker).move_to(fr.call_stack);
    frov::strreplace_fw(command);
    const LumoList<char> items = fr.commands_line_to_LumoList(command);
    unsigned int position = 0;
    fr._run(items, position, images, names, parent_images, parent_names, scope_starts, nullptr, nullptr,
            command_selection);
  } catch (const frov_exception &) {
    // The error's text is the status: the value is NaN unless the line left a number.
  } catch (...) {
    // Nothing may leave an expression evaluated in a parallel region: any other failure is NaN
    // (an abort has set its flag, which the caller sees).
    return result;
  }
  double value;
  char end;
  if (fr.status_text._data && std::sscanf(fr.status_text._data, "%lf%c", &value, &end) == 1) result = value;
  return result;
}

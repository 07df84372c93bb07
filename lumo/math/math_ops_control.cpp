// Opcodes: control flow. Each governs the blocks of records that follow its own record, runs
// them itself and leaves run_pos on the last record of its span.
#include "lumo/lumo.h"

#include <mutex>

#include "lumo/math/math_compile.h"

namespace lumo_library {

using math::mparser;

namespace {
using math::nan_value;

// Runs the parser's branches, loops, jumps and locked blocks. Loops, break and continue meet in
// shared fields: a jump sets break_state and moves run_pos next to break_pos to end the running
// block, and the loop tests break_state after the block to stop or go on. Each loop saves the
// outer break_state, starts from no_break and restores the saved one at the end, so jumps stay
// within their own loop. Results are read from slots once the blocks have run.
void reset(mparser &mp, const unsigned long slot, const unsigned long vsize) {
  double *const s = mp.slots._data;
  if (vsize) std::fill(s + slot + 1, s + slot + 1 + vsize, nan_value);
  else s[slot] = nan_value;
}

// After a block: a break ends the loop (true), a continue is consumed.
inline bool is_broken(mparser &mp) {
  if (mp.break_state == mparser::breaking) return true;
  if (mp.break_state == mparser::continuing) mp.break_state = mparser::no_break;
  return false;
}

// The one process-wide lock of critical(); re-entrant for the thread that holds it, so that
// a critical() nested in another (directly, through a macro or a loop) does not wait on itself.
std::recursive_mutex &critical_section() {
  // Built on first use, which C++ makes thread-safe.
  static std::recursive_mutex section;
  return section;
}
}  // namespace

double mparser::mp_if(mparser &mp) {
  typedef math::words::mp_if W;
  const unsigned long *const w = mp.current_record._data;
  const unsigned long r = w[W::r], a = w[W::a], b = w[W::b], na = w[W::na], nb = w[W::nb], vsize = w[W::n];
  const bool is_true = MP_ARG(cond) != 0;
  const record *const p = mp.run_pos + 1;
  if (is_true) mp.run_block(p, na);
  else mp.run_block(p + na, nb);
  // A break or continue inside the chosen block leaves run_pos at break_pos; keeping it just
  // before that position lets the enclosing block end too. Otherwise both blocks are stepped over.
  mp.run_pos = mp.run_pos == mp.break_pos ? mp.break_pos - 1 : p + na + nb - 1;
  const unsigned long chosen = is_true ? a : b;
  double *const s = mp.slots._data;
  // The two branches may hold their results in different slots, so the chosen elements are copied
  // to r, one place for both outcomes.
  if (vsize) std::memmove(s + r + 1, s + chosen + 1, sizeof(double) * vsize);
  return s[chosen];
}

double mparser::mp_arg(mparser &mp) {
  typedef math::words::mp_arg W;
  const unsigned long *const w = mp.current_record._data;
  double *const s = mp.slots._data;
  const unsigned long r = w[W::r], n = w[W::height] - W::fixed_words, vsize = w[W::n];
  int i = math::to_int32(MP_ARG(ind));
  // Negative indices count from the end: with n = 3, -1 becomes 3, the last value. Values are
  // numbered from 1.
  if (i < 0) i += (int)n + 1;
  if (i > 0 && (unsigned long)i <= n) {
    const unsigned long chosen = w[W::fixed_words + i - 1];
    if (!vsize) return s[chosen];
    std::memmove(s + r + 1, s + chosen + 1, sizeof(double) * vsize);
    return nan_value;
  }
  if (i == 0 && !vsize) return MP_ARG(ind);
  // Out of range, or the index itself where a vector is expected: a zero vector.
  if (!vsize) return 0;
  std::fill(s + r + 1, s + r + 1 + vsize, 0.0);
  return nan_value;
}

double mparser::mp_do(mparser &mp) {
  typedef math::words::mp_do W;
  const unsigned long *const w = mp.current_record._data;
  const unsigned long body = w[W::r], cond = w[W::cond], nbody = w[W::nbody], ncond = w[W::ncond], vsize = w[W::n];
  const record *const p_body = mp.run_pos + 1, *const p_cond = p_body + nbody;
  if (w[W::is_reset]) reset(mp, body, vsize);
  if (w[W::is_reset_cond]) mp.slots._data[cond] = 0;
  const unsigned int saved = mp.break_state;
  mp.break_state = no_break;
  do {
    mp.run_block(p_body, nbody);
    // A continue in the body is consumed here, so the condition is still evaluated before the next
    // pass.
    if (is_broken(mp)) break;
    mp.run_block(p_cond, ncond);
    if (is_broken(mp)) break;
  } while (mp.slots._data[cond] != 0);
  mp.break_state = saved;
  mp.run_pos = p_cond + ncond - 1;
  return mp.slots._data[body];
}

double mparser::mp_while(mparser &mp) {
  typedef math::words::mp_while W;
  const unsigned long *const w = mp.current_record._data;
  const unsigned long body = w[W::r], cond = w[W::cond], ncond = w[W::ncond], nbody = w[W::nbody], vsize = w[W::n];
  const record *const p_cond = mp.run_pos + 1, *const p_body = p_cond + ncond;
  // After this reset, a loop whose body never runs gives NaN, not a value from an earlier run.
  if (w[W::is_reset]) reset(mp, body, vsize);
  if (w[W::is_reset_cond]) mp.slots._data[cond] = 0;
  const unsigned int saved = mp.break_state;
  mp.break_state = no_break;
  for (;;) {
    mp.run_block(p_cond, ncond);
    if (mp.break_state == breaking) break;
    if (mp.slots._data[cond] == 0) break;
    // A continue raised by the condition skips the body but not the next test.
    if (!mp.break_state) {
      mp.run_block(p_body, nbody);
      if (mp.break_state == breaking) break;
    }
    mp.break_state = no_break;
  }
  mp.break_state = saved;
  mp.run_pos = p_body + nbody - 1;
  return mp.slots._data[body];
}

double mparser::mp_for(mparser &mp) {
  typedef math::words::mp_for W;
  const unsigned long *const w = mp.current_record._data;
  const unsigned long body = w[W::r], vsize = w[W::n], cond = w[W::cond], ninit = w[W::ninit], ncond = w[W::ncond],
                      nbody = w[W::nbody], nstep = w[W::nstep];
  const record *const p_init = mp.run_pos + 1, *const p_cond = p_init + ninit, *const p_body = p_cond + ncond,
                      *const p_step = p_body + nbody;
  if (w[W::is_reset]) reset(mp, body, vsize);
  if (w[W::is_reset_cond]) mp.slots._data[cond] = 0;
  const unsigned int saved = mp.break_state;
  mp.break_state = no_break;
  mp.run_block(p_init, ninit);
  // A break or continue in the initialisation skips the whole loop.
  if (!mp.break_state)
    for (;;) {
      mp.run_block(p_cond, ncond);
      if (mp.break_state == breaking) break;
      if (mp.slots._data[cond] == 0) break;
      if (!mp.break_state) {
        mp.run_block(p_body, nbody);
        // A continue ends the body only; the step still runs, so a counter keeps moving. A
        // continue in the condition, by contrast, skips body and step together.
        if (is_broken(mp)) break;
        mp.run_block(p_step, nstep);
        if (is_broken(mp)) break;
      }
      mp.break_state = no_break;
    }
  mp.break_state = saved;
  mp.run_pos = p_step + nstep - 1;
  return mp.slots._data[body];
}

double mparser::mp_break(mparser &mp) {
  mp.break_state = breaking;
  // The advance to the next record then reaches break_pos, which ends the block.
  mp.run_pos = mp.break_pos - 1;
  return nan_value;
}

double mparser::mp_continue(mparser &mp) {
  mp.break_state = continuing;
  mp.run_pos = mp.break_pos - 1;
  return nan_value;
}

double mparser::mp_critical(mparser &mp) {
  typedef math::words::mp_critical W;
  const unsigned long *const w = mp.current_record._data;
  const unsigned long r = w[W::r], n = w[W::nblock];
  const record *const p = mp.run_pos + 1;
  {
    // The guard's scope ends before the result is read, and it unlocks as well when the block
    // throws.
    std::lock_guard<std::recursive_mutex> lock(critical_section());
    mp.run_block(p, n);
  }
  --mp.run_pos;
  return mp.slots._data[r];
}

double mparser::mp_breakpoint(mparser &) {
  // Lets a long evaluation be stopped: the abort flag is polled here and raises the exception;
  // otherwise the opcode just gives NaN.
  if (lumo::load_flag(lumo::abort_flag())) throw LumoAbortException();
  return nan_value;
}

}  // namespace lumo_library

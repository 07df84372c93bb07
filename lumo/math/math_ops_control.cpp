// Opcodes: control flow. Each governs the blocks of records that follow its own record, runs
// them itself and leaves run_pos on the last record of its span.
#include "lumo/lumo.h"

#include <mutex>

#include "lumo/math/math_compile.h"

namespace lumo_library {

using math::mparser;

namespace {
const double nan_value = std::numeric_limits<double>::quiet_NaN();

void reset(mparser &mp, const unsigned long slot, const unsigned long vsize) {
  double *const s = mp.slots._data;
  if (vsize) std::fill(s + slot + 1, s + slot + 1 + vsize, nan_value);
  else s[slot] = nan_value;
}

// After a block: a break ends the loop (true), a continue is consumed.
inline bool is_broken(mparser &mp) {
  if (mp.break_state == 1) return true;
  if (mp.break_state == 2) mp.break_state = 0;
  return false;
}

// The one process-wide lock of critical(); re-entrant for the thread that holds it, so that
// a critical() nested in another (directly, through a macro or a loop) does not wait on itself.
std::recursive_mutex &critical_section() {
  static std::recursive_mutex section;
  return section;
}
}  // namespace

double mparser::mp_if(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  const unsigned long r = w[1], a = w[3], b = w[4], na = w[5], nb = w[6], vsize = w[7];
  const bool is_true = mp.slots._data[w[2]] != 0;
  const record *const p = mp.run_pos + 1;
  if (is_true) mp.run_block(p, na);
  else mp.run_block(p + na, nb);
  mp.run_pos = mp.run_pos == mp.break_pos ? mp.break_pos - 1 : p + na + nb - 1;
  const unsigned long chosen = is_true ? a : b;
  double *const s = mp.slots._data;
  if (vsize) std::memmove(s + r + 1, s + chosen + 1, sizeof(double) * vsize);
  return s[chosen];
}

double mparser::mp_arg(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  double *const s = mp.slots._data;
  const unsigned long r = w[1], n = w[2] - 5, vsize = w[3];
  int i = math::to_int32(s[w[4]]);
  if (i < 0) i += (int)n + 1;
  if (i > 0 && (unsigned long)i <= n) {
    const unsigned long chosen = w[4 + i];
    if (!vsize) return s[chosen];
    std::memmove(s + r + 1, s + chosen + 1, sizeof(double) * vsize);
    return nan_value;
  }
  if (i == 0 && !vsize) return s[w[4]];
  // Out of range, or the index itself where a vector is expected: a zero vector.
  if (!vsize) return 0;
  std::fill(s + r + 1, s + r + 1 + vsize, 0.0);
  return nan_value;
}

double mparser::mp_do(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  const unsigned long body = w[1], cond = w[2], nbody = w[3], ncond = w[4], vsize = w[5];
  const record *const p_body = mp.run_pos + 1, *const p_cond = p_body + nbody;
  if (w[6]) reset(mp, body, vsize);
  if (w[7]) mp.slots._data[cond] = 0;
  const unsigned int saved = mp.break_state;
  mp.break_state = 0;
  do {
    mp.run_block(p_body, nbody);
    if (is_broken(mp)) break;
    mp.run_block(p_cond, ncond);
    if (is_broken(mp)) break;
  } while (mp.slots._data[cond] != 0);
  mp.break_state = saved;
  mp.run_pos = p_cond + ncond - 1;
  return mp.slots._data[body];
}

double mparser::mp_while(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  const unsigned long body = w[1], cond = w[2], ncond = w[3], nbody = w[4], vsize = w[5];
  const record *const p_cond = mp.run_pos + 1, *const p_body = p_cond + ncond;
  if (w[6]) reset(mp, body, vsize);
  if (w[7]) mp.slots._data[cond] = 0;
  const unsigned int saved = mp.break_state;
  mp.break_state = 0;
  for (;;) {
    mp.run_block(p_cond, ncond);
    if (mp.break_state == 1) break;
    if (mp.slots._data[cond] == 0) break;
    if (!mp.break_state) {
      mp.run_block(p_body, nbody);
      if (mp.break_state == 1) break;
    }
    mp.break_state = 0;
  }
  mp.break_state = saved;
  mp.run_pos = p_body + nbody - 1;
  return mp.slots._data[body];
}

double mparser::mp_for(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  const unsigned long body = w[1], vsize = w[2], cond = w[3], ninit = w[4], ncond = w[5], nbody = w[6], nstep = w[7];
  const record *const p_init = mp.run_pos + 1, *const p_cond = p_init + ninit, *const p_body = p_cond + ncond,
                      *const p_step = p_body + nbody;
  if (w[8]) reset(mp, body, vsize);
  if (w[9]) mp.slots._data[cond] = 0;
  const unsigned int saved = mp.break_state;
  mp.break_state = 0;
  mp.run_block(p_init, ninit);
  if (!mp.break_state)
    for (;;) {
      mp.run_block(p_cond, ncond);
      if (mp.break_state == 1) break;
      if (mp.slots._data[cond] == 0) break;
      if (!mp.break_state) {
        mp.run_block(p_body, nbody);
        if (is_broken(mp)) break;
        mp.run_block(p_step, nstep);
        if (is_broken(mp)) break;
      }
      mp.break_state = 0;
    }
  mp.break_state = saved;
  mp.run_pos = p_step + nstep - 1;
  return mp.slots._data[body];
}

double mparser::mp_break(mparser &mp) {
  mp.break_state = 1;
  mp.run_pos = mp.break_pos - 1;
  return nan_value;
}

double mparser::mp_continue(mparser &mp) {
  mp.break_state = 2;
  mp.run_pos = mp.break_pos - 1;
  return nan_value;
}

double mparser::mp_critical(mparser &mp) {
  const unsigned long *const w = mp.current_record._data;
  const unsigned long r = w[1], n = w[2];
  const record *const p = mp.run_pos + 1;
  {
    std::lock_guard<std::recursive_mutex> lock(critical_section());
    mp.run_block(p, n);
  }
  --mp.run_pos;
  return mp.slots._data[r];
}

double mparser::mp_breakpoint(mparser &) {
  if (*lumo::abort_flag()) throw LumoAbortException();
  return nan_value;
}

}  // namespace lumo_library

// The expression engine as the library's users see it: formula fills, evaluations of an
// expression at points, the expression operands of the pointwise operators, and the abort hook.
// The compiler and evaluator themselves are internal to lumo/math (math_parser.h).
#pragma once

#include "lumo/core/image.h"
#include "lumo/core/list.h"

namespace lumo_library {

namespace lumo {
// The interpreter's registry of abort flags by thread (its abort_ptr): with a null argument it
// returns the calling thread's flag. The library never links the interpreter; until one is set,
// the hook answers a shared flag that is always false.
typedef bool *(*abort_flag_hook)(bool *flag);
void set_abort_flag_hook(abort_flag_hook hook);
bool *abort_flag();

// The interpreter's bridge for ext(): runs command (writable: it may be changed in place) as a
// command line of the interpreter run whose image list is list, and returns that run's status
// read as a number, or NaN. Until an interpreter sets the hook, ext() gives NaN.
typedef double (*ext_hook)(char *command, const void *list);
void set_ext_hook(ext_hook hook);
}  // namespace lumo

// The formula evaluations exist for float images.
template<>
Lumo<float> &Lumo<float>::_fill_formula(const char *expression, const LumoList<float> *list_inputs,
                                        LumoList<float> *list_outputs, const char *calling_function,
                                        const Lumo<float> *provides_copy);
template<>
const Lumo<float> &Lumo<float>::_eval(Lumo<double> &output, Lumo<float> *img_output, const char *expression, double x,
                                      double y, double z, double c, const LumoList<float> *list_inputs,
                                      LumoList<float> *list_outputs) const;
template<>
Lumo<double> Lumo<float>::_eval(Lumo<float> *img_output, const char *expression, const Lumo<double> &xyzc,
                                const LumoList<float> *list_inputs, LumoList<float> *list_outputs) const;

#define LUMO_EXPRESSION_OPERAND_DECLARATION_(member) \
  template<> Lumo<float> &Lumo<float>::member(const char *expression, LumoList<float> &images);
LUMO_EXPRESSION_OPERAND_DECLARATION_(operator_pluseq)
LUMO_EXPRESSION_OPERAND_DECLARATION_(operator_minuseq)
LUMO_EXPRESSION_OPERAND_DECLARATION_(operator_muleq)
LUMO_EXPRESSION_OPERAND_DECLARATION_(operator_diveq)
LUMO_EXPRESSION_OPERAND_DECLARATION_(operator_modeq)
LUMO_EXPRESSION_OPERAND_DECLARATION_(operator_andeq)
LUMO_EXPRESSION_OPERAND_DECLARATION_(operator_oreq)
LUMO_EXPRESSION_OPERAND_DECLARATION_(operator_xoreq)
LUMO_EXPRESSION_OPERAND_DECLARATION_(operator_brseq)
LUMO_EXPRESSION_OPERAND_DECLARATION_(operator_blseq)
LUMO_EXPRESSION_OPERAND_DECLARATION_(min)
LUMO_EXPRESSION_OPERAND_DECLARATION_(max)
LUMO_EXPRESSION_OPERAND_DECLARATION_(pow)
LUMO_EXPRESSION_OPERAND_DECLARATION_(rol)
LUMO_EXPRESSION_OPERAND_DECLARATION_(ror)
LUMO_EXPRESSION_OPERAND_DECLARATION_(operator_eq)
LUMO_EXPRESSION_OPERAND_DECLARATION_(operator_neq)
LUMO_EXPRESSION_OPERAND_DECLARATION_(operator_gt)
LUMO_EXPRESSION_OPERAND_DECLARATION_(operator_ge)
LUMO_EXPRESSION_OPERAND_DECLARATION_(operator_lt)
LUMO_EXPRESSION_OPERAND_DECLARATION_(operator_le)
#undef LUMO_EXPRESSION_OPERAND_DECLARATION_

namespace lumo {
// Evaluations of an expression at the points of xyzc (four values each) against an empty image.
Lumo<double> eval(const char *expression, const Lumo<double> &xyzc);
}  // namespace lumo

}  // namespace lumo_library

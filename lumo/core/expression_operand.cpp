// Pointwise operators whose second operand is a formula or a sequence of numbers: the operand is
// filled into a copy of the image (the formula reading the image itself, unchanged), then the
// operator's image form applies.
#include "lumo/lumo.h"

namespace lumo_library {

namespace {
// Evaluates the text into a scratch image of the same size, then hands both images to apply, which
// changes img in place. The scratch starts as an owned copy of img, and img is also passed to
// _fill as the source to read, so a formula sees the original values while the scratch is being
// overwritten. Text that is neither a formula nor a value list throws from _fill before apply
// runs.
template<typename Apply>
Lumo<float> &with_expression(Lumo<float> &img, const char *const expression, LumoList<float> &images,
                             const char *const calling_name, Apply &&apply) {
  if (img.is_empty()) return img;
  Lumo<float> operand(img, false);
  // The first true repeats a short list and the second allows formulas: "1,2" on an image of four
  // values gives the operand 1,2,1,2, and "3" gives 3 everywhere.
  operand._fill(expression, true, true, &images, &images, calling_name, &img);
  apply(img, operand);
  return img;
}
}  // namespace

// Defines the float specialisation of one member. The statement is pasted into a lambda without
// captures, so img and operand in it are the lambda's parameters; calling_name is passed on to
// _fill for its error messages.
#define LUMO_EXPRESSION_OPERAND_(member, calling_name, statement) \
  template<> \
  Lumo<float> &Lumo<float>::member(const char *const expression, LumoList<float> &images) { \
    return with_expression(*this, expression, images, calling_name, \
                           [](Lumo<float> &img, const Lumo<float> &operand) { statement; }); \
  }

LUMO_EXPRESSION_OPERAND_(operator_pluseq, "operator+=", img += operand)
LUMO_EXPRESSION_OPERAND_(operator_minuseq, "operator-=", img -= operand)
LUMO_EXPRESSION_OPERAND_(operator_muleq, "operator*=", img.mul(operand))
LUMO_EXPRESSION_OPERAND_(operator_diveq, "operator/=", img.div(operand))
LUMO_EXPRESSION_OPERAND_(operator_modeq, "operator%=", img %= operand)
LUMO_EXPRESSION_OPERAND_(operator_andeq, "operator&=", img &= operand)
LUMO_EXPRESSION_OPERAND_(operator_oreq, "operator|=", img |= operand)
LUMO_EXPRESSION_OPERAND_(operator_xoreq, "operator^=", img ^= operand)
LUMO_EXPRESSION_OPERAND_(operator_brseq, "operator<<=", img <<= operand)
LUMO_EXPRESSION_OPERAND_(operator_blseq, "operator>>=", img >>= operand)
LUMO_EXPRESSION_OPERAND_(min, "min", img.min(operand))
LUMO_EXPRESSION_OPERAND_(max, "max", img.max(operand))
LUMO_EXPRESSION_OPERAND_(pow, "pow", img.pow(operand))
LUMO_EXPRESSION_OPERAND_(rol, "rol", img.rol(operand))
LUMO_EXPRESSION_OPERAND_(ror, "ror", img.ror(operand))
LUMO_EXPRESSION_OPERAND_(operator_eq, "operator_eq", img.operator_eq(operand))
LUMO_EXPRESSION_OPERAND_(operator_neq, "operator_neq", img.operator_neq(operand))
LUMO_EXPRESSION_OPERAND_(operator_gt, "operator_gt", img.operator_gt(operand))
LUMO_EXPRESSION_OPERAND_(operator_ge, "operator_ge", img.operator_ge(operand))
LUMO_EXPRESSION_OPERAND_(operator_lt, "operator_lt", img.operator_lt(operand))
LUMO_EXPRESSION_OPERAND_(operator_le, "operator_le", img.operator_le(operand))
#undef LUMO_EXPRESSION_OPERAND_

}  // namespace lumo_library

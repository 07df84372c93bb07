// Variable assignment items: single, compound and multiple assignments, what is no assignment,
// scopes, and the log lines.
#include <string>

#include "frov/command_lines.h"

using namespace frov_test;

// Runs lines that assign variables and reads the values back through the status set by 'u', then
// checks the errors of refused items. A list of names takes either one value for all or one value
// per name, so 'a,b=5' gives 5/5 while 'a,b=1,2,3' is looked up as a command. The second test
// checks what assignments write to the log.
TEST(Assignments, Values) {
  // The chain from x=6 goes 3, 9, 4.5, 3.5, 12.25: '/=' keeps the fraction and '^=' is a power. -1
  // modulo 3 is 2, not -1. 6&3 is 2, and 2|8 is 10.
  const line_case cases[] = {
      {"v - a=1,2,3 u $a", {}, {}, "1,2,3"},
      {"v - a,b=1,2 u $a/$b", {}, {}, "1/2"},
      {"v - a,b=5 u $a/$b", {}, {}, "5/5"},
      {"v - a,b= u [$a/$b]", {}, {}, "[/]"},
      {"v - a,b=1, u [$a/$b]", {}, {}, "[1/]"},
      {"v - a==b u $a", {}, {}, "=b"},
      {"v - x.=abc x.= x.=d u $x", {}, {}, "abcd"},
      {"v - x=3 x<<=2 u $x", {}, {}, "12"},
      {"v - x=-1 x%=3 u $x", {}, {}, "2"},
      {"v - x=6 x>>=1 x*=3 x/=2 x-=1 x^=2 u $x", {}, {}, "12.25"},
      {"v - x=6 x&=3 x|=8 u $x", {}, {}, "10"},
      {"v - a,b=1,2 a,b+=10 u $a/$b", {}, {}, "11/12"},
      {"v - _g=1 __h=2 a9=3 u $_g$__h$a9", {}, {}, "123"},
      {"v - -x=2 u $x", {}, {}, "2"},
      // Not assignments: the item is no command and no file.
      {"v - a<=b", {}, {}, nullptr, nullptr, "*** Error in ./ *** Unknown command or filename 'a<=b' (did you mean '<=' ?)."},
      {"v - a,b=1,2,3", {}, {}, nullptr, nullptr, "*** Error in ./ *** Unknown command or filename 'a,b=1,2,3'."},
      {"v - a,,b=1", {}, {}, nullptr, nullptr, "*** Error in ./ *** Unknown command or filename 'a,,b=1'."},
      {"v - 9a=1", {}, {}, nullptr, nullptr, "*** Error in ./ *** Unknown command or filename '9a=1' (did you mean '!=' ?)."},
      {"v - x+=1", {}, {}, nullptr, nullptr, "*** Error in ./ *** Operation '+=' requested on undefined variable 'x'."},
      {"v - x=a x*=2", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Operation '*=' requested on non-numerical variable 'x=a'."},
      {"v - x=1 x<<=b", {}, {}, nullptr, nullptr,
       "*** Error in ./ *** Operation '<<=' requested on variable 'x', with non-numerical argument 'b'."},
  };
  for (const line_case &c : cases) expect_line(c);
  // A name of 256 characters is refused; only the presence of an error is checked, not its text.
  const std::string long_name = "v - " + std::string(256, 'n') + "=1";
  EXPECT_TRUE(run_line(long_name.c_str()).is_error);
}

TEST(Assignments, LogLines) {
  // A leading underscore makes the variable global. An update logs the operand, then the result
  // after '->': 1+2 gives 3, and 3<<1 gives 6.
  const line_case cases[] = {
      {"x=1 _y=2", {}, {}, nullptr, "[frov]-0./ Set local variable 'x=1'.\n[frov]-0./ Set global variable '_y=2'.", no_error},
      {"x=1 x+=2 x<<=1", {}, {}, nullptr,
       "[frov]-0./ Set local variable 'x=1'.\n[frov]-0./ Update local variable 'x+=2'->'3'.\n"
       "[frov]-0./ Update local variable 'x<<=1'->'6'.",
       no_error},
      {"a,b=1,2 a,b*=3", {}, {}, nullptr,
       "[frov]-0./ Set multiple variables 'a=1', 'b=2'.\n[frov]-0./ Update multiple variables 'a*=3'->'3', 'b*=3'->'6'.",
       no_error},
  };
  for (const line_case &c : cases) expect_line(c);
}

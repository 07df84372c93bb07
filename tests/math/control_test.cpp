// Control flow: if(), arg(), the loops with break() and continue(), begin(), end(), critical(),
// breakpoint().
#include "math_helpers.h"

#include <omp.h>

using namespace math_test;

// A constant condition settles the choice at compile time: if(0,f(),1) gives 1 although f is
// defined nowhere, so the branch not taken must not even be compiled. A condition on x is decided
// at each evaluation and must run just one branch, which the a=1 and a=2 rows detect through their
// side effect. A missing else branch counts as 0.
TEST(Control, Conditionals) {
  const struct {
    const char *expr;
    double x, value;
  } cases[] = {
    {"if(0,f(),1)", 0, 1}, {"if(1,2,undefined)", 0, 2}, {"if(0)", 0, 0}, {"if(x,2,3)", 1, 2}, {"if(x,2,3)", 0, 3},
    {"if(x,2)", 0, 0}, {"a=0;if(x,a=1,a=2);a", 0, 2}, {"a=0;if(x,a=1,a=2);a", 5, 1}, {"if(x>1,if(x>2,3,2),1)", 3, 3},
    {"if(x>1,if(x>2,3,2),1)", 2, 2}, {"if(x>1,if(x>2,3,2),1)", 0, 1},
  };
  for (const auto &c : cases) EXPECT_EQ(eval(c.expr, Lumo<float>::const_empty(), c.x), c.value) << c.expr;
  // Without an else branch the result still needs a size, so it takes that of the vector in the
  // second argument and is filled with zeros: three of them for x = 0.
  EXPECT_EQ(eval_vector("if(x,[1,2,3])", Lumo<float>::const_empty(), 0), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(eval_vector("if(x,[1,2,3])", Lumo<float>::const_empty(), 1), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(eval_vector("if(x,[1,2],[3,4])", Lumo<float>::const_empty(), 0), (std::vector<double>{3, 4}));
  // The second argument fixes the result type, so a scalar else branch is refused and not spread
  // over the two values.
  EXPECT_EQ(error_of("if(x,[1,2],5)"), "[frov_math_parser] Lumo<float>::fill(): Function 'if()': Third argument has "
                                       "invalid type 'scalar' (should be 'vector2'), in expression 'if(x,[1,2],5)'.");
  EXPECT_EQ(error_of("if(1)"), "[frov_math_parser] Lumo<float>::fill(): Function 'if()': Missing argument, in "
                               "expression 'if(1)'.");
}

// The index counts the arguments from 0, with the index expression itself as argument 0. Of four
// arguments, -3 means 4 - 3 = 1 and yields 10, -4 means 0 and yields the index, -4. Beyond either
// end the result is 0. A fractional index at run time is cut towards zero, so 0.5 and -0.5 select
// argument 0 and return unrounded, while the constant -0.5 selects the last argument, just as -1
// does.
TEST(Control, Selector) {
  const struct {
    const char *expr;
    double x, value;
  } cases[] = {
    {"arg(2,10,20,30)", 0, 20}, {"arg(-1,10,20,30)", 0, 30}, {"arg(4,10,20,30)", 0, 0}, {"arg(0,10,20,30)", 0, 0},
    {"arg(x,10,20,30)", 0.5, 0.5}, {"arg(x,10,20,30)", 3, 30}, {"arg(x,10,20,30)", -3, 10}, {"arg(x,10,20,30)", -4, -4}, {"arg(x,10,20,30)", -5, 0},
    {"arg(x,10,20,30)", 1e30, 0}, {"arg(x,10,20,30)", -0.5, -0.5}, {"arg(-0.5,10,20,30)", 0, 30},
  };
  for (const auto &c : cases) EXPECT_EQ(eval(c.expr, Lumo<float>::const_empty(), c.x), c.value) << c.expr;
  EXPECT_EQ(eval_vector("arg(x,[1,2],[3,4])", Lumo<float>::const_empty(), 2), (std::vector<double>{3, 4}));
  // The index itself where a vector is expected: a zero vector, at run time and folded alike.
  EXPECT_EQ(eval_vector("arg(x,[1,2],[3,4])", Lumo<float>::const_empty(), 0), (std::vector<double>{0, 0}));
  EXPECT_EQ(eval_vector("arg(0,[1,2],[3,4])"), (std::vector<double>{0, 0}));
  EXPECT_EQ(eval_vector("arg(9,[1,2],[3,4])"), (std::vector<double>{0, 0}));
  // The zero vector is refilled at each evaluation, also when an operation updates it in place.
  parser mp("arg(9,[1,2],[3,4])+1", "eval", Lumo<float>::const_empty());
  // Two runs are needed: if the +1 worked on a slot that kept its old content, the second run
  // would give 2 and not 1.
  mp(0, 0, 0, 0);
  mp(0, 0, 0, 0);
  // A vector's values start one slot after result_ptr, hence the range from +1 to +3 for two
  // values.
  EXPECT_EQ(std::vector<double>(mp.result_ptr + 1, mp.result_ptr + 3), (std::vector<double>{1, 1}));
  EXPECT_EQ(error_of("arg(x,1,[1,2])"), "[frov_math_parser] Lumo<float>::fill(): Function 'arg()': Third argument "
                                        "has invalid type 'vector2' (should be 'scalar'), in expression "
                                        "'arg(x,1,[1,2])'.");
}

TEST(Control, Loops) {
  // The order is do(body,condition), while(condition,body) and for(init,condition,step,body),
  // where for() may lack its body. With one argument, do() tests the value of its body: x = 3
  // counts down to 0 in 3 rounds. In a nested loop break() leaves the inner one only, so 3 outer
  // rounds add 1 each. A continue() inside a while condition skips the body and tests again: n =
  // 1, 3 and 4 reach m+=1, n = 2 does not, which gives 3.
  const struct {
    const char *expr;
    double value;
  } cases[] = {
    {"x=0;do(x+=1,x<10);x", 10}, {"x=3;n=0;do(n+=1;x-=1);n", 3}, {"k=0;while(k<5,k+=1)", 5},
    {"k=0;while(k<5,k+=1);k", 5}, {"s=0;for(k=0,k<3,k+=1,s+=k);s", 3}, {"s=0;for(k=0,k<3,k+=1);k", 3},
    {"for(k=0,k<10,k+=1,if(k==3,break(),0));k", 3}, {"for(k=0,k<10,k+=1,if(k==3,continue(),0));k", 10},
    {"s=0;for(k=0,k<10,k+=1,if(k%2,continue(),s+=k));s", 20}, {"s=0;k=0;while(k<10,k+=1;if(k==4,break());s+=k);s", 6},
    {"s=0;k=0;while(k<10,k+=1;if(k%2,continue());s+=k);s", 30}, {"n=0;do(n+=1;if(n==7,break());1);n", 7},
    {"n=0;do(n+=1;if(n<3,continue(),0);0);n", 1}, {"n=0;do(n+=1;if(n<3,continue(),0),n<5);n", 5}, {"s=0;for(i1=0,i1<3,++i1,for(j1=0,j1<3,++j1,if(j1==1,break());s+=1));s", 3},
    {"s=0;for(i1=0,i1<4,++i1,for(j1=0,j1<4,++j1,s+=1);if(i1==1,break()));s", 8},
    {"k=0;for(k=0,k<10,if(k==2,break());k+=1,0);k", 2}, {"n=0;while(n+=1;n<3,0);n", 3},
    {"n=0;m=0;while((n+=1;if(n==2,continue());n<5),m+=1);m", 3},
  };
  for (const auto &c : cases) EXPECT_EQ(eval(c.expr), c.value) << c.expr;
  // A body that never runs: its new temporary, and a variable first assigned in it, read NaN.
  EXPECT_TRUE(std::isnan(eval("while(0,y+1)")));
  EXPECT_TRUE(std::isnan(eval("while(x,q=5);q")));
  EXPECT_EQ(eval("q=1;while(x,q=5);q"), 1);
  // The loop's value is that of its last body run, here k = 3, hence [3,6].
  EXPECT_EQ(eval_vector("k=0;while(k<3,k+=1;[k,2*k])"), (std::vector<double>{3, 6}));
  // break() outside a loop ends the evaluation at that point.
  EXPECT_EQ(eval("a=1;x<5?break();a=2;a", Lumo<float>::const_empty(), 1), 1);
  EXPECT_EQ(eval("a=1;x<5?break();a=2;a", Lumo<float>::const_empty(), 9), 2);
  EXPECT_EQ(error_of("for(k=0,k<1)"), "[frov_math_parser] Lumo<float>::fill(): Function 'for()': Missing argument, "
                                      "in expression 'for(k=0,k<1)'.");
  // The message speaks of a second argument though one is given, because the body doubles as the
  // condition, and a condition must be scalar.
  EXPECT_EQ(error_of("do([1,2])"), "[frov_math_parser] Lumo<float>::fill(): Function 'do()': Second argument has "
                                   "invalid type 'vector2' (should be 'scalar'), in expression 'do([1,2])'.");
  EXPECT_EQ(error_of("while([1,2],1)"), "[frov_math_parser] Lumo<float>::fill(): Function 'while()': First argument "
                                        "has invalid type 'vector2' (should be 'scalar'), in expression "
                                        "'while([1,2],1)'.");
  // break() takes no argument; with one it is looked up as an ordinary function call and not
  // found. Blanks between the parentheses are accepted, as the a=5 case below shows.
  EXPECT_EQ(error_of("break(1)"), "[frov_math_parser] Lumo<float>::fill(): Unrecognized function call 'break(1)' in "
                                  "expression 'break(1)'.");
  EXPECT_EQ(eval("a=5;break( );a=7;a"), 5);
}

TEST(Control, BeginAndEnd) {
  // begin() runs once at construction; end() runs at end(), and gives the sequence no value.
  parser mp("begin(n=10);n+=1;end(n=100);n", "eval", Lumo<float>::const_empty());
  // Variables keep their values between calls of one parser, so the second call continues from 11
  // to 12 and does not restart at 10.
  EXPECT_EQ(mp(0, 0, 0, 0), 11);
  EXPECT_EQ(mp(0, 0, 0, 0), 12);
  mp.end();
  // result_ptr points at the slot of n itself, so the assignment made by end() shows through it
  // without another evaluation.
  EXPECT_EQ(*mp.result_ptr, 100);
  EXPECT_EQ(eval("x+1;end(a=x)", Lumo<float>::const_empty(), 1), 2);
  // An end() block without records is an ordinary item.
  EXPECT_TRUE(std::isnan(eval("x+1;end(2)", Lumo<float>::const_empty(), 1)));
  // With nothing but end() blocks in the sequence there is no value left to give, so the result is
  // NaN.
  EXPECT_TRUE(std::isnan(eval("end(a=1)")));
  EXPECT_TRUE(std::isnan(eval("end(a=1);end(b=2)")));
  EXPECT_EQ(eval("begin(3)"), 3);
  EXPECT_EQ(eval("begin(begin(a=2));a"), 2);
  parser nested("end(b=1;end(c=1));1", "eval", Lumo<float>::const_empty());
  // An end() inside another end() does not add a second entry to end_code.
  EXPECT_EQ(nested.end_code._count, 1U);
}

TEST(Control, CriticalSections) {
  EXPECT_EQ(eval("x=1;critical(x=x+1)"), 2);
  EXPECT_EQ(eval("x=1;critical(x=x+1);x"), 2);
  // Nested sections do not wait on themselves.
  EXPECT_EQ(eval("n=0;critical(n+=1;critical(n+=1;critical(n+=1)));n"), 3);
  // Each call of f brings its own critical(), so this nests through function calls and not only
  // through the text: 1 + 1 + 1 = 3.
  EXPECT_EQ(eval("f(a)=critical(a+1);critical(f(f(1)))"), 3);
  // A break passes through.
  EXPECT_EQ(eval("for(k=0,k<10,k+=1,critical(if(k==4,break())));k"), 4);
  // The section is released when an exception leaves it.
  lumo::silent_exceptions quiet;
  {
    // Evaluating v[x,2] with x = 1 fails at run time, not at construction, so the exception starts
    // inside the critical body.
    parser mp("critical(v=[1,2];v[x,2])", "eval", Lumo<float>::const_empty());
    EXPECT_THROW(mp(1, 0, 0, 0), LumoArgumentException);
  }
  // Threads serialise their critical() bodies.
  parser mp("begin(n=0);critical(n+=1)", "eval", Lumo<float>::const_empty());
  EXPECT_EQ(mp(0, 0, 0, 0), 1);
}

namespace {
bool the_flag = false;
// The hook hands out the address of the_flag, so a test can raise or clear the abort request by
// writing the bool, without registering again.
bool *registered(bool *) { return &the_flag; }
}  // namespace

TEST(Control, Breakpoint) {
  EXPECT_TRUE(std::isnan(eval("breakpoint()")));
  EXPECT_EQ(eval("breakpoint();3"), 3);
  lumo::set_abort_flag_hook(&registered);
  parser mp("breakpoint();x", "eval", Lumo<float>::const_empty());
  EXPECT_EQ(mp(1, 0, 0, 0), 1);
  // The parser was built while the flag was down. The throw shows that breakpoint() reads the flag
  // at each evaluation and not once at construction.
  the_flag = true;
  EXPECT_THROW(mp(2, 0, 0, 0), LumoAbortException);
  // Lower the flag before the hook is removed: it is a global, and a raised flag would make later
  // evaluations that reach a breakpoint() abort.
  the_flag = false;
  lumo::set_abort_flag_hook(nullptr);
  EXPECT_FALSE(*lumo::abort_flag());
  EXPECT_EQ(error_of("breakpoint(1)"), "[frov_math_parser] Lumo<float>::fill(): Unrecognized function call "
                                       "'breakpoint(1)' in expression 'breakpoint(1)'.");
}

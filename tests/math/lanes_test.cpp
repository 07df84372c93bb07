// Fills evaluated over runs of points give exactly the values of the point-by-point evaluation,
// and leave the slot memory as it would (end() sees the last point's values).
#include "math_helpers.h"

#include <omp.h>

using namespace math_test;

namespace {
// The fill of expr on img, computed by calling the parser once per value (or per pixel) in
// buffer order, reading a copy of the image taken before.
Lumo<float> reference_fill(const Lumo<float> &img, const char *expr) {
  const Lumo<float> copy(img, false);
  Lumo<float> res(img, false);
  parser mp(expr, "fill", copy, &res, nullptr, nullptr, true);
  const unsigned int N = mp.result_size;
  for (unsigned int c = 0; c < (N ? 1U : img._spectrum); ++c)
    for (unsigned int z = 0; z < img._depth; ++z)
      for (unsigned int y = 0; y < img._height; ++y)
        for (unsigned int x = 0; x < img._width; ++x) {
          const double v = mp(x, y, z, c);
          if (!N) res(x, y, z, c) = lumo::value_cast<float>(v);
          else
            for (unsigned int k = 0; k < std::min(N, img._spectrum); ++k)
              res(x, y, z, k) = lumo::value_cast<float>(mp.result_ptr[1 + k]);
        }
  mp.end();
  return res;
}

bool same_bits(const Lumo<float> &a, const Lumo<float> &b) {
  return a.is_sameXYZC(b) && !std::memcmp(a._data, b._data, sizeof(float) * a.size());
}
}  // namespace

TEST(Lanes, SameValuesAsPointByPoint) {
  Lumo<float> img(259, 7, 2, 3);  // rows of a whole run of points and a short one
  for (std::uint64_t k = 0; k < img.size(); ++k) img[k] = (float)((k * 2654435761U) % 997) / 13 - 30;
  std::string long_vector = "[";
  for (int k = 0; k < 30; ++k) long_vector += "x*" + std::to_string(k) + (k < 29 ? "," : "]");
  std::string ones;
  for (int k = 0; k < 30; ++k) ones += std::string(k ? "," : "") + "c+1";
  const std::string mapped2 = "v=" + long_vector + ";v+=y;v*=[" + ones + "];v=sqrt(abs(v));v[x%30]+v[2]";
  const char *const formulas[] = {
    "cos(x/w*pi)*sin(y/h*pi)*255", "x*y+c", "[x,y,x*y]", "(i(x-1,y)+i(x+1,y))/2", "i", "i*2-c", "-i+x%3",
    "a=x*2;b=a+y;a*b", "a=x;a+=1;a*=2;a^2", "v=[x,y,z];v[1]=7;v[0]+v[1]+v[2]", "v=[x,y,z];k=x%3;v[k]=9;v",
    "v=[x,y,z];v[x%4]", "j(1,0,0,1)+j(-1,-1)", "j(-2,0,0,0,0,1)", "j(0,0,0,0,0,3)", "i(x+0.5,y,z,c,1)",
    "i(x-3,y+2,z,c,0,2)", "i[x+y*w]", "j[-1]", "j[1,2]", "i[-x,3]", "I", "I(x+1,y)", "J(-1,0,0,0,1)", "I[x]",
    "J[1]", "J[-w,2]", "R+G*2+B*3", "i1", "x<w/2", "x>=y", "x==y", "x!=3", "!(x%2)", "~x", "x&6|1", "x<<2>>1",
    "xor(x,y)", "rol(x,3)", "ror(x,61)", "round(i,0.5,1)", "atan2(y,x)", "int(i/7)", "sign(i)", "isint(i)",
    "isnan(log(i))", "isinf(1/i)", "sinc(i)", "cbrt(i)", "log10(abs(i)+1)", "exp(-abs(i))", "i^0.25", "i^3",
    "i^4", "1/(x-60)", "x%0", "[i,j(1),j(-1)]*2+[1,2,3]", "'abc'[x%3]", "z?i:-i", "c?x:y", "x>60&&y>3",
    "x>60||y>3", "if(x>60,1,2)", "arg(x%4,10,20,30)", "do(k=x,0)", "for(k=0;s=0,k<3,++k,s+=i(x+k,y));s",
    "isin(x,1,5,9)", "u*0", mapped2.c_str(), "a=x*3;b=y+c;end(i(0,0,0,0)=a+b);i+a",
    "v=[x,y];end(i(0,0,0,0)=v[1]);i", "begin(q=5);q*x", "t+x", "x=3;x*y",
    // Slots written again after a value that is the same along the row was read.
    "a=y*2;b=x+a;a=y*3;b+a", "v=[y,y+1];w1=v+x;v[0]=y*5;w1[0]+v[0]", "s=y;s+=x;s*=y;s", "k=y%3;v=[x,y,z];v[k]+k",
    "a=sin(y);a=a+x;a=cos(y)+a;a", "a=i(0,y);b=i(x,y)-a;a=i(1,y);a+b",
    // Conditionals: both branches run over the run, each point takes its own.
    "x<10?(y<2?1:2):(x>100?i:j(1))", "x>5?[x,y]:[y,x]", "x>3?(t1=x*2;t1+1):(t2=y;t2*2)", "a=0;x>1?(a=1):(a=2);a",
    "x%3?sqrt(i):1/0", "if(i>300,i,0)", "(x>10||i<100)&&(y!=1||x%2)", "v=[x,y];x>50?v[0]:v[1]", "c?(i>0):(i<0)",
    "x>60?log(-1):i", "k=x%5;k>2?k*y:i(x+k)", "x<w/2?i:0",
    // Reads in the current row only (each row is copied before it is written).
    "i(x-3,y,z,c,0,1)+i(x+200,y,z,c,0,2)+i(-x,y,z,c,0,3)+i(x*2,y)", "j(-1,0,0,0,0,1)*j(2)-j(-150,0,0,0,0,3)",
    "i(x+1)-i(x-1)+i", "(i(x-1,y)+i(x+1,y))/2+j(1,0,0,0,0,2)",
    // Functions of the library: reductions (one and two values, by value and by selection),
    // products of matrices and vectors, elementwise functions, vector reads from offsets.
    "norm(I)", "norm(i)", "norm(i,x)", "norm(i,x,y,c)", "norm1(i,-x)", "norm0(i,x-3,0)", "norminf(i,-x)",
    "norm3(i,x)", "min(i,x,y)", "max(i,j(1),j(-1))", "sum(I)+prod(i,2)", "avg(i,x,y)", "var(i,x,y)", "std(I)",
    "argmin(i,j(1),j(-1))", "argmax(I)", "med(j(-1,-1),j(0,-1),j(1,-1),j(-1,0),i,j(1,0),j(-1,1),j(0,1),j(1,1))",
    "med(i,x,y,c)", "kth(x%4,i,j(1),j(-1))", "argkth(2,i,x,y)", "mul([1,0.5,0.25,0,1,0.5,0.25,0,1],I,1)",
    "mul([1,2,3,4,5,6],[x,y,i],1)", "dot(I,J(1))", "cabs([i,x])", "gauss(i,3)+fact(x%7)+fibo(y)",
    "gcd(x,y+1)+permut(2,x%9,1)+permut(3,x%9,0)", "cut(i,-5,5)", "lowercase(x+60)+uppercase(x+90)", "J(0)",
    "J(-1)+J[1]", "I[x]+J[-w]", "dot([abs(i)*0,1],[-1,0])", "dot([-1,0],[abs(i)*0,y])", "dot([abs(i)*0,y,x,i,1],[-1,0,2,3,c])", "mul([x,0,1,-1],[-0*i,y],1)", "dot(I,[-1,0,2])", "dot([-0*x,i],[1,-1])", "sum(-abs(i)*0,-0*x)", "min(-0*x,0)",
    "min(log(i),-0*x,0*y,sqrt(i-5))", "max(sqrt(i-5),0*x,-0*y,log(i))", "max(-0*x,0,i)-min(0,-0*x,i)",
    // Reads anywhere in the current (y, z) row, any channel, of the image being filled.
    "R-B+i(w-1-x,y,z,2-c,0,1)+j(3,0,0,1,0,2)+j[0]", "[I(w-1-x,y,z,0,2),i]", "J(-2,0,0,0,3)-I", "[i,R,B]*2",
    // Reads of the rows nearby, of the image being filled.
    "j(0,-1)+j(1,1,0,0,0,1)-j(2,-3,0,0,0,3)", "J(1,2,0,0,1)+J(-1,-2)", "j(0,32)+j(0,-32,0,0,0,1)+i",
    "x>5?j(0,-1):j(0,2,0,0,0,1)",
    // Copies that read their source's values where they are, and copies whose source changes.
    "a=x;x=5;a+x", "t=x*2;a=t;t=x*3;a+t", "t=x*2;a=t;t+=i;a*t", "v=[x,i];w1=v;v+=1;w1[0]+w1[1]*v[1]", "t1=i;t2=t1;t1=x;t2+t1", "v=[x,y];u1=v[0];v[0]=i;u1-v[0]", "V=[j(-1,-1),j(0,-1),j(1,-1),j(-1,0),i,j(1,0),j(-1,1),j(0,1),j(1,1)];avg(V)+max(V)-min(V)",
  };
  for (const unsigned int mode : {0U, 2U}) {
    lumo::_openmp_mode(mode, true);
    for (const char *f : formulas) {
      const Lumo<float> expected = reference_fill(img, f);
      Lumo<float> got(img, false);
      got._fill_formula(f, nullptr, nullptr, "fill", nullptr);
      ASSERT_TRUE(same_bits(got, expected)) << f << " mode " << mode;
    }
  }
  lumo::_openmp_mode(2, true);
}

TEST(Lanes, StateCarriedBetweenPointsStaysPointByPoint) {
  // These carry values from one point to the next: point by point.
  Lumo<float> img(100, 3, 1, 1, 1.f);
  img._fill_formula("begin(s=0);s+=i", nullptr, nullptr, "fill", nullptr);
  EXPECT_EQ(img(99, 2), 300);
  img._fill_formula("begin(p=0);r=p;p=x;r", nullptr, nullptr, "fill", nullptr);
  EXPECT_EQ(img(5, 1), 4);
  EXPECT_EQ(img(0, 1), 99);
  // Reading the image being filled, with the ':' mode: each point sees the one written before it.
  Lumo<float> runs(100, 1, 1, 1, 1.f);
  runs._fill_formula(":i(x-1)+1", nullptr, nullptr, "fill", nullptr);
  EXPECT_EQ(runs(99), 100);
}

#include "lumo/math/math_lanes.h"

TEST(Lanes, WhichCodeQualifies) {
  const Lumo<float> img = ramp(8, 4, 1, 3);
  const struct {
    const char *expr;
    bool is_ok;
  } cases[] = {
    {"cos(x/w*pi)*sin(y/h*pi)*255", true}, {"x*y+c", true}, {"[x,y,x*y]", true}, {"(i(x-1,y)+i(x+1,y))/2", true},
    {"a=x;a+=1;a", true}, {"v=[x,y];v[x%2]=1;v", true}, {"I(x+1,y)", true}, {"i", true},
    {"begin(s=0);s+=i", false}, {"begin(p=0);q=p;p=x;q", false}, {"u", false}, {"g+1", false}, {"x>1?2:3", true},
    {"x||y", true}, {"x>1&&i>2", true}, {"if(x>2,[x,y],[y,x])", true}, {"x>3?(t1=x*2;t1+1):(t2=y;t2*2)", true},
    {"a=0;x>1?(a=1):(a=2);a", false}, {"x>1?u:0", false}, {"x?i(0,0)=1:0", false}, {"k=0;end(i(0,0)=k);x>1?(k=x):0", false},
    {"i(0,0)=1", false}, {"i(#0,x,y)", false}, {"critical(x)", false}, {"for(k=0,k<2,++k,x)", false},
    // Functions of the library: elementwise ones, reductions and products.
    {"norm(I)", true}, {"med(j(-1),i,j(1))", true}, {"mul([1,2,3,4,5,6,7,8,9],I,1)", true},
    {"V=[j(-1),i,j(1)];avg(V)+max(V)-min(V)", true}, {"cabs([i,x])", true}, {"dot(I,I)", true},
    {"gauss(x,2)+fact(y)+gcd(x,y)+cut(i,1,5)+permut(2,x,1)", true}, {"norm3(x,y)+norminf(x,y)", true},
    {"kth(x)", true}, {"print(x)", false}, {"sort([x,y])", false}, {"shift([x,y])", false},
  };
  Lumo<float> a = ramp();
  LumoList<float> list;
  a.move_to(list);
  for (const auto &c : cases) {
    Lumo<float> out(img);
    parser mp(c.expr, "fill", img, &out, &list, &list, true);
    EXPECT_EQ(math::lane_program(mp, false).is_ok(), c.is_ok) << c.expr;
  }
  // Reads of the image being written qualify only for the current pixel.
  Lumo<float> out(img);
  parser plain("i*2", "fill", out, &out, nullptr, nullptr, true), other("i(x+1,y)", "fill", out, &out, nullptr, nullptr, true);
  EXPECT_TRUE(math::lane_program(plain, true).is_ok());
  EXPECT_FALSE(math::lane_program(other, true).is_ok());
  // Row-local reads: the current row of the current channel, whole x, no interpolation.
  const struct {
    const char *expr;
    bool is_row_local;
  } rows[] = {{"(i(x-1,y)+i(x+1,y))/2", true}, {"j(1)-j(-1,0,0,0,0,2)", true}, {"i+i(x*2,y,z,c,0,3)", true},
              {"i(x,y-1)", false}, {"j(0,1)", false}, {"i(x+0.5,y,z,c,1)", false}, {"i(x,y,z,0)", false},
              {"i[x]", false}, {"I(x+1,y)", false}, {"[i(x+1),i]", false}};
  for (const auto &c : rows) {
    parser mp(c.expr, "fill", img, &out, nullptr, nullptr, true);
    EXPECT_EQ(math::lane_program(mp, false).is_row_local(), c.is_row_local) << c.expr;
  }
}

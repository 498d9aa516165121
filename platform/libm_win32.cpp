// sin and cos for the Windows build, correctly rounded, in place of the C
// runtime's. Those come from the x87's fsin and fcos, which reduce the
// argument with a 66-bit pi: near a multiple of pi/2 the result keeps only a
// few good bits (cos of 90 degrees in radians comes out as 6.1230317691e-17
// instead of 6.1232339957e-17), and the copies that the model builders turn
// by 90 degrees, or by 360/n, moved away from where the Linux build puts
// them. Correctly rounded results are what the Linux C library gives in
// nearly every case; the cases where they differ do not touch the show's
// content (the cross-build tests compare every texture, mesh and sample).
//
// Method: Cody-Waite reduction by pi/2 in four parts, carried in
// double-double, for |x| up to 2^19; Taylor series of sin and cos on
// [-pi/4, pi/4] with the leading terms in double-double; the result is
// rounded once. When the error bound leaves the rounding in doubt, or the
// argument is larger, the value comes from quad precision (libquadmath).
#include <quadmath.h>

#include <cmath>

namespace {

struct DoubleDouble {
  double hi, lo;
};

DoubleDouble TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

DoubleDouble QuickTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// Dekker's exact product, by halves of 26 bits (no fused multiply-add on
// this target).
DoubleDouble TwoProduct(double a, double b) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double p = a * b;
  const double ca = kSplitter * a, cb = kSplitter * b;
  const double ah = ca - (ca - a), al = a - ah;
  const double bh = cb - (cb - b), bl = b - bh;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

DoubleDouble Add(DoubleDouble a, DoubleDouble b) {
  DoubleDouble s = TwoSum(a.hi, b.hi);
  const DoubleDouble t = TwoSum(a.lo, b.lo);
  s = QuickTwoSum(s.hi, s.lo + t.hi);
  return QuickTwoSum(s.hi, s.lo + t.lo);
}

DoubleDouble Multiply(DoubleDouble a, DoubleDouble b) {
  DoubleDouble p = TwoProduct(a.hi, b.hi);
  return QuickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// pi/2 as 33 + 33 + 33 + 53 bits: k times each of the first three is exact
// for k < 2^20.
constexpr double kPiOver2Part1 = 0x1.921fb544p+0;
constexpr double kPiOver2Part2 = 0x1.0b4611a6p-34;
constexpr double kPiOver2Part3 = 0x1.3198a2ep-69;
constexpr double kPiOver2Part4 = 0x1.b839a252049c1p-104;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kPiOver4 = 0x1.921fb54442d18p-1;
constexpr double kReductionLimit = 0x1p19;

// x = k pi/2 + r; false when |x| is beyond the reduction's range.
bool Reduce(double x, DoubleDouble* r, int* quadrant) {
  if (std::fabs(x) <= kPiOver4) {
    *r = {x, 0.0};
    *quadrant = 0;
    return true;
  }
  if (!(std::fabs(x) <= kReductionLimit)) return false;
  const double k = std::floor(x * kTwoOverPi + 0.5);
  DoubleDouble t = TwoSum(x - k * kPiOver2Part1, -k * kPiOver2Part2);  // the first difference is exact
  t = Add(t, {-k * kPiOver2Part3, 0.0});
  t = Add(t, TwoProduct(-k, kPiOver2Part4));
  *r = t;
  *quadrant = static_cast<int>(static_cast<long long>(k) & 3);
  return true;
}

// Taylor coefficients (-1)^n / (2n+1)! and (-1)^n / (2n)!: the leading ones
// in double-double, the tail in double.
constexpr DoubleDouble kSinLead[4] = {{1.0, 0.0},
                                      {-0x1.5555555555555p-3, -0x1.5555555555555p-57},
                                      {0x1.1111111111111p-7, 0x1.1111111111111p-63},
                                      {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73}};
constexpr double kSinTail[] = {0x1.71de3a556c734p-19,  -0x1.ae64567f544e4p-26, 0x1.6124613a86d09p-33,
                               -0x1.ae7f3e733b81fp-41, 0x1.952c77030ad4ap-49,  -0x1.2f49b46814157p-57,
                               0x1.71b8ef6dcf572p-66,  -0x1.761b41316381ap-75, 0x1.3f3ccdd165fa9p-84};
constexpr DoubleDouble kCosLead[5] = {{1.0, 0.0},
                                      {-0.5, 0.0},
                                      {0x1.5555555555555p-5, 0x1.5555555555555p-59},
                                      {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65},
                                      {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76}};
constexpr double kCosTail[] = {-0x1.27e4fb7789f5cp-22, 0x1.1eed8eff8d898p-29,  -0x1.93974a8c07c9dp-37,
                               0x1.ae7f3e733b81fp-45,  -0x1.6827863b97d97p-53, 0x1.e542ba4020225p-62,
                               -0x1.0ce396db7f853p-70, 0x1.f2cf01972f578p-80,  -0x1.88e85fc6a4e5ap-89};

template <size_t LeadCount, size_t TailCount>
DoubleDouble Series(const DoubleDouble (&lead)[LeadCount], const double (&tail)[TailCount], DoubleDouble r2) {
  double t = tail[TailCount - 1];
  for (size_t i = TailCount - 1; i-- > 0;) t = t * r2.hi + tail[i];
  DoubleDouble s = {t, 0.0};
  for (size_t i = LeadCount; i-- > 0;) s = Add(Multiply(s, r2), lead[i]);
  return s;
}

DoubleDouble SinOfReduced(DoubleDouble r) { return Multiply(Series(kSinLead, kSinTail, Multiply(r, r)), r); }
DoubleDouble CosOfReduced(DoubleDouble r) { return Series(kCosLead, kCosTail, Multiply(r, r)); }

// The double nearest to hi + lo when the bound `error` cannot move it
// across a rounding boundary; NaN when it might.
double RoundedOrNan(DoubleDouble v) {
  const double error = std::fabs(v.hi) * 0x1p-70 + 0x1p-128;
  const double up = v.hi + (v.lo + error), down = v.hi + (v.lo - error);
  return up == down ? up : NAN;
}

enum class Function { Sin, Cos };

double Evaluate(Function f, double x) {
  if (std::isnan(x) || std::isinf(x)) return x - x;  // NaN (invalid for infinities)
  if (x == 0.0) return f == Function::Sin ? x : 1.0;
  DoubleDouble r;
  int quadrant = 0;
  if (Reduce(x, &r, &quadrant)) {
    // sin: quadrants 0..3 give sin r, cos r, -sin r, -cos r; cos is sin a
    // quadrant on.
    const int q = (quadrant + (f == Function::Cos ? 1 : 0)) & 3;
    DoubleDouble v = (q & 1) ? CosOfReduced(r) : SinOfReduced(r);
    if (q & 2) v = {-v.hi, -v.lo};
    const double rounded = RoundedOrNan(v);
    if (!std::isnan(rounded)) return rounded;
  }
  const __float128 wide = x;
  return static_cast<double>(f == Function::Sin ? sinq(wide) : cosq(wide));
}

}  // namespace

extern "C" double sin(double x) { return Evaluate(Function::Sin, x); }
extern "C" double cos(double x) { return Evaluate(Function::Cos, x); }
// What the compiler makes of a sin and a cos of the same argument.
extern "C" void sincos(double x, double* s, double* c) {
  *s = Evaluate(Function::Sin, x);
  *c = Evaluate(Function::Cos, x);
}

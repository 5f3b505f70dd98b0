#pragma once
// Sine, exponential and tanh from +, *, / and floor only, so the generated clips are the same
// bytes with any C library (libm's last bits differ between versions).
#include <cmath>

namespace sfx {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kLn2 = 0.69314718055994530942;

inline double Sin(double x) {
    double r = x - kTwoPi * std::floor(x / kTwoPi + 0.5);  // [-pi, pi]
    if (r > kPi / 2) r = kPi - r;
    else if (r < -kPi / 2) r = -kPi - r;
    const double r2 = r * r;
    double p = -1.0 / 1307674368000.0;  // Taylor series to r^15: error below 1e-10
    p = p * r2 + 1.0 / 6227020800.0;
    p = p * r2 - 1.0 / 39916800.0;
    p = p * r2 + 1.0 / 362880.0;
    p = p * r2 - 1.0 / 5040.0;
    p = p * r2 + 1.0 / 120.0;
    p = p * r2 - 1.0 / 6.0;
    p = p * r2 + 1.0;
    return r * p;
}

inline double Cos(double x) { return Sin(x + kPi / 2); }
inline double Tan(double x) { return Sin(x) / Cos(x); }
// sin(2 pi cycles): oscillators keep their phase in cycles.
inline double SinCycles(double cycles) { return Sin(kTwoPi * (cycles - std::floor(cycles))); }

inline double Exp(double x) {
    if (x < -700) return 0;
    if (x > 700) x = 700;
    const double k = std::floor(x / kLn2 + 0.5);
    const double r = x - k * kLn2;  // |r| <= ln2 / 2
    // Taylor series to r^13, Horner form: 1/n! for n = 13 down to 1.
    constexpr double kInverseFactorials[] = {1.0 / 6227020800.0, 1.0 / 479001600.0, 1.0 / 39916800.0,
                                             1.0 / 3628800.0,    1.0 / 362880.0,    1.0 / 40320.0,
                                             1.0 / 5040.0,       1.0 / 720.0,       1.0 / 120.0,
                                             1.0 / 24.0,         1.0 / 6.0,         1.0 / 2.0,
                                             1.0};
    double p = 0;
    for (const double c : kInverseFactorials) p = p * r + c;
    p = p * r + 1.0;
    return std::ldexp(p, static_cast<int>(k));
}

inline double Tanh(double x) {
    if (x > 19) return 1;
    if (x < -19) return -1;
    const double e = Exp(2 * x);
    return (e - 1) / (e + 1);
}

inline double Pow2(double x) { return Exp(x * kLn2); }
// log2(to / from), for exponential glides (a series around 1 after halving to [1, 2)).
inline double Log2Ratio(double from, double to) {
    double ratio = to / from;
    double result = 0;
    while (ratio >= 2) { ratio /= 2; result += 1; }
    while (ratio < 1) { ratio *= 2; result -= 1; }
    // ln(ratio) = 2 atanh((ratio - 1) / (ratio + 1))
    const double z = (ratio - 1) / (ratio + 1);
    const double z2 = z * z;
    double sum = 0;
    for (int n = 39; n >= 1; n -= 2) sum = sum * z2 + 1.0 / n;
    return result + 2 * z * sum / kLn2;
}

// Equal temperament, A4 (MIDI 69) = 440 Hz.
inline double NoteHz(double midi) { return 440.0 * Pow2((midi - 69.0) / 12.0); }

}  // namespace sfx

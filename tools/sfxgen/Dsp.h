#pragma once
// The building blocks of every clip: mono buffers at one rate, a seeded noise source,
// filters, envelopes and the mixing helpers.
#include "DetMath.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sfx {

constexpr int kRate = 44100;
using Buffer = std::vector<double>;

inline std::size_t Samples(double seconds) { return static_cast<std::size_t>(seconds * kRate + 0.5); }
inline double TimeOf(std::size_t sample) { return static_cast<double>(sample) / kRate; }

// xorshift32: the same numbers for the same seed everywhere.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t NextBits() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    double Noise() { return static_cast<double>(NextBits()) / 2147483648.0 - 1.0; }  // [-1, 1)
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (0.5 + 0.5 * Noise()); }

private:
    std::uint32_t state_;
};

class OnePole {
public:
    explicit OnePole(double hz = 1000) { Set(hz); }
    void Set(double hz) { a_ = 1.0 - Exp(-kTwoPi * hz / kRate); }
    double Lowpass(double x) { return y_ += a_ * (x - y_); }
    double Highpass(double x) { return x - Lowpass(x); }

private:
    double a_ = 0;
    double y_ = 0;
};

// State-variable filter (trapezoidal): low, band and high pass from one state.
class Svf {
public:
    struct Out {
        double low, band, high;
    };
    Svf(double hz = 1000, double q = 0.707) { Set(hz, q); }
    void Set(double hz, double q);
    Out Process(double x);

private:
    double k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
    double s1_ = 0, s2_ = 0;
};

// Linear attack, then exponential decay with time constant `decay`.
inline double Perc(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return Exp(-(t - attack) / decay);
}
// Linear attack, hold at 1, linear release ending at `length`.
double Gate(double t, double attack, double release, double length);

// dst[at + i] += gain * src[i], cut at dst's end.
void Mix(Buffer& dst, const Buffer& src, std::size_t at, double gain = 1);
// The same, wrapping past the end to the start: tails of a loop's last notes ring into its head.
void MixWrapped(Buffer& dst, const Buffer& src, std::size_t at, double gain = 1);
void Scale(Buffer& buffer, double gain);
void NormalizePeak(Buffer& buffer, double peak);
// Short linear fades so a one-off starts and ends at rest.
void FadeEdges(Buffer& buffer, double inSeconds, double outSeconds);
// `length` samples that loop seamlessly, from a render that ran on past them: the overrun
// is crossfaded into the head.
Buffer CrossfadeLoop(const Buffer& longer, std::size_t length);

}  // namespace sfx

/*
 * Filters, shapes and combines sample buffers for the instruments and recipes. A filter is set up
 * with Set and then fed one sample at a time, carrying its state from call to call. The buffer
 * helpers work in place, except the loop maker, which returns a new buffer.
 */
#include "Dsp.h"

#include <algorithm>

namespace sfx {

void Svf::Set(double hz, double q) {
    // The tangent below grows without bound towards half the sample rate, so the cutoff stops at
    // 0.45 * 44100 = 19845 Hz. The state is left alone, which lets callers move the cutoff on
    // every sample.
    hz = std::clamp(hz, 10.0, 0.45 * kRate);
    const double g = Tan(kPi * hz / kRate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

Svf::Out Svf::Process(double x) {
    const double v3 = x - s2_;
    const double v1 = a1_ * s1_ + a2_ * v3;
    const double v2 = s2_ + a2_ * s1_ + a3_ * v3;
    s1_ = 2 * v1 - s1_;
    s2_ = 2 * v2 - s2_;
    return {v2, v1, x - k_ * v1 - v2};
}

// Length must cover attack plus release, or the level jumps where they overlap. An attack of 0
// skips its branch, so nothing is divided by zero.
double Gate(double t, double attack, double release, double length) {
    if (t < 0 || t >= length) return 0;
    if (t < attack) return t / attack;
    if (t > length - release) return (length - t) / release;
    return 1;
}

void Mix(Buffer& dst, const Buffer& src, std::size_t at, double gain) {
    for (std::size_t i = 0; i < src.size() && at + i < dst.size(); ++i) dst[at + i] += gain * src[i];
}

void MixWrapped(Buffer& dst, const Buffer& src, std::size_t at, double gain) {
    if (dst.empty()) return;
    for (std::size_t i = 0; i < src.size(); ++i) dst[(at + i) % dst.size()] += gain * src[i];
}

void Scale(Buffer& buffer, double gain) {
    for (double& s : buffer) s *= gain;
}

void NormalizePeak(Buffer& buffer, double peak) {
    double most = 0;
    for (const double s : buffer) most = std::max(most, s < 0 ? -s : s);
    // A silent buffer stays silent instead of being divided by zero.
    if (most > 0) Scale(buffer, peak / most);
}

void FadeEdges(Buffer& buffer, double inSeconds, double outSeconds) {
    const std::size_t in = std::min(Samples(inSeconds), buffer.size());
    const std::size_t out = std::min(Samples(outSeconds), buffer.size());
    for (std::size_t i = 0; i < in; ++i) buffer[i] *= static_cast<double>(i) / static_cast<double>(in);
    for (std::size_t i = 0; i < out; ++i) buffer[buffer.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
}

Buffer CrossfadeLoop(const Buffer& longer, std::size_t length) {
    Buffer loop(longer.begin(), longer.begin() + static_cast<std::ptrdiff_t>(std::min(length, longer.size())));
    const std::size_t overlap = std::min(longer.size() - loop.size(), loop.size());
    for (std::size_t i = 0; i < overlap; ++i) {
        const double w = static_cast<double>(i) / static_cast<double>(overlap);
        // At i = 0 the weight is 0, so the loop opens with longer[length], the sample that follows
        // its own last one; that makes the seam continuous. A 1.08 s render cut to 1 s blends over
        // 3528 samples.
        loop[i] = loop[i] * w + longer[length + i] * (1 - w);
    }
    return loop;
}

}  // namespace sfx

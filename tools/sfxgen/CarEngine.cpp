// The car's engine: a start, an idle and three driving bands. The loops are one second of a
// firing rate that fits the second a whole (even) number of times, with the overrun
// crossfaded into the head, so they repeat without a click at any playback pitch.
#include "Clips.h"
#include "Instruments.h"

namespace sfx {
namespace {

constexpr double kLoopSeconds = 1.0;
constexpr double kOverrun = 0.08;

Buffer EngineLoop(const EngineVoice& voice, std::uint32_t seed) {
    Rng rng(seed);
    const Buffer longer = Engine(voice, kLoopSeconds + kOverrun, rng);
    return CrossfadeLoop(longer, Samples(kLoopSeconds));
}

}  // namespace

Buffer CarIdle() {
    EngineVoice idle;
    idle.fromHz = idle.toHz = 28;  // firings per second
    idle.cutoffHz = 420;
    idle.roughness = 0.25;
    idle.noise = 0.08;
    idle.drive = 1.4;
    idle.cyclesPerPattern = 4;
    return EngineLoop(idle, 2001);
}

Buffer CarDrive(int band) {
    EngineVoice drive;
    const double rates[] = {40, 54, 72};
    const double cutoffs[] = {650, 900, 1300};
    drive.fromHz = drive.toHz = rates[band];
    drive.cutoffHz = cutoffs[band];
    drive.roughness = 0.15 - 0.03 * band;
    drive.noise = 0.12 + 0.04 * band;
    drive.drive = 1.8 + 0.3 * band;
    drive.cyclesPerPattern = 8;
    return EngineLoop(drive, 2100 + static_cast<std::uint32_t>(band));
}

Buffer CarStart() {
    Rng rng(2200);
    Buffer out(Samples(1.4));
    // The starter motor: a buzzing crank, pulsing as the pistons pass compression.
    const double crank = 0.42;
    Buffer starter(Samples(crank));
    Svf body(500, 1.2);
    double phase = 0;
    for (std::size_t i = 0; i < starter.size(); ++i) {
        const double t = TimeOf(i);
        phase += 95.0 / kRate;
        const double buzz = 2.0 * (phase - std::floor(phase)) - 1.0;
        const double pulse = 0.55 + 0.45 * SinCycles(9.0 * t);
        starter[i] = pulse * body.Process(buzz + 0.3 * rng.Noise()).low;
    }
    FadeEdges(starter, 0.01, 0.04);
    NormalizePeak(starter, 1);
    Mix(out, starter, 0, 0.5);
    // It catches: revs up and settles towards the idle rate.
    EngineVoice rev;
    rev.fromHz = 22;
    rev.toHz = 50;
    rev.cutoffHz = 700;
    rev.roughness = 0.3;
    rev.drive = 1.8;
    Buffer up = Engine(rev, 0.35, rng);
    rev.fromHz = 50;
    rev.toHz = 29;
    rev.cutoffHz = 480;
    Buffer down = Engine(rev, 0.63, rng);
    FadeEdges(up, 0.02, 0.0);
    FadeEdges(down, 0.0, 0.3);
    Mix(out, up, Samples(crank - 0.02), 0.9);
    Mix(out, down, Samples(crank + 0.33), 0.9);
    return out;
}

}  // namespace sfx

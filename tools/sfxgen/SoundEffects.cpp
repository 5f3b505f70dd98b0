// One-off effects: impacts, pickups, menu and win-screen sounds, fireworks.
#include "Clips.h"
#include "Instruments.h"

namespace sfx {
namespace {

// The effects below, apart from WinSwoosh, start from this zero-filled buffer, so the duration
// passed here sets the clip's length before a layer is mixed in.
Buffer Silence(double seconds) { return Buffer(Samples(seconds)); }

// Band-passed noise burst: the transient of pops and knocks.
Buffer NoiseBurst(Rng& rng, double hz, double q, double seconds, double decay) {
    // Calls rng.Noise() once per sample, so the length of this burst decides where the generator
    // stands for the next layer. Changing a duration, or the order of two noise layers, therefore
    // changes the bytes of what follows as well.
    Buffer out(Samples(seconds));
    Svf band(hz, q);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = Perc(TimeOf(i), 0.0005, decay) * band.Process(rng.Noise()).band;
    // The level left by the filter depends on its centre and q. Scaling the peak to 1 makes the
    // gain given to Mix the layer's real peak.
    NormalizePeak(out, 1);
    return out;
}

// Works like NoiseBurst but keeps the filter's low-pass output at a fixed q, which gives body and
// rumble instead of a pitched click.
Buffer LowNoise(Rng& rng, double hz, double seconds, double decay) {
    Buffer out(Samples(seconds));
    Svf low(hz, 0.8);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = Perc(TimeOf(i), 0.001, decay) * low.Process(rng.Noise()).low;
    NormalizePeak(out, 1);
    return out;
}

// Last step of each effect, after mixing and any Tanh, so nothing reshapes the faded edges again.
// The long fade takes 20 ms, which is half of the 40 ms WinCounter clip.
Buffer Finish(Buffer b) {
    FadeEdges(b, 0.001, 0.02);
    return b;
}

// Bells one after another: `notes` as MIDI numbers, `step` seconds apart.
void Arpeggio(Buffer& out, std::initializer_list<double> notes, double start, double step, double ring, double gain) {
    // Note k starts at start + k * step and overlaps the next when ring is longer than step. In
    // NewHighscore the sixth bell starts at 5 * 0.055 = 0.275 s, while the first, ringing for 0.5
    // s, still sounds.
    double at = start;
    for (const double note : notes) {
        Mix(out, Bell(NoteHz(note), ring), Samples(at), gain);
        at += step;
    }
}

}  // namespace

Buffer CollectPaint() {
    // A generator local to the effect with a fixed seed makes each call return the same samples,
    // and editing one effect cannot shift the noise in another.
    Rng rng(101);
    Buffer out = Silence(0.26);
    // The "bloop": a quick upward glide that rings briefly.
    Mix(out, Chirp(260, 820, 0.2, 0.06), 0, 0.9);
    // Both ends lie an octave above the first glide (520 = 2 * 260, 1640 = 2 * 820), but this one
    // gets there in 0.12 s instead of 0.2 s and decays faster, so it brightens just the onset.
    Mix(out, Chirp(520, 1640, 0.12, 0.03), 0, 0.25);
    // The wet burst.
    Mix(out, NoiseBurst(rng, 2600, 1.2, 0.03, 0.006), 0, 0.35);
    Mix(out, LowNoise(rng, 700, 0.08, 0.02), Samples(0.004), 0.3);
    return Finish(out);
}

Buffer HitImmovable() {
    Rng rng(202);
    Buffer out = Silence(0.45);
    Mix(out, Kick(0.42, 38, 120), 0, 1.0);
    Mix(out, LowNoise(rng, 380, 0.12, 0.035), 0, 0.55);
    Mix(out, NoiseBurst(rng, 1200, 0.9, 0.03, 0.005), 0, 0.2);
    // Lifts quiet samples by about 1.6 while bending loud ones towards 1: a sample at 1.0 becomes
    // about 0.92. The layer gains add up to 1.75, and Tanh keeps even that below 1.
    for (double& s : out) s = Tanh(1.6 * s);  // a little weight
    return Finish(out);
}

Buffer HitMovable() {
    Rng rng(303);
    Buffer out = Silence(0.3);
    // A hollow knock: two damped partials over a small body.
    Mix(out, Chirp(330, 300, 0.2, 0.05), 0, 0.7);
    // The ratio to the lower partial runs from about 2.36 to 2.47, never a whole number, so the
    // two do not fuse into one musical note.
    Mix(out, Chirp(780, 740, 0.12, 0.025), 0, 0.35);
    Mix(out, Kick(0.25, 90, 180), 0, 0.5);
    Mix(out, NoiseBurst(rng, 950, 1.5, 0.05, 0.01), 0, 0.45);
    return Finish(out);
}

Buffer StartGame() {
    Rng rng(404);
    Buffer out = Silence(0.75);
    Mix(out, Whoosh(rng, 400, 3200, 0.3), 0, 0.25);
    double at = 0.0;
    for (const double note : {60.0, 67.0, 72.0, 79.0}) {
        Mix(out, Pluck(NoteHz(note), 0.35, 2600), Samples(at), 0.45);
        at += 0.06;
    }
    // Falls on the next 0.06 s step after the four plucks (4 * 0.06 = 0.24), so it completes the
    // run. Its 0.5 s ring ends at 0.74 s, just inside the clip.
    Mix(out, Bell(NoteHz(84), 0.5), Samples(0.24), 0.5);
    return Finish(out);
}

Buffer ButtonClick() {
    Rng rng(505);
    Buffer out = Silence(0.07);
    Mix(out, Chirp(2100, 1300, 0.05, 0.012), 0, 0.8);
    Mix(out, NoiseBurst(rng, 4000, 1.0, 0.01, 0.0015), 0, 0.3);
    return Finish(out);
}

Buffer NewHighscore() {
    Buffer out = Silence(1.5);
    Arpeggio(out, {72, 76, 79, 84, 88, 91}, 0.0, 0.055, 0.5, 0.5);
    // Pad and top bell enter at 6 * 0.055 = 0.33 s, where a seventh arpeggio note would fall. Move
    // them along with the step. The pad ends at 0.33 + 1.1 = 1.43 s, within the 1.5 s buffer.
    Mix(out, Pad({NoteHz(72), NoteHz(76), NoteHz(79), NoteHz(84)}, 1.1, 2200), Samples(0.33), 0.35);
    Mix(out, Bell(NoteHz(96), 1.0, 0.7), Samples(0.33), 0.45);
    return Finish(out);
}

Buffer ComboAppear(int stage) {
    Rng rng(600 + static_cast<std::uint32_t>(stage));
    // Gives 0.75, 0.9 and 1.05 s for stages 1 to 3, leaving room for the longer runs. Any stage
    // other than 1 or 2 takes the richest branch below.
    Buffer out = Silence(0.6 + 0.15 * stage);
    Mix(out, Whoosh(rng, 800, 5000, 0.25), 0, 0.18);
    switch (stage) {
        case 1: Arpeggio(out, {76, 84}, 0.02, 0.08, 0.5, 0.6); break;
        case 2: Arpeggio(out, {76, 79, 88}, 0.02, 0.07, 0.55, 0.55); break;
        default:
            Arpeggio(out, {72, 76, 79, 84}, 0.02, 0.06, 0.6, 0.5);
            // One step after the fourth note: 0.02 + 4 * 0.06 = 0.26 s.
            Mix(out, Bell(NoteHz(96), 0.6, 0.5), Samples(0.26), 0.35);
            Mix(out, Crackle(rng, 0.5, 24, 5000, 9000), Samples(0.2), 0.15);
            break;
    }
    return Finish(out);
}

Buffer ComboScoreIncrease() {
    Buffer out = Silence(0.28);
    Mix(out, Bell(NoteHz(84), 0.28, 0.6), 0, 0.8);
    // A fainter bell seven semitones up, 10 ms late, colours the main note without being heard as
    // a second one.
    Mix(out, Bell(NoteHz(91), 0.2, 0.3), Samples(0.01), 0.25);
    return Finish(out);
}

Buffer WinConfetti() {
    Rng rng(707);
    Buffer out = Silence(1.3);
    Mix(out, NoiseBurst(rng, 1300, 0.7, 0.08, 0.018), 0, 0.9);  // the popper
    Mix(out, Kick(0.2, 70, 160), 0, 0.4);
    // Starts just behind the pop and runs to 0.03 + 1.1 = 1.13 s, before the closing fade of the
    // 1.3 s clip.
    Mix(out, Crackle(rng, 1.1, 70, 2500, 8000), Samples(0.03), 0.45);
    Arpeggio(out, {84, 88, 91}, 0.12, 0.09, 0.5, 0.2);
    return Finish(out);
}

Buffer WinCounter() {
    Rng rng(808);
    Buffer out = Silence(0.04);
    Mix(out, Chirp(1900, 1750, 0.04, 0.01), 0, 0.8);
    Mix(out, NoiseBurst(rng, 5000, 1.0, 0.006, 0.001), 0, 0.2);
    return Finish(out);
}

Buffer WinFanfare() {
    Buffer out = Silence(1.6);
    // Three 0.14 s notes start 0.14 s apart, and the chord takes the fourth slot at 0.42 s
    // together with the kick. The chord ends at 0.42 + 1.15 = 1.57 s, so a slower rhythm needs a
    // longer buffer.
    Mix(out, Brass({NoteHz(67)}, 0.14), 0, 0.55);
    Mix(out, Brass({NoteHz(72)}, 0.14), Samples(0.14), 0.55);
    Mix(out, Brass({NoteHz(76)}, 0.14), Samples(0.28), 0.55);
    Mix(out, Brass({NoteHz(72), NoteHz(76), NoteHz(79), NoteHz(84)}, 1.15), Samples(0.42), 0.8);
    Mix(out, Kick(0.4, 45, 130), Samples(0.42), 0.35);
    return Finish(out);
}

Buffer WinRating(int stage) {
    Rng rng(900 + static_cast<std::uint32_t>(stage));
    const double lengths[] = {1.25, 1.1, 1.45};
    // A stage outside 1 to 3 uses index 2, which keeps the lookup in bounds and matches the
    // switch, whose default branch plays the same sound as stage 3.
    Buffer out = Silence(lengths[stage >= 1 && stage <= 3 ? stage - 1 : 2]);
    switch (stage) {
        case 1:  // good: "ding-dong"
            Arpeggio(out, {79, 84}, 0.0, 0.16, 0.8, 0.6);
            Mix(out, Pad({NoteHz(72), NoteHz(79)}, 0.8, 1600), Samples(0.1), 0.2);
            break;
        case 2:  // great: a bright chord
            Mix(out, Brass({NoteHz(72), NoteHz(76), NoteHz(79)}, 0.9), 0, 0.6);
            Arpeggio(out, {84, 88}, 0.1, 0.12, 0.7, 0.35);
            break;
        default:  // perfect: chord, bells and a cymbal swell
            Mix(out, Brass({NoteHz(60), NoteHz(72), NoteHz(76), NoteHz(79), NoteHz(84)}, 1.2), 0, 0.65);
            Arpeggio(out, {84, 88, 91, 96}, 0.08, 0.08, 0.8, 0.3);
            Mix(out, Whoosh(rng, 6000, 9000, 1.2), 0, 0.12);
            Mix(out, Crackle(rng, 0.9, 30, 6000, 10000), Samples(0.3), 0.12);
            break;
    }
    return Finish(out);
}

Buffer WinSwoosh(bool in) {
    Rng rng(in ? 1001 : 1002);
    // The sweep rises on the way in and falls on the way out. Whoosh returns a complete buffer, so
    // no silent base is needed.
    Buffer out = in ? Whoosh(rng, 300, 3200, 0.38) : Whoosh(rng, 3200, 280, 0.34);
    return Finish(out);
}

Buffer Firework(int variant) {
    Rng rng(1100 + static_cast<std::uint32_t>(variant));
    const double whistle = 700 + 120 * variant;
    const double burst = 0.45 + 0.05 * variant;
    // The tail must hold the last layer: the crackle starts 0.08 s after the burst and lasts 1 s,
    // ending at burst + 1.08.
    Buffer out = Silence(burst + 1.1);
    // The launch: a faint rising whistle with a wobble.
    Buffer rise(Samples(burst));
    // Phase is summed in cycles, one frequency / kRate step per sample, because the pitch keeps
    // changing; multiplying the current frequency by the time would bend the glide. For variant 0
    // the pitch climbs from 700 Hz to nearly 700 * 2.6 = 1820 Hz, with a 1% wobble 18 times a
    // second.
    double phase = 0;
    for (std::size_t i = 0; i < rise.size(); ++i) {
        const double u = static_cast<double>(i) / static_cast<double>(rise.size());
        phase += whistle * (1 + 1.6 * u) * (1 + 0.01 * Sin(kTwoPi * 18 * TimeOf(i))) / kRate;
        // The envelope is zero at both ends and peaks at about 0.385 near u = 0.58, so the whistle
        // has died away when the boom lands.
        rise[i] = u * (1 - u * u) * SinCycles(phase);
    }
    Mix(out, rise, 0, 0.18);
    // The burst: a low boom, a noisy crack, then crackle.
    Mix(out, Kick(0.8, 32 + 4 * variant, 95), Samples(burst), 0.9);
    Mix(out, LowNoise(rng, 900 + 200 * variant, 0.6, 0.12), Samples(burst), 0.6);
    Mix(out, Crackle(rng, 1.0, 60 + 15 * variant, 2000, 7000), Samples(burst + 0.08), 0.35);
    for (double& s : out) s = Tanh(1.3 * s);
    return Finish(out);
}

}  // namespace sfx

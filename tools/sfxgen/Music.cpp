// The gameplay music bed and the combo loops. Both are rendered into a circular buffer, so the
// notes ringing over the end carry on at the start and the loop point cannot be heard.
#include "Clips.h"
#include "Instruments.h"

#include <array>
#include <cmath>

namespace sfx {
namespace {

constexpr double kBeat = 0.5;  // 120 beats per minute
constexpr int kBars = 8;

std::size_t BeatAt(int bar, double beat) { return Samples((bar * 4 + beat) * kBeat); }

struct Chord {
    double bass;                // MIDI
    std::array<double, 3> tones;  // MIDI, voiced close to the one before
};
// I - V - vi - IV in C, twice.
constexpr std::array<Chord, 4> kProgression = {{
    {36, {60, 64, 67}},  // C
    {43, {59, 62, 67}},  // G
    {45, {57, 60, 64}},  // Am
    {41, {57, 60, 65}},  // F
}};

struct Note {
    int bar;
    double beat;
    double midi;
    double length;  // beats
};
// The tune of the second half (C major pentatonic over the chords).
constexpr std::array<Note, 18> kMelody = {{
    {4, 0, 72, 1}, {4, 1, 76, 1}, {4, 2, 79, 1.5}, {4, 3.5, 76, 0.5},
    {5, 0, 74, 1.5}, {5, 1.5, 71, 0.5}, {5, 2, 74, 1}, {5, 3, 79, 1},
    {6, 0, 76, 1}, {6, 1, 72, 1}, {6, 2, 69, 0.5}, {6, 2.5, 72, 0.5}, {6, 3, 76, 1},
    {7, 0, 81, 1}, {7, 1, 79, 1}, {7, 2, 76, 1}, {7, 3, 74, 0.5}, {7, 3.5, 72, 0.5},
}};

}  // namespace

Buffer GameplayMusic() {
    Rng rng(1234);
    Buffer out(Samples(kBars * 4 * kBeat));
    const Buffer kick = Kick(0.35, 48, 150);
    const Buffer snare = Snare(rng);
    const Buffer hatOpen = Hat(rng, 0.03);
    const Buffer hatClosed = Hat(rng, 0.012);

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = kProgression[static_cast<std::size_t>(bar % 4)];
        const bool secondHalf = bar >= 4;

        // Drums: kick on 1 and 3 (and the "and" of 3 every other bar), snare on 2 and 4, eighth hats.
        MixWrapped(out, kick, BeatAt(bar, 0), 0.9);
        MixWrapped(out, kick, BeatAt(bar, 2), 0.8);
        if (bar % 2 == 1) MixWrapped(out, kick, BeatAt(bar, 2.5), 0.55);
        MixWrapped(out, snare, BeatAt(bar, 1), 0.5);
        MixWrapped(out, snare, BeatAt(bar, 3), 0.5);
        for (int eighth = 0; eighth < 8; ++eighth)
            MixWrapped(out, eighth % 2 ? hatOpen : hatClosed, BeatAt(bar, eighth * 0.5), eighth % 2 ? 0.16 : 0.1);
        if (bar == kBars - 1)  // a fill into the loop's start
            for (int sixteenth = 0; sixteenth < 4; ++sixteenth)
                MixWrapped(out, snare, BeatAt(bar, 3 + sixteenth * 0.25), 0.18 + 0.06 * sixteenth);

        // Bass: driving eighths on the root, jumping an octave on the "and" of 2 and 4.
        for (int eighth = 0; eighth < 8; ++eighth) {
            const double note = chord.bass + (eighth == 3 || eighth == 7 ? 12 : 0);
            MixWrapped(out, Bass(NoteHz(note), kBeat * 0.45), BeatAt(bar, eighth * 0.5), 0.42);
        }

        // Harmony: a soft pad under plucked stabs on the off-beats.
        MixWrapped(out, Pad({NoteHz(chord.tones[0]), NoteHz(chord.tones[1]), NoteHz(chord.tones[2])}, 4 * kBeat + 0.2, 1100),
                   BeatAt(bar, 0), 0.12);
        for (int beat = 0; beat < 4; ++beat)
            for (const double tone : chord.tones)
                MixWrapped(out, Pluck(NoteHz(tone), 0.22, 1800), BeatAt(bar, beat + 0.5), 0.1);

        // First half: a quiet bell arpeggio; second half: the tune.
        if (!secondHalf)
            for (int eighth = 0; eighth < 8; ++eighth) {
                const double tone = chord.tones[static_cast<std::size_t>(eighth % 3)] + 12;
                MixWrapped(out, Bell(NoteHz(tone), 0.4, 0.5), BeatAt(bar, eighth * 0.5), 0.07);
            }
    }
    for (const Note& note : kMelody) {
        MixWrapped(out, Bell(NoteHz(note.midi), note.length * kBeat + 0.5, 0.8), BeatAt(note.bar, note.beat), 0.22);
        MixWrapped(out, Pluck(NoteHz(note.midi), note.length * kBeat, 2400), BeatAt(note.bar, note.beat), 0.1);
    }
    for (double& s : out) s = Tanh(1.1 * s);  // glue: rounds the drum peaks
    return out;
}

Buffer ComboLoop(int stage) {
    // One second; shimmer that grows with the stage. Every tremolo and arpeggio divides the
    // second evenly, so the loop repeats exactly.
    Rng rng(1300 + static_cast<std::uint32_t>(stage));
    Buffer out(Samples(1.0));
    const std::array<double, 4> chord = {72, 76, 79, 84};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        const double tremolo = 0.75 + 0.25 * SinCycles(8 * t);
        double v = 0;
        for (const double tone : chord) {
            const double hz = std::floor(NoteHz(tone) + 0.5);  // whole cycles in the second
            v += SinCycles(hz * t) + 0.3 * SinCycles(2 * hz * t);
        }
        out[i] = 0.12 * tremolo * v;
    }
    const int steps = stage == 1 ? 4 : 8;
    const double octave = stage == 3 ? 12 : 0;
    for (int n = 0; n < steps; ++n) {
        const double tone = chord[static_cast<std::size_t>(n % 4)] + octave + (n >= 4 ? 12 : 0);
        MixWrapped(out, Bell(NoteHz(tone), 0.45, 0.6), Samples(static_cast<double>(n) / steps), 0.45);
    }
    if (stage >= 2)
        for (int n = 0; n < 8; ++n) MixWrapped(out, Hat(rng, 0.01), Samples(n / 8.0), 0.12);
    if (stage == 3) MixWrapped(out, Crackle(rng, 1.0, 30, 6000, 11000), 0, 0.2);
    return out;
}

}  // namespace sfx

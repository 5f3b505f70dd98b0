/*
 * Holds the fixed table of clips and turns its entries into WAV bytes and a manifest. The table is
 * built once, on the first call of AllClips, and lookup and manifest both read that one copy, so
 * its order is also the manifest's order. Rendering does not touch the table: it runs the entry's
 * recipe, sets the peak the entry asks for and encodes the result. The small wrappers at the top
 * give recipes that take an argument the plain signature the table needs.
 */
#include "Clips.h"
#include "WavWriter.h"

#include <string>

namespace sfx {
namespace {

// ClipRecipe::render is a plain function pointer without arguments, so it cannot carry a stage.
// Making the stage a template parameter gives each one a function of its own: ComboAppearOf<2> is
// a function that calls ComboAppear(2).
template <int Stage>
Buffer ComboAppearOf() { return ComboAppear(Stage); }
template <int Stage>
Buffer ComboLoopOf() { return ComboLoop(Stage); }
template <int Stage>
Buffer WinRatingOf() { return WinRating(Stage); }
template <int Band>
Buffer CarDriveOf() { return CarDrive(Band); }
template <int Variant>
Buffer FireworkOf() { return Firework(Variant); }
Buffer SwooshIn() { return WinSwoosh(true); }
Buffer SwooshOut() { return WinSwoosh(false); }

// Columns follow the field order of ClipRecipe: name, music, voices, loops, render, peak. The
// second and fourth are both bool, so swapping them compiles without complaint. A row without a
// sixth value gets the default peak of 0.89.
std::vector<ClipRecipe> MakeTable() {
    // Voices: how many copies the game can start before the first has ended.
    return {
        {"mus_gameplay", true, 1, true, GameplayMusic, 0.8},
        {"UI_StartGame", false, 2, false, StartGame},
        {"UI_ButtonClick", false, 4, false, ButtonClick},
        {"CollectPaint", false, 10, false, CollectPaint},  // a run bursts balls in quick runs
        {"HitImmovable", false, 3, false, HitImmovable},
        {"HitMovable", false, 3, false, HitMovable},
        {"NewHighscore", false, 1, false, NewHighscore},
        {"NiceComboAppear", false, 2, false, ComboAppearOf<1>},
        {"GreatComboAppear", false, 2, false, ComboAppearOf<2>},
        {"PerfectComboAppear", false, 2, false, ComboAppearOf<3>},
        {"NiceComboLoop", false, 2, true, ComboLoopOf<1>},
        {"GreatComboLoop", false, 2, true, ComboLoopOf<2>},
        {"PerfectComboLoop", false, 2, true, ComboLoopOf<3>},
        {"ComboScoreIncrease", false, 8, false, ComboScoreIncrease},  // once per ball in a streak
        {"WinScreenConfetti", false, 2, false, WinConfetti},
        {"WinScreenCounter", false, 4, false, WinCounter},  // every frame of a count-up
        {"WinScreenFanfare", false, 1, false, WinFanfare},
        {"WinScreenPerfectScore", false, 1, false, WinRatingOf<3>},
        {"WinScreenGreatScore", false, 1, false, WinRatingOf<2>},
        {"WinScreenNiceScore", false, 1, false, WinRatingOf<1>},
        {"WinScreenSfxIn", false, 2, false, SwooshIn},
        {"WinScreenSfxOut", false, 2, false, SwooshOut},
        {"CarStart", false, 2, false, CarStart, 0.7},
        {"CarIdle", false, 2, true, CarIdle, 0.55},  // a new level's car may start before the old one stops
        {"CarDriveLow", false, 2, true, CarDriveOf<0>, 0.55},
        {"CarDriveMed", false, 2, true, CarDriveOf<1>, 0.55},
        {"CarDriveHigh", false, 2, true, CarDriveOf<2>, 0.55},
        {"Firework00", false, 2, false, FireworkOf<0>},
        {"Firework01", false, 2, false, FireworkOf<1>},
        {"Firework02", false, 2, false, FireworkOf<2>},
        {"Firework03", false, 2, false, FireworkOf<3>},
    };
}

}  // namespace

const std::vector<ClipRecipe>& AllClips() {
    // A local static is initialised once, even with several threads, and is not changed
    // afterwards, so pointers from FindClip stay valid while the program runs.
    static const std::vector<ClipRecipe> table = MakeTable();
    return table;
}

// Compares names exactly, case included, and returns null when none matches.
const ClipRecipe* FindClip(const std::string& name) {
    for (const ClipRecipe& clip : AllClips())
        if (clip.name == name) return &clip;
    return nullptr;
}

std::vector<std::uint8_t> RenderWav(const ClipRecipe& clip) {
    Buffer samples = clip.render();
    // Levels inside a recipe are only relative: one that reaches 1.6 with a peak of 0.8 is halved.
    // This has to come before the encoding, which reduces the samples to 16 bits.
    NormalizePeak(samples, clip.peak);
    return EncodeWav16(samples, kRate);
}

// Names go into the JSON as they are, so a table name must not contain quotes or backslashes. Peak
// and loops are not written.
std::string ManifestJson() {
    std::string out = "{\n  \"files\": [\n";
    const auto& clips = AllClips();
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const ClipRecipe& c = clips[i];
        out += "    { \"name\": \"" + c.name + "\", \"type\": \"" + (c.music ? "Music" : "Sound") +
               "\", \"maxNumberOfInstances\": " + std::to_string(c.voices) + " }";
        // The comma depends on a following entry, as JSON allows none after the last.
        out += i + 1 < clips.size() ? ",\n" : "\n";
    }
    out += "  ]\n}\n";
    return out;
}

}  // namespace sfx

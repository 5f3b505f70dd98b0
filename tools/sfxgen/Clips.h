#pragma once
// The game's clips: each a name, how the game plays it (for the manifest) and its recipe.
#include "Dsp.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sfx {

struct ClipRecipe {
    std::string name;
    bool music = false;  // the manifest's "Music"; otherwise "Sound"
    int voices = 1;      // copies that may sound at once
    bool loops = false;  // rendered to repeat seamlessly
    Buffer (*render)() = nullptr;
    double peak = 0.89;  // -1 dBFS; drones sit lower so the effects stay on top
};

// Every clip, in manifest order.
const std::vector<ClipRecipe>& AllClips();
const ClipRecipe* FindClip(const std::string& name);

// Recipes, by family (SoundEffects.cpp, Music.cpp, CarEngine.cpp).
Buffer CollectPaint();
Buffer HitImmovable();
Buffer HitMovable();
Buffer StartGame();
Buffer ButtonClick();
Buffer NewHighscore();
Buffer ComboAppear(int stage);  // 1 nice, 2 great, 3 perfect
Buffer ComboScoreIncrease();
Buffer WinConfetti();
Buffer WinCounter();
Buffer WinFanfare();
Buffer WinRating(int stage);    // 1 nice, 2 great, 3 perfect
Buffer WinSwoosh(bool in);
Buffer Firework(int variant);
Buffer GameplayMusic();
Buffer ComboLoop(int stage);
Buffer CarStart();
Buffer CarIdle();
Buffer CarDrive(int band);      // 0 low, 1 medium, 2 high

// The clip as the bytes of a 16-bit mono WAV file.
std::vector<std::uint8_t> RenderWav(const ClipRecipe& clip);
// The audio manifest listing every clip.
std::string ManifestJson();

}  // namespace sfx

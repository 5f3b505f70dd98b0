// sfxgen: synthesizes the game's clips and their audio manifest.
//   sfxgen OUT_DIR           writes every clip as OUT_DIR/<name>.wav and OUT_DIR/AudioManifest.json
//   sfxgen OUT_DIR NAME...   writes only the named clips (and the manifest)
#include "Clips.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Replaces an existing file. If opening fails, the stream's fail state turns the write into a
// no-op and is still set at the return.
bool WriteBytes(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sfxgen OUT_DIR [CLIP...]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    // The error_code overload reports failure without throwing. A folder that cannot be created
    // shows up as failed writes below.
    std::filesystem::create_directories(folder, error);
    int failures = 0;
    // Unknown names are reported and counted up front, but the valid ones are still rendered.
    for (int i = 2; i < argc; ++i)
        if (!sfx::FindClip(argv[i])) {
            std::fprintf(stderr, "sfxgen: no clip named '%s'\n", argv[i]);
            ++failures;
        }
    for (const sfx::ClipRecipe& clip : sfx::AllClips()) {
        // With no names given, argc is 2 and each clip is wanted.
        bool wanted = argc == 2;
        for (int i = 2; i < argc; ++i) wanted = wanted || clip.name == argv[i];
        if (!wanted) continue;
        const auto bytes = sfx::RenderWav(clip);
        if (!WriteBytes(folder / (clip.name + ".wav"), bytes.data(), bytes.size())) {
            std::fprintf(stderr, "sfxgen: cannot write %s.wav\n", clip.name.c_str());
            ++failures;
        }
    }
    const std::string manifest = sfx::ManifestJson();
    if (!WriteBytes(folder / "AudioManifest.json", manifest.data(), manifest.size())) {
        std::fprintf(stderr, "sfxgen: cannot write AudioManifest.json\n");
        ++failures;
    }
    // Exit status 2 means wrong usage, and 1 means at least one unknown name or failed write.
    return failures == 0 ? 0 : 1;
}

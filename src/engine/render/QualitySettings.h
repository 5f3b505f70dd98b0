#pragma once
// The engine's quality levels, named in the project ("config/quality.json" under the asset
// root), lowest first, and the one in force. Each level says what rendering may cost:
//   { "default": "High", "softwareDefault": "Medium", "paintTexture": "Paint",
//     "levels": [ { "name": "Low", "renderScale": 0.5, "paintTextureSize": 256,
//                   "particleBudget": 128, "msaaSamples": 0 }, ... ] }
// The renderer follows the level in force from its next frame. No GL here: headless runs
// keep a level too.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct QualityLevel {
    std::string name;
    float renderScale = 1;       // of the window's pixels the cameras draw; below 1 they are upscaled
    int paintTextureSize = 512;  // the paint canvas's render texture, square
    int particleBudget = 4096;   // particles drawn per camera at most
    int msaaSamples = 0;         // 0 or 1: no multisampling
};

class QualitySettings {
public:
    // One level, "Default", at full cost.
    QualitySettings();
    // Reads the levels from a file; false (one log line, the levels kept) when it cannot.
    bool LoadFile(const std::string& path);
    bool LoadText(std::string_view json);

    const std::vector<QualityLevel>& Levels() const { return _levels; }
    std::vector<std::string> Names() const;
    int Index(std::string_view name) const;  // -1 when no level has that name

    int QualityLevelIndex() const { return _current; }
    const QualityLevel& Current() const { return _levels[static_cast<std::size_t>(_current)]; }
    // Puts a level in force; `applyExpensiveChanges` is accepted for the callers' sake: every
    // change (the targets are remade) applies at the next frame either way. False for an
    // index out of range.
    bool SetQualityLevel(int index, bool applyExpensiveChanges = true);
    bool SetQualityLevel(std::string_view name);
    // Counts the changes, so a renderer notices one without asking every frame what changed.
    std::uint32_t Version() const { return _version; }

    // The level a run starts at: the file's "default", or "softwareDefault" when the driver
    // is a software renderer (named in `rendererDescription`, e.g. "llvmpipe").
    int DefaultIndex(std::string_view rendererDescription) const;
    const std::string& PaintTextureName() const { return _paintTexture; }
    static bool IsSoftwareRenderer(std::string_view rendererDescription);

private:
    std::vector<QualityLevel> _levels;
    int _current = 0;
    std::uint32_t _version = 0;
    std::string _default;
    std::string _softwareDefault;
    std::string _paintTexture = "Paint";
};

}  // namespace engine

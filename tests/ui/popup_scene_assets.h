#pragma once
// What a test needs before it instantiates the shipped popups: the popup templates and the
// build settings under the test's asset root (the application registers the components).
#include "engine/core/AssetRoot.h"
#include "engine/core/Engine.h"
#include "util/BuildSettings.h"

#include <filesystem>

inline void PreparePopupScene(engine::Engine& engine) {
    const std::filesystem::path root = engine.AssetRoot();
    const std::filesystem::path assets = engine::DefaultAssetRoot();
    std::filesystem::create_directories(root / "templates");
    std::filesystem::copy(assets / "templates" / "popups", root / "templates" / "popups",
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy(assets / "config", root / "config", std::filesystem::copy_options::recursive);
    util::ReloadBuildSettings();
}

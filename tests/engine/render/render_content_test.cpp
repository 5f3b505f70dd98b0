// The shipped templates and the material library agree: every mesh a template names is a
// known shape, every material and camera target exists, every Visual_* object draws
// something, and the ground's paint rectangle is the paint camera's view.
#include "engine/core/AssetRoot.h"
#include "engine/render/MeshDescription.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {
using nlohmann::json;
namespace fs = std::filesystem;

// Worked out once, while the program's globals are initialised, and shared by the tests here.
const fs::path kAssets = engine::DefaultAssetRoot();

// With exceptions turned off, a missing or malformed file gives a discarded value, for which
// is_object() is false. ForEachObject and SetUp test for that before they use the result.
json Read(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in, nullptr, false);
}

// Calls `visit(object, file)` for every object of every template under templates/.
void ForEachObject(const std::function<void(const json&, const std::string&)>& visit) {
    // This iterator throws when the folder does not exist, which fails the calling test.
    for (const auto& entry : fs::recursive_directory_iterator(kAssets / "templates")) {
        if (entry.path().extension() != ".json") continue;
        const json root = Read(entry.path());
        if (!root.is_object()) continue;
        const std::string file = fs::relative(entry.path(), kAssets).string();
        // A lambda held in an `auto` variable could not name itself, so the recursion goes through
        // a std::function. An object is visited before its children, and `file` stays the same for
        // the whole tree.
        std::function<void(const json&)> walk = [&](const json& object) {
            visit(object, file);
            if (object.contains("children"))
                for (const json& child : object["children"]) walk(child);
        };
        walk(root);
    }
}

// Looks at the object's own components first, then goes down into the children, and stops at the
// first MeshRenderer. A node with neither components nor children draws nothing.
bool DrawsSomething(const json& object) {
    if (object.contains("components"))
        for (const json& c : object["components"])
            if (c.value("type", "") == "MeshRenderer") return true;
    if (object.contains("children"))
        for (const json& child : object["children"])
            if (DrawsSomething(child)) return true;
    return false;
}

class RenderContent : public ::testing::Test {
protected:
    void SetUp() override {
        library = Read(kAssets / "materials" / "Materials.json");
        // A fatal failure in SetUp keeps the test body from running, so the tests can index into
        // the library without checking it again.
        ASSERT_TRUE(library.is_object());
    }
    json library;
};

TEST_F(RenderContent, EveryMeshRendererNamesAKnownShapeAndMaterial) {
    int renderers = 0;
    ForEachObject([&](const json& object, const std::string& file) {
        if (!object.contains("components")) return;
        for (const json& c : object["components"]) {
            if (c.value("type", "") != "MeshRenderer") continue;
            ++renderers;
            const json& fields = c["fields"];
            // Names the failing spot by its path relative to the assets folder and the object's
            // name, since one template can hold many renderers.
            const std::string where = file + " '" + object.value("name", "") + "'";
            EXPECT_TRUE(engine::ParseMeshShape(fields.value("mesh", "")).has_value()) << where;
            EXPECT_TRUE(library["materials"].contains(fields.value("material", ""))) << where;
        }
    });
    // A folder with no templates in it would pass the checks above without testing anything. This
    // floor makes sure the walk found real content.
    EXPECT_GT(renderers, 200);
}

TEST_F(RenderContent, EveryVisualObjectDrawsSomething) {
    std::vector<std::string> empty;
    ForEachObject([&](const json& object, const std::string& file) {
        const std::string name = object.value("name", "");
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that doesn't scan the rest of the name.
        if (name.rfind("Visual_", 0) == 0 && !DrawsSomething(object)) empty.push_back(file + " " + name);
    });
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(empty.empty()) << empty.size() << " without visuals, first " << empty.front();
}

TEST_F(RenderContent, CamerasDrawIntoRenderTexturesTheLibraryHas) {
    int cameras = 0;
    ForEachObject([&](const json& object, const std::string& file) {
        if (!object.contains("components")) return;
        for (const json& c : object["components"]) {
            if (c.value("type", "") != "Camera") continue;
            ++cameras;
            // A camera that names no target passes; a name that is given has to be in the library.
            const std::string target = c["fields"].value("targetTexture", "");
            if (!target.empty()) {
                EXPECT_TRUE(library["renderTextures"].contains(target)) << file;
            }
        }
    });
    // An exact count, unlike the floor for mesh renderers: a template that gains or loses a Camera
    // component needs this number changed too.
    EXPECT_EQ(cameras, 2) << "the main camera and the paint camera";
}

// The painted track samples the paint texture over the rectangle the paint camera sees.
TEST_F(RenderContent, ThePaintRectangleIsThePaintCamerasView) {
    const json rig = Read(kAssets / "templates" / "Camera" / "SplatCameraRig.json");
    // The rig is read by position: its first child must be the camera, and that child's first
    // component the Camera. Reordering either in the template breaks the lookups below.
    const json& camera = rig["children"][0];
    const json& fields = camera["components"][0]["fields"];
    ASSERT_EQ(fields.value("targetTexture", ""), "Paint");
    ASSERT_EQ(camera["rotation"], json::array({90, 0, 0})) << "looking straight down, screen up along +z";
    // The orthographic size is half the height of the view, so the camera sees 2 * size units, and
    // as many across because the texture is square.
    const float size = fields["orthographicSize"].get<float>();
    const float x = camera["position"][0].get<float>(), z = camera["position"][2].get<float>();
    const json& paintSize = library["renderTextures"]["Paint"]["size"];
    ASSERT_EQ(paintSize[0], paintSize[1]) << "a square texture: the camera's aspect is 1";
    for (const auto& [name, material] : library["materials"].items()) {
        if (!material.contains("textures") || material["textures"].value("_PaintTex", "") != "Paint") continue;
        const json& rect = material["vectors"]["_PaintRect"];
        // The rectangle holds the view's lowest x and z, then the scale from world units to
        // texture coordinates. For a camera over the origin with size 8 that is (-8, -8, 0.0625,
        // 0.0625): world x = 8 maps to (8 + 8) * 0.0625 = 1, the far edge.
        EXPECT_NEAR(rect[0].get<float>(), x - size, 1e-4) << name;
        EXPECT_NEAR(rect[1].get<float>(), z - size, 1e-4) << name;
        // A scale is a small number that gets multiplied by a world distance, so its tolerance is
        // tighter than the one for the corner.
        EXPECT_NEAR(rect[2].get<float>(), 1 / (2 * size), 1e-6) << name;
        EXPECT_NEAR(rect[3].get<float>(), 1 / (2 * size), 1e-6) << name;
    }
}

}  // namespace

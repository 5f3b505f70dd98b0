#pragma once
// The full-screen shaders of the screen effects, compiled once per renderer and shared by
// every effect that names them. It lives beside the renderer's own objects, so it goes
// with the renderer's context.
//
// A full-screen fragment body reads the image from "_MainTex" at the uv "vUv" and writes
// "fragColor"; the vertex stage is the renderer's full-screen triangle.
#include "engine/core/Component.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Engine;
class Renderer;
class Shader;
}  // namespace engine

class ScreenShaderLibrary final : public engine::Component {
public:
    // The built-in copy that tints by "_Color".
    static constexpr std::string_view kPassThrough = "FullScreen";

    // The engine's library, made on first use; nullptr when the engine has no renderer.
    static ScreenShaderLibrary* Find(engine::Engine& engine);

    ~ScreenShaderLibrary() override;

    // The shader `name`, compiled from `fragment` the first time it is asked for.
    const engine::Shader* Get(std::string_view name, std::string_view fragment);
    // The shader `name`: the pass-through, one compiled before, or else compiled from the
    // fragment body in the resource file of that path. nullptr (logged once) on failure.
    const engine::Shader* Find(std::string_view name);

private:
    engine::Renderer* RendererOf() const;
    const engine::Shader* Compile(std::string_view name, std::string_view fragment);

    std::map<std::string, std::unique_ptr<engine::Shader>, std::less<>> _shaders;
};

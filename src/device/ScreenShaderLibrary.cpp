/*
 * Compiles full-screen fragment shaders on demand and caches them by name. The static Find locates
 * or creates the library on the render scene's object; the member Find resolves a name to the
 * built-in shader, a cached one or a resource file. Get takes its source from the caller instead.
 * Both end in Compile, which stores failures too, so a bad shader is not tried again.
 */
#include "device/ScreenShaderLibrary.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

#include <string>

// Returns nullptr while there is no renderer, so callers must cope without a library. Otherwise
// the component is added on first use and later calls share it.
ScreenShaderLibrary* ScreenShaderLibrary::Find(engine::Engine& engine) {
    engine::RenderScene* scene = engine::RenderScene::Find(engine);
    if (!scene || !scene->Owner()) return nullptr;
    engine::Object& holder = scene->GetObject();
    if (auto* library = holder.GetComponent<ScreenShaderLibrary>()) return library;
    return &holder.AddComponent<ScreenShaderLibrary>();
}

ScreenShaderLibrary::~ScreenShaderLibrary() = default;

engine::Renderer* ScreenShaderLibrary::RendererOf() const {
    const engine::RenderScene* scene = GetComponent<engine::RenderScene>();
    return scene ? scene->Owner() : nullptr;
}

const engine::Shader* ScreenShaderLibrary::Get(std::string_view name, std::string_view fragment) {
    // The name alone is the key: a second call with a different fragment still gets the first
    // result, which may be a nullptr kept from a failed compile.
    if (auto found = _shaders.find(name); found != _shaders.end()) return found->second.get();
    return Compile(name, fragment);
}

const engine::Shader* ScreenShaderLibrary::Find(std::string_view name) {
    engine::Renderer* renderer = RendererOf();
    if (!renderer) return nullptr;
    // The built-in shader belongs to the renderer and never enters the cache.
    if (name.empty() || name == kPassThrough) return renderer->FullScreenShader();
    if (auto found = _shaders.find(name); found != _shaders.end()) return found->second.get();
    std::string fragment;
    if (const engine::ResourceStatus status = engine::ReadResourceText(GetEngine(), name, fragment);
        status != engine::ResourceStatus::Ok) {
        engine::LogError("[ScreenShaderLibrary | Find] shader '{}': {}", name, engine::Describe(status));
        _shaders.emplace(std::string(name), nullptr);  // asked for again, it fails quietly
        return nullptr;
    }
    return Compile(name, fragment);
}

const engine::Shader* ScreenShaderLibrary::Compile(std::string_view name, std::string_view fragment) {
    engine::Renderer* renderer = RendererOf();
    // Nothing is cached here, so the same name can still compile once a renderer exists.
    if (!renderer) return nullptr;
    // A failed compile is kept as nullptr: the shader's log line is written once.
    auto shader = engine::Shader::Create(renderer->Context(), std::string(name),
                                         engine::builtin_shaders::FullScreen().vertex, fragment);
    // The raw pointer is taken before the move empties shader. Get and Find look the name up
    // first, because emplace would keep an existing entry and leave this pointer dangling.
    const engine::Shader* compiled = shader.get();
    _shaders.emplace(std::string(name), std::move(shader));
    return compiled;
}

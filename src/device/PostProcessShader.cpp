/*
 * A camera effect that blits the image through a configurable shader, with a plain copy as
 * fallback. OnCreate builds both materials, OnEnable attaches the camera route and OnLateFrame
 * refreshes it. NeedsImage tells the engine whether the effect has work to do, and RenderImage
 * picks the material when it is called.
 */
#include "device/PostProcessShader.h"

#include "device/ScreenShaderLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

#include <utility>

// The fragment is kept as a view and read in OnCreate, so its text must live at least until then.
PostProcessShader::PostProcessShader(std::string shaderName, std::string_view fragment)
    : _postProcShader(std::move(shaderName)), _ownFragment(fragment) {}

// Defined here because the header only forward-declares Material, and deleting the unique_ptr
// members needs the complete type.
PostProcessShader::~PostProcessShader() = default;

void PostProcessShader::Register(engine::ComponentRegistry& registry) {
    registry.Register<PostProcessShader>("PostProcessShader")
        .Field("_postProcShader", &PostProcessShader::_postProcShader)
        .Field("_shouldPerformPostProc", &PostProcessShader::_shouldPerformPostProc);
}

void PostProcessShader::OnCreate() {
    const engine::Shader* shader = nullptr;
    const engine::Shader* copy = nullptr;
    if (ScreenShaderLibrary* library = ScreenShaderLibrary::Find(GetEngine())) {
        // A derived effect compiles its own source under its name; otherwise the name is looked up
        // as a built-in or a resource path.
        shader = _ownFragment.empty() ? library->Find(_postProcShader) : library->Get(_postProcShader, _ownFragment);
        copy = library->Find(ScreenShaderLibrary::kPassThrough);
    }
    // Made even without a renderer, so effects can set their parameters in any run.
    _shaderMat = std::make_unique<engine::Material>(shader, _postProcShader);
    _passThrough = std::make_unique<engine::Material>(copy, std::string(ScreenShaderLibrary::kPassThrough));
    _passThrough->SetMainColor({1, 1, 1, 1});
}

void PostProcessShader::OnEnable() {
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (!camera) {
        engine::LogError("[PostProcessShader | OnEnable] '{}' has no camera", GetObject().Name());
        return;
    }
    _route.Attach(*camera, *this);
}

void PostProcessShader::OnDisable() { _route.Detach(); }

void PostProcessShader::OnLateFrame() { _route.Refresh(); }

// Tests the same condition as RenderImage, and the two must stay in step. The material exists even
// when its shader is null, hence the separate shader check.
bool PostProcessShader::NeedsImage() const { return _shouldPerformPostProc && _shaderMat && _shaderMat->GetShader(); }

void PostProcessShader::RenderImage(engine::Renderer& renderer, const engine::RenderTexture& source,
                                    const engine::RenderTexture* destination) {
    // A shader that did not compile shows the image unchanged rather than nothing.
    const bool effect = _shouldPerformPostProc && _shaderMat && _shaderMat->GetShader();
    // The fallback is dereferenced unchecked, so OnCreate must have run before any image is
    // rendered.
    engine::Material& material = effect ? *_shaderMat : *_passThrough;
    renderer.Blit(source.ColorTexture(), material, destination);
}

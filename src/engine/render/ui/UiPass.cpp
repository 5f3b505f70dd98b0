/*
 * Turns UI draw lists into textured, clipped triangles over the window's framebuffer. Create
 * returns a pass only once Init has built the shader, the vertex layout and the first buffers. A
 * Draw counts the quads and has Reserve make room, Append then copies the visible ones into
 * _vertices and groups them in _batches, and Submit uploads the vertices once and issues one draw
 * call per batch. Reserve must come first, because the upload writes into the buffers it sized.
 */
#include "engine/render/ui/UiPass.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Shader.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/ui/UiTextureCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {
namespace {

// Maps pixels to clip space with the origin at the bottom left, as glScissor has it, so positions
// and clips need no flip. On a framebuffer 540 wide, x = 270 gives 270 / 540 * 2 - 1 = 0, the
// centre.
constexpr std::string_view kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform vec4 _ScreenSize;  // xy: the framebuffer's size in pixels
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / _ScreenSize.xy * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A font atlas holds coverage in red: it samples as white with that alpha.
constexpr std::string_view kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform float _AlphaOnly;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 texel = texture(_MainTex, vUv);
    texel = mix(texel, vec4(1.0, 1.0, 1.0, texel.r), _AlphaOnly);
    fragColor = vColor * texel;
}
)";

void ToScissor(const UiRect& clip, int out[4]) {
    const long x0 = std::lround(clip.x), y0 = std::lround(clip.y);
    const long x1 = std::lround(clip.XMax()), y1 = std::lround(clip.YMax());
    out[0] = static_cast<int>(x0);
    out[1] = static_cast<int>(y0);
    out[2] = static_cast<int>(std::max(0L, x1 - x0));
    out[3] = static_cast<int>(std::max(0L, y1 - y0));
}

bool SameClip(const int a[4], const int b[4]) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3]; }

}  // namespace

std::unique_ptr<UiPass> UiPass::Create(GraphicsContext& context, std::string assetRoot, UiPassSettings settings) {
    std::unique_ptr<UiPass> pass(new UiPass(context, std::move(assetRoot), settings));
    if (!pass->Init()) return nullptr;
    return pass;
}

UiPass::UiPass(GraphicsContext& context, std::string assetRoot, UiPassSettings settings)
    : _context(&context), _settings(settings),
      _textures(std::make_unique<UiTextureCache>(context, std::move(assetRoot))) {}

// Also runs when Init fails halfway; GL ignores names that are still 0.
UiPass::~UiPass() {
    const GlApi& gl = _context->Gl();
    gl.DeleteBuffers(1, &_vbo);
    gl.DeleteBuffers(1, &_ibo);
    gl.DeleteVertexArrays(1, &_vao);
}

bool UiPass::Init() {
    _shader = Shader::Create(*_context, "UI", kUiVertex, kUiFragment);
    if (!_shader || !_textures->Init()) return false;
    _screenSizeLocation = _shader->UniformLocation("_ScreenSize");
    _alphaOnlyLocation = _shader->UniformLocation("_AlphaOnly");
    const GlApi& gl = _context->Gl();
    gl.UseProgram(_shader->Program());
    // The program remembers this value, so Submit only has to bind its textures to unit 0.
    gl.Uniform1i(_shader->UniformLocation("_MainTex"), 0);
    gl.UseProgram(0);

    gl.GenVertexArrays(1, &_vao);
    gl.GenBuffers(1, &_vbo);
    gl.GenBuffers(1, &_ibo);
    // The vertex array records the index buffer and the attribute pointers, so it must be bound
    // before them; Submit then binds it to get them all back.
    gl.BindVertexArray(_vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, _vbo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    constexpr GLsizei stride = sizeof(Vertex);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    gl.EnableVertexAttribArray(3);
    gl.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, r)));
    gl.BindVertexArray(0);

    _batches.reserve(_settings.reservedBatches);
    _canvases.reserve(64);
    _lists.reserve(64);
    return Reserve(std::max<std::size_t>(_settings.reservedQuads, 1));
}

// Grows the GPU buffers (and the CPU staging) to hold `quads`; the index buffer never changes
// between growths, since every quad is the same two triangles.
bool UiPass::Reserve(std::size_t quads) {
    if (quads <= _capacity) return true;
    // At least doubles, so a slowly growing UI rarely reallocates: from 4096, asking for 5000
    // gives 8192, while asking for 10000 gives 10000.
    const std::size_t capacity = std::max(quads, _capacity * 2);
    std::vector<std::uint32_t> indices(capacity * 6);
    for (std::size_t q = 0; q < capacity; ++q) {
        // Quad 1 starts at vertex 4 and gets the indices 4, 5, 6 and 4, 6, 7.
        const auto base = static_cast<std::uint32_t>(q * 4);
        const std::uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        std::copy(std::begin(quad), std::end(quad), indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    const GlApi& gl = _context->Gl();
    gl.BindVertexArray(_vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, _vbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * 4 * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                  indices.data(), GL_STATIC_DRAW);
    gl.BindVertexArray(0);
    if (const GLenum error = gl.GetError(); error != GL_NO_ERROR) {
        LogError("[Render | UI] room for {} quads could not be made (GL error 0x{:x})", capacity, error);
        return false;
    }
    _vertices.reserve(capacity * 4);
    _capacity = capacity;
    return true;
}

std::size_t UiPass::TextureCount() const { return _textures->Count(); }

void UiPass::Draw(const Engine& engine) {
    Canvas::CollectRootCanvases(engine, _canvases);
    _lists.clear();
    // Only pointers are kept, so the lists must stay alive until the Draw below returns.
    for (Canvas* canvas : _canvases) _lists.push_back(&canvas->BuildDrawList());
    Draw(_lists);
}

void UiPass::Append(const UiDrawList& list) {
    for (const UiQuad& quad : list.Quads()) {
        int clip[4];
        ToScissor(quad.clip, clip);
        // Quads that would show nothing are dropped here, so the count given to Reserve is an
        // upper bound.
        if (clip[2] == 0 || clip[3] == 0 || quad.color.a <= 0) continue;
        UiTexture texture = _textures->White();
        if (const UiTextureSource* source = list.Texture(quad.texture)) {
            if (source->gpuTexture != 0) texture = {source->gpuTexture, false};
            else if (source->font) texture = _textures->FontAtlas(*source->font);
            else if (!source->sprite.empty()) texture = _textures->Sprite(source->sprite);
        }
        // Only the last batch can take the quad, which keeps the back-to-front order: textures A,
        // A, B, A make three batches. Merging the last A into the first would draw it beneath B.
        if (_batches.empty() || _batches.back().texture != texture.id || !SameClip(_batches.back().clip, clip)) {
            Batch batch{texture.id, texture.alphaOnly, {clip[0], clip[1], clip[2], clip[3]}, _vertices.size() / 4, 0};
            _batches.push_back(batch);
        }
        ++_batches.back().quadCount;
        const Color& c = quad.color;
        for (const UiVertex& v : quad.vertices)
            _vertices.push_back({v.position.x, v.position.y, v.uv.x, v.uv.y, c.r, c.g, c.b, c.a});
    }
}

void UiPass::Draw(std::span<const UiDrawList* const> lists) {
    // Reset before the early returns, so a frame that draws nothing reports zeros.
    _stats = {};
    _vertices.clear();
    _batches.clear();
    std::size_t quads = 0;
    for (const UiDrawList* list : lists) quads += list->Size();
    if (!Reserve(quads)) return;
    for (const UiDrawList* list : lists) Append(*list);
    Submit();
}

void UiPass::Submit() {
    if (_batches.empty()) return;
    const GlApi& gl = _context->Gl();
    const PixelSize size = _context->GetWindow().DrawableSize();
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.Viewport(0, 0, size.width, size.height);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.DepthMask(GL_FALSE);
    gl.Enable(GL_BLEND);
    // Alpha has its own source factor: a half-transparent quad over an opaque pixel leaves alpha
    // at 0.5 + 0.5 = 1, where GL_SRC_ALPHA would leave 0.75.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.Enable(GL_SCISSOR_TEST);
    gl.UseProgram(_shader->Program());
    const float screen[4] = {static_cast<float>(size.width), static_cast<float>(size.height), 0, 0};
    gl.Uniform4fv(_screenSizeLocation, 1, screen);
    gl.BindVertexArray(_vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, _vbo);
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)), _vertices.data());
    gl.ActiveTexture(GL_TEXTURE0);
    bool alphaOnly = false;
    // The uniform keeps its value from the last frame, so it is set to match `alphaOnly` before
    // the loop, which then sends changes only.
    gl.Uniform1f(_alphaOnlyLocation, 0.0f);
    for (const Batch& batch : _batches) {
        gl.Scissor(batch.clip[0], batch.clip[1], batch.clip[2], batch.clip[3]);
        gl.BindTexture(GL_TEXTURE_2D, batch.texture);
        if (batch.alphaOnly != alphaOnly) {
            alphaOnly = batch.alphaOnly;
            gl.Uniform1f(_alphaOnlyLocation, alphaOnly ? 1.0f : 0.0f);
        }
        // The offset is in bytes: a batch starting at quad 10 begins at 10 * 6 * 4 = 240.
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.quadCount * 6), GL_UNSIGNED_INT,
                        reinterpret_cast<const void*>(batch.firstQuad * 6 * sizeof(std::uint32_t)));
        ++_stats.drawCalls;
        _stats.quads += batch.quadCount;
    }
    gl.BindVertexArray(0);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.UseProgram(0);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_BLEND);
    // Clearing depth obeys this mask, so leaving it off would stop later depth clears.
    gl.DepthMask(GL_TRUE);
}

}  // namespace engine

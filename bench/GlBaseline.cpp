/*
 * Builds a synthetic scene once and then redraws it, so the timed part is as small as it can be.
 * Create opens a hidden SDL window with a GL 3.3 core context, loads the GL entry points through
 * it, generates one tile mesh and uploads it with a small shader. DrawFrame repeats that mesh once
 * per grid cell, changing two uniforms between draws. State carries the window, context, function
 * table and GL names from one to the other, and the destructor lets go of them.
 */
#include "GlBaseline.h"

#include <GL/glcorearb.h>
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace bench {
namespace {
// One row per GL entry point: its pointer type and its name without the gl prefix. The list is
// expanded twice, into the members of Gl and into the loads in Create, so a new call needs one row
// here and the two cannot drift apart.
#define BASELINE_GL(X)                                            \
    X(PFNGLVIEWPORTPROC, Viewport)                                \
    X(PFNGLCLEARPROC, Clear)                                      \
    X(PFNGLCLEARCOLORPROC, ClearColor)                            \
    X(PFNGLENABLEPROC, Enable)                                    \
    X(PFNGLFINISHPROC, Finish)                                    \
    X(PFNGLCREATESHADERPROC, CreateShader)                        \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                        \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                      \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                      \
    X(PFNGLATTACHSHADERPROC, AttachShader)                        \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                          \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                        \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                            \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)            \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                              \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                            \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                            \
    X(PFNGLBUFFERDATAPROC, BufferData)                            \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                  \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                  \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)  \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)          \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)

struct Gl {
#define BASELINE_MEMBER(type, name) type name = nullptr;
    BASELINE_GL(BASELINE_MEMBER)
#undef BASELINE_MEMBER
};

// A plain lit shader: the least a 3D game's opaque pass does per vertex and per pixel.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform vec4 _Offset;
out vec3 vNormal;
void main() {
    vNormal = aNormal;
    gl_Position = vec4(aPosition.xy * _Offset.zw + _Offset.xy, aPosition.z, 1.0);
}
)";
constexpr const char* kFragment = R"(#version 330 core
in vec3 vNormal;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    float lambert = max(dot(normalize(vNormal), vec3(0.3, 0.8, 0.5)), 0.0);
    fragColor = vec4(_Color.rgb * (0.3 + 0.7 * lambert), 1.0);
}
)";
}  // namespace

// Defined here rather than in the header, so users of GlBaseline need neither the SDL nor the GL
// headers.
struct GlBaseline::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Gl gl;
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
    GLint offset = -1, color = -1;
    int width = 0, height = 0, draws = 0, columns = 1, rows = 1;
    std::size_t triangles = 0;
    GLsizei indicesPerDraw = 0;
};

std::unique_ptr<GlBaseline> GlBaseline::Create(int width, int height, int draws, std::size_t triangles) {
    auto s = std::make_unique<State>();
    // SDL picks its video driver during initialisation, so the hint has to come first. If video is
    // already up, the init below only raises SDL's count and the running driver stays.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    // Context attributes take effect only when set before the window and context are created. The
    // depth bits are for the depth test that DrawFrame turns on.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    s->window = SDL_CreateWindow("baseline", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!s->window) return nullptr;
    s->context = SDL_GL_CreateContext(s->window);
    if (!s->context) {
        SDL_DestroyWindow(s->window);
        return nullptr;
    }
    Gl& gl = s->gl;
// Creating the context also made it current, which the lookup relies on. The macro pastes the
// prefix back on, so Clear is looked up as "glClear".
#define BASELINE_LOAD(type, name) gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));
    BASELINE_GL(BASELINE_LOAD)
#undef BASELINE_LOAD
    s->width = width;
    s->height = height;
    // At least one draw, since the count is a divisor below.
    s->draws = draws < 1 ? 1 : draws;

    // One tile mesh, a grid of quads with a gentle bump so the normals vary; every draw
    // shows it at its own cell, so the draws together cover the window once.
    const std::size_t perDraw = triangles / static_cast<std::size_t>(s->draws) < 2 ? 2 : triangles / static_cast<std::size_t>(s->draws);
    // perDraw is at least 2, so there is at least one quad. Integer division drops leftovers: 1000
    // triangles in 7 draws give 142 per draw, 71 quads, and 994 triangles in all.
    const int quads = static_cast<int>(perDraw / 2);
    // The smallest square grid that holds the quads. It keeps q / side below side in the index
    // loop, so no index runs past the vertices.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(quads))));
    std::vector<float> vertices;
    std::vector<GLuint> indices;
    // Both loops include side, because a row of side quads needs side + 1 vertices.
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(side), v = static_cast<float>(y) / static_cast<float>(side);
            // Six floats per vertex, position then normal, matching the stride and offsets given
            // to VertexAttribPointer below. Position spans -1 to 1, which DrawFrame scales down to
            // a cell. Depth is a constant 0.5; only the normal varies.
            vertices.insert(vertices.end(), {u * 2 - 1, v * 2 - 1, 0.5f, std::sin(u * 3.f) * 0.3f, 1.0f, std::cos(v * 3.f) * 0.3f});
        }
    for (int q = 0; q < quads; ++q) {
        const GLuint x = static_cast<GLuint>(q % side), y = static_cast<GLuint>(q / side), row = static_cast<GLuint>(side + 1);
        // The quad's first corner; the next vertex row starts row entries later. With side 4, quad
        // 5 has x = 1, y = 1, row = 5 and a = 6, giving triangles 6, 7, 12 and 6, 12, 11.
        const GLuint a = y * row + x;
        indices.insert(indices.end(), {a, a + 1, a + row + 1, a, a + row + 1, a + row});
    }
    s->indicesPerDraw = static_cast<GLsizei>(indices.size());
    // Counted from the indices really built, so Triangles() reports what is drawn and not what was
    // asked for.
    s->triangles = indices.size() / 3 * static_cast<std::size_t>(s->draws);
    // A near-square grid of cells, with the rows rounded up: 7 draws give 3 columns and 3 rows,
    // the last row holding one cell.
    s->columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(s->draws))));
    s->rows = (s->draws + s->columns - 1) / s->columns;

    // Compile status is not read here, because a shader that failed to compile also makes the link
    // fail, and that is checked below.
    auto compile = [&gl](GLenum stage, const char* source) {
        const GLuint shader = gl.CreateShader(stage);
        gl.ShaderSource(shader, 1, &source, nullptr);
        gl.CompileShader(shader);
        return shader;
    };
    s->program = gl.CreateProgram();
    gl.AttachShader(s->program, compile(GL_VERTEX_SHADER, kVertex));
    gl.AttachShader(s->program, compile(GL_FRAGMENT_SHADER, kFragment));
    gl.LinkProgram(s->program);
    GLint linked = 0;
    gl.GetProgramiv(s->program, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::fprintf(stderr, "baseline shader did not link\n");
        return std::unique_ptr<GlBaseline>(new GlBaseline(std::move(s)));
    }
    s->offset = gl.GetUniformLocation(s->program, "_Offset");
    s->color = gl.GetUniformLocation(s->program, "_Color");
    gl.GenVertexArrays(1, &s->vao);
    // Bound before the buffers: the vertex array records the index buffer binding and the
    // attribute layout, so DrawFrame has to bind only this one object.
    gl.BindVertexArray(s->vao);
    gl.GenBuffers(1, &s->vbo);
    gl.BindBuffer(GL_ARRAY_BUFFER, s->vbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    gl.GenBuffers(1, &s->ibo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->ibo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(), GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(0);
    // Attributes 0 and 1 are the locations fixed in the vertex shader. Each call captures the
    // buffer bound to GL_ARRAY_BUFFER at that moment. A vertex is 24 bytes, with the normal 12
    // bytes in.
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
    return std::unique_ptr<GlBaseline>(new GlBaseline(std::move(s)));
}

GlBaseline::GlBaseline(std::unique_ptr<State> state) : _state(std::move(state)) {}

// The context goes before its window, and the last call balances the init in Create. The program,
// buffers and vertex array are not deleted one by one; they go with the context, which shares with
// no other.
GlBaseline::~GlBaseline() {
    SDL_GL_DeleteContext(_state->context);
    SDL_DestroyWindow(_state->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int GlBaseline::Draws() const { return _state->draws; }
std::size_t GlBaseline::Triangles() const { return _state->triangles; }

void GlBaseline::DrawFrame() {
    State& s = *_state;
    const Gl& gl = s.gl;
    SDL_GL_MakeCurrent(s.window, s.context);
    gl.Viewport(0, 0, s.width, s.height);
    gl.Enable(GL_DEPTH_TEST);
    gl.ClearColor(0.6f, 0.82f, 0.98f, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.UseProgram(s.program);
    gl.BindVertexArray(s.vao);
    // The last row's cells stretch so the draws still cover the window exactly once.
    const float cellY = 2.0f / static_cast<float>(s.rows);
    for (int i = 0; i < s.draws; ++i) {
        const int cy = i / s.columns, cx = i % s.columns;
        // The last row holds what is left over: with 7 draws in 3 columns, 7 - 2 * 3 = 1 cell,
        // which then gets the full width of 2.
        const int inRow = cy == s.rows - 1 ? s.draws - cy * s.columns : s.columns;
        const float cellX = 2.0f / static_cast<float>(inRow);
        // The first two values are the cell's centre and the last two half its size, since the
        // mesh spans -1 to 1. In the 7-draw grid, draw 4 is column 1 of row 1, centred at 0, 0
        // with a half size of 1/3.
        gl.Uniform4f(s.offset, -1 + cellX * (static_cast<float>(cx) + 0.5f), -1 + cellY * (static_cast<float>(cy) + 0.5f),
                     cellX * 0.5f, cellY * 0.5f);
        // Red steps from 0.4 to 0.7 over seven draws, so neighbouring draws upload different
        // values.
        gl.Uniform4f(s.color, 0.4f + 0.05f * static_cast<float>(i % 7), 0.6f, 0.8f, 1);
        gl.DrawElements(GL_TRIANGLES, s.indicesPerDraw, GL_UNSIGNED_INT, nullptr);
    }
    // Blocks until the GL work is done, so a caller's clock around DrawFrame covers the drawing as
    // well as the submission.
    gl.Finish();
}

}  // namespace bench

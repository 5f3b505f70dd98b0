/*
 * Tracks the enabled canvases, picks one engine's roots in sort order and fills a canvas's draw
 * list by walking the objects under it. Enabling and disabling maintain the shared list that
 * CollectRootCanvases() reads. Sizes are in canvas units, which are screen pixels divided by the
 * scale factor.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScreenInfo.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWalk.h"

#include <algorithm>

namespace engine {
namespace {
// Enabled canvases in the order they were enabled: the walk's entry points.
std::vector<Canvas*>& EnabledCanvases() {
    // One list serves the whole process, so readers must filter by engine.
    static std::vector<Canvas*> canvases;
    return canvases;
}
}  // namespace

// The list holds raw pointers, so none may outlive its canvas.
Canvas::~Canvas() { std::erase(EnabledCanvases(), this); }

// Labels name the default font unless set: have it ready before one is first drawn mid-level.
void Canvas::OnCreate() { Text::WarmFont(GetEngine(), Font::kDefaultPath); }

void Canvas::OnEnable() {
    auto& list = EnabledCanvases();
    // A second entry would make the canvas be collected twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Canvas::OnDisable() { std::erase(EnabledCanvases(), this); }

float Canvas::ScaleFactor() const {
    // An enabled scaler overrides _scaleFactor, which counts again once the scaler is disabled.
    if (const CanvasScaler* scaler = GetComponent<CanvasScaler>(); scaler && scaler->Enabled())
        return scaler->ComputeScaleFactor(ScreenInfo::Of(GetEngine()).PixelSize());
    return _scaleFactor;
}

void Canvas::SetScaleFactor(float factor) {
    // Written as a negation so that NaN is refused along with zero and negatives; Size() divides
    // by this value.
    if (!(factor > 0)) {
        LogWarning("[UI | Canvas] refused scale factor {} on '{}'", factor, GetObject().Name());
        return;
    }
    _scaleFactor = factor;
}

Vec2 Canvas::Size() const {
    const float scale = ScaleFactor();
    const Vec2 screen = ScreenInfo::Of(GetEngine()).PixelSize();
    // A 1920x1080 screen at scale 2 gives 960x540 units.
    return {screen.x / scale, screen.y / scale};
}

Vec2 Canvas::PixelSize() const { return ScreenInfo::Of(GetEngine()).PixelSize(); }

bool Canvas::IsRoot() const {
    // Looks through all ancestors, not just the parent; a disabled canvas above does not make this
    // one nested.
    for (const Object* o = GetObject().Parent(); o; o = o->Parent())
        if (const Canvas* c = o->GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) return false;
    return true;
}

UiNode Canvas::RootNode() const {
    const float scale = ScaleFactor();
    const Vec2 screen = ScreenInfo::Of(GetEngine()).PixelSize();
    UiNode node;
    node.rect = {0, 0, screen.x / scale, screen.y / scale};
    node.canvasScale = scale;
    // The clip stays in screen pixels, unlike the rect above, which is in canvas units.
    node.clip = {0, 0, screen.x, screen.y};
    node.canvas = this;
    return node;
}

const UiDrawList& Canvas::BuildDrawList() {
    // The list is a reused member, so the returned reference shows new content after the next
    // build.
    _drawList.Clear();
    ui_walk::Walk(*this, [this](Object& object, const UiNode& node) {
        for (const auto& component : object.Components())
            if (auto* graphic = dynamic_cast<Graphic*>(component.get()); graphic && graphic->IsActiveAndEnabled())
                graphic->Populate(_drawList, node);
    });
    return _drawList;
}

// Sort orders 2, 0, 2 come out as 0, 2, 2, with the two equal canvases still in the order they
// were enabled.
void Canvas::CollectRootCanvases(const Engine& engine, std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* canvas : EnabledCanvases())
        if (&canvas->GetEngine() == &engine && canvas->IsActiveAndEnabled() && canvas->IsRoot()) out.push_back(canvas);
    // Insertion sort: stable and allocation-free, and there are only a few canvases.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j - 1]->_sortOrder > out[j]->_sortOrder; --j) std::swap(out[j - 1], out[j]);
}

void Canvas::Register(ComponentRegistry& registry) {
    registry.Register<Canvas>("Canvas").Field("sortOrder", &Canvas::_sortOrder).Field("scaleFactor", &Canvas::_scaleFactor);
}

}  // namespace engine

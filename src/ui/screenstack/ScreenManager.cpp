/*
 * Keeps the screens as a stack whose last entry is the top. A screen is pushed directly or loaded
 * by id from a template under the UI root. After a push or removal, UpdateScreenState gives input
 * to the top screen alone and hides what lies below a blocking one. The stack decides the end of
 * its screens: one that leaves gets OnRemovedFromStage and its object is destroyed. Entries are
 * handles and may be empty, so they are tested before use.
 */
#include "ui/screenstack/ScreenManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/ui/CanvasGroup.h"

#include <fmt/format.h>

namespace Vantorel {

// Built on first use and kept until the program ends, so it can outlive an engine.
ScreenManager& ScreenManager::Instance() {
    static ScreenManager instance;
    return instance;
}

ScreenBase* ScreenManager::CurrentScreen() const { return _screens.empty() ? nullptr : _screens.back().Get(); }

std::vector<ScreenBase*> ScreenManager::Screens() const {
    std::vector<ScreenBase*> screens;
    for (const auto& s : _screens)
        if (s) screens.push_back(s.Get());
    return screens;
}

// Screens already on the stack move along, bottom first, to the new root.
void ScreenManager::SetRoot(engine::Object* root) {
    _UIRoot = root;
    for (auto& screen : _screens)
        if (screen) screen->GetObject().SetParent(root, false);
}

ScreenBase* ScreenManager::LoadScreenBase(std::string_view id) {
    // On the stack: a screen comes in at every step of the game.
    fmt::basic_memory_buffer<char, 128> text;
    text.append(SCREEN_RES_PATH.data(), SCREEN_RES_PATH.data() + SCREEN_RES_PATH.size());
    text.append(id.data(), id.data() + id.size());
    // The view points into the buffer and has no terminating zero; the buffer must not change
    // while the path is in use.
    const std::string_view path(text.data(), text.size());
    engine::Engine* engine = engine::Engine::Current();
    if (!engine || !engine::ResourceExists(*engine, engine::TemplateFilePath(path, _filePath))) {
        engine::LogInfo("[ScreenManager || LoadScreen] Failed to load: {}", path);
        return nullptr;
    }
    engine::Object* instance = engine->Templates().Instantiate(path, _UIRoot.Get());
    if (!instance) {
        engine::LogInfo("[ScreenManager || LoadScreen] Failed to instantiate: {}", path);
        return nullptr;
    }
    return instance->GetComponent<ScreenBase>();
}

void ScreenManager::Push(ScreenBase& screen) {
    _screens.emplace_back(&screen);
    // The screen is already on the stack here, so its hook finds it as CurrentScreen; input and
    // visibility follow afterwards.
    screen.OnAddedToStage();
    UpdateScreenState();
}

void ScreenManager::Push(std::string_view screenId) {
    if (ScreenBase* screen = LoadScreenBase(screenId)) Push(*screen);
}

// The index must be valid, and the caller updates the remaining screens. The entry is erased
// before the hook runs, so here, unlike in Clear, the leaving screen no longer finds itself on the
// stack.
void ScreenManager::RemoveAt(std::size_t index) {
    engine::Handle<ScreenBase> screen = _screens[index];
    _screens.erase(_screens.begin() + static_cast<std::ptrdiff_t>(index));
    if (!screen) return;
    screen->OnRemovedFromStage();
    screen->GetEngine().Destroy(screen->GetObject());
}

void ScreenManager::Pop() {
    if (_screens.empty()) return;
    RemoveAt(_screens.size() - 1);
    UpdateScreenState();
}

void ScreenManager::Remove(std::string_view screenId) {
    // Walking down keeps the lower indices valid after an erase. Removing A from A, B, A takes
    // index 2, then index 0, and leaves B.
    for (std::size_t i = _screens.size(); i-- > 0;) {
        // A leaving screen's hook may itself shorten the stack, so the index is tested again.
        if (i >= _screens.size()) continue;
        if (_screens[i] && _screens[i]->ScreenId() == screenId) {
            RemoveAt(i);
            UpdateScreenState();
        }
    }
}

void ScreenManager::ReplaceTop(ScreenBase& screen) {
    Pop();
    Push(screen);
}

// Loading comes before the pop, but its result does not hold the pop back: the old top goes even
// when the id cannot be loaded.
void ScreenManager::ReplaceTop(std::string_view screenId) {
    ScreenBase* loaded = LoadScreenBase(screenId);
    Pop();
    if (loaded) Push(*loaded);
}

// The screen must not be on the stack already, since Clear would destroy it before the push.
void ScreenManager::ReplaceAll(ScreenBase& screen) {
    Clear();
    Push(screen);
}

void ScreenManager::ReplaceAll(std::string_view screenId) {
    ScreenBase* loaded = LoadScreenBase(screenId);
    Clear();
    if (loaded) Push(*loaded);
}

void ScreenManager::Clear() {
    // Bottom first, and the list is emptied only afterwards: a leaving screen that raises
    // events still finds the stack as it was.
    for (std::size_t i = 0; i < _screens.size(); ++i) {
        // A copy, because a hook that pushes a screen could reallocate the list under a reference.
        const engine::Handle<ScreenBase> screen = _screens[i];
        if (!screen) continue;
        screen->OnRemovedFromStage();
        screen->GetEngine().Destroy(screen->GetObject());
    }
    _screens.clear();
}

void ScreenManager::HideUI() { SetUIAlpha(0, "No root currently set for ui, cannot hide"); }
void ScreenManager::ShowUI() { SetUIAlpha(1, "No root currently set for ui, cannot show"); }

void ScreenManager::SetUIAlpha(float alpha, const char* failure) {
    engine::Object* root = Instance().UIRoot();
    if (!root) {
        engine::LogError(failure);
        return;
    }
    auto* group = root->GetComponent<engine::CanvasGroup>();
    // The group is added on first need. Its alpha covers the whole UI and leaves each screen's own
    // active state alone.
    if (!group) group = &root->AddComponent<engine::CanvasGroup>();
    group->SetAlpha(alpha);
}

void ScreenManager::UpdateScreenState() {
    UpdateScreenInteractivity();
    UpdateScreenVisiblity();
}

void ScreenManager::UpdateScreenInteractivity() {
    if (_screens.empty()) return;
    for (std::size_t i = 0; i + 1 < _screens.size(); ++i)
        if (_screens[i]) _screens[i]->SetEnabled(false);
    // If the top entry's screen was destroyed, no screen is given input.
    if (_screens.back()) _screens.back()->SetEnabled(true);
}

// Goes from the top down. With a blocking menu, a blocking game screen and a non-blocking one on
// top, the upper two show and the menu is hidden. A destroyed entry blocks nothing.
void ScreenManager::UpdateScreenVisiblity() {
    bool visible = true;
    for (std::size_t i = _screens.size(); i-- > 0;) {
        ScreenBase* screen = _screens[i].Get();
        if (!screen) continue;
        screen->GetObject().SetActive(visible);
        if (visible) visible = !screen->BlocksVisibility();
    }
}

}  // namespace Vantorel

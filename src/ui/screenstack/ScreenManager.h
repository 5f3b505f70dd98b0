#pragma once
// The process-wide stack of full-screen UI screens, loaded from "Screens/<id>" templates
// and instantiated under the UI root. Index 0 is the bottom; the top takes input.
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "ui/screenstack/ScreenBase.h"

#include <string>
#include <string_view>
#include <vector>

namespace Vantorel {

class ScreenManager {
public:
    static inline const std::string SCREEN_RES_PATH = "Screens/";

    static ScreenManager& Instance();

    engine::Object* UIRoot() const { return _UIRoot.Get(); }
    ScreenBase* CurrentScreen() const;
    void SetRoot(engine::Object* root);

    template <class T = ScreenBase>
    T* LoadScreen(std::string_view id) {
        return dynamic_cast<T*>(LoadScreenBase(id));
    }
    void Push(ScreenBase& screen);
    void Push(std::string_view screenId);
    void Pop();
    void Remove(std::string_view screenId);
    void ReplaceTop(ScreenBase& screen);
    void ReplaceTop(std::string_view screenId);
    void ReplaceAll(ScreenBase& screen);
    void ReplaceAll(std::string_view screenId);
    void Clear();

    // The whole UI root transparent or opaque (its canvas group's alpha); input and the
    // stack stay as they are.
    static void HideUI();
    static void ShowUI();

    // Screens on the stack, bottom first (empty handles for screens destroyed elsewhere are skipped).
    std::vector<ScreenBase*> Screens() const;

private:
    ScreenBase* LoadScreenBase(std::string_view id);
    void UpdateScreenInteractivity();
    void UpdateScreenVisiblity();
    void UpdateScreenState();
    void RemoveAt(std::size_t index);
    static void SetUIAlpha(float alpha, const char* failure);

    engine::Handle<engine::Object> _UIRoot;
    std::vector<engine::Handle<ScreenBase>> _screens;
    std::string _filePath;  // a screen's template file, in the room of the last one
};

}  // namespace Vantorel

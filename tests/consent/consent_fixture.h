/*
 * Sets up the consent popups for tests and offers helpers to drive them as a player would. A test
 * calls CreateScene, waits with RunUntil or RunUntilState, taps buttons, and then looks at popup
 * states, opened pages or saved data. Each of these steps moves time on by running whole frames.
 * The URL opener and the preference store are global, so the fixture swaps them and puts them back
 * when it ends.
 */
#pragma once
// The game scene's consent wiring, headless: the flow manager, the consent manager with the
// real popup templates under a popup canvas, an event system fed by the application's
// scripted pointer, and page opening recorded instead of done.
#include "../gameplay/GameTestEnvironment.h"
#include "../ui/popup_scene_assets.h"

#include "consent/GdprManager.h"
#include "consent/PermissionInfoPopup.h"
#include "consent/PermissionSettingsPopup.h"
#include "consent/TermsOfServicePopup.h"
#include "data/permissions/PermissionDatastore.h"
#include "data/PlayerImpl.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "gameplay/flow/GameManager.h"
#include "platform/url/OpenUrl.h"
#include "ui/popups/PopupController.h"
#include "util/BuildSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Counts the commits of the player's saves; everything else goes to the test's store.
class CountingPreferenceStore final : public engine::PreferenceStore {
public:
    // Keeps a reference to the wrapped store, which must therefore outlive this object.
    explicit CountingPreferenceStore(engine::PreferenceStore& inner) : _inner(inner) {}
    std::string GetString(std::string_view key) const override { return _inner.GetString(key); }
    void SetString(std::string_view key, std::string_view value) override { _inner.SetString(key, value); }
    bool HasKey(std::string_view key) const override { return _inner.HasKey(key); }
    void DeleteKey(std::string_view key) override { _inner.DeleteKey(key); }
    bool Flush() override {
        // Counted before the call is passed on, so a commit that fails counts as well.
        ++flushes;
        return _inner.Flush();
    }
    int flushes = 0;

private:
    engine::PreferenceStore& _inner;
};

class ConsentFixture : public ::testing::Test {
protected:
    using Popup = Vantorel::Popup;
    using State = Vantorel::PopupRunState;
    using Consent = Vantorel::PermissionDatastore::ePermissionConsent;
    // Limits each wait, so a state that is never reached fails the test instead of hanging it.
    static constexpr int kMaxFrames = 600;

    ConsentFixture() {
        PreparePopupScene(*env.engine);
        // The opener captures this fixture, so the previous one is kept and must be put back
        // before the fixture is gone. Returning true tells the caller that the page was opened.
        previousOpener = platform::SetUrlOpener([this](const std::string& url) {
            openedUrls.push_back(url);
            return true;
        });
    }
    ~ConsentFixture() override {
        platform::SetUrlOpener(previousOpener);
        // The counting store may still be installed here. It is destroyed with the members after
        // this body, so the plain store has to take its place first.
        engine::InstallPreferenceStore(&env.store);
        util::ReloadBuildSettings();
    }

    // The game scene's consent part; `termsTemplate` replaces the terms popup's template.
    void CreateScene(const std::string& termsTemplate = "templates/popups/TermsOfServicePopup") {
        engine::Object& root = env.engine->CreateObject("Main");
        // The root stays inactive while the scene is built, so that no component starts before its
        // templates and parent are set.
        root.SetActive(false);
        env.engine->CreateObject("GameManager", &root).AddComponent<GameManager>();
        engine::Object& canvas = env.engine->CreateObject("PopupCanvas", &root);
        canvas.AddComponent<engine::Canvas>().SetSortOrder(100);
        canvas.AddComponent<engine::CanvasScaler>();
        env.engine->CreateObject("EventSystem", &root).AddComponent<engine::EventSystem>();
        auto& gdpr = env.engine->CreateObject("GdprManager", &root).AddComponent<GdprManager>();
        gdpr._termsOfServicePopupTemplate = termsTemplate;
        gdpr._permissionInfoPopupTemplate = "templates/popups/PermissionInfoPopup";
        gdpr._permissionSettingsPopupTemplate = "templates/popups/PermissionSettingsPopup";
        gdpr._popupParent = &canvas;
        manager = &gdpr;
        // Now the whole tree starts at once with its fields filled in, and one frame lets it run.
        root.SetActive(true);
        env.RunFrames(1);
    }

    // The three popup getters use the manager unchecked, so CreateScene must have run before them.
    Popup* TermsPopup() const { return manager->_termsOfServicePopup.Get(); }
    Popup* InfoPopup() const { return manager->_permissionInfoPopup.Get(); }
    Popup* SettingsPopup() const { return manager->_permissionSettingsPopup.Get(); }
    template <class T>
    T& Beside(Popup* popup) const {
        // Looks for T on the popup's own object. Both the popup and the component must exist,
        // since neither is checked.
        return *popup->GetComponent<T>();
    }
    static Vantorel::PopupController& Controller() { return Vantorel::PopupController::GetInstance(); }
    static Vantorel::PermissionDatastore& Permissions() {
        return *PlayerImpl::CurrentPlayer()->Get<Vantorel::PermissionDatastore>();
    }
    GameEventService& Events() { return *Vantorel::GetService<GameEventService>(); }

    bool RunUntil(const std::function<bool()>& done) {
        // The condition is tested before each frame, so one that already holds costs no frame. It
        // is asked again for the result, so it must give the same answer when called twice in a
        // row.
        for (int i = 0; i < kMaxFrames && !done(); ++i) env.RunFrames(1);
        return done();
    }
    // A null popup gives false at once. Otherwise the popup is read on every round and must stay
    // alive throughout the wait.
    bool RunUntilState(const Popup* popup, State state) {
        return popup && RunUntil([&] { return popup->GetState() == state; });
    }
    // Presses and releases the pointer over the button's centre, as a finger would.
    void Tap(const engine::Button* button) {
        // A failed ASSERT leaves Tap but not the calling test, which carries on with its next
        // line.
        ASSERT_NE(button, nullptr);
        const auto* rect = button->GetComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr);
        const auto corners = rect->WorldCorners();
        // Corners 0 and 2 lie opposite each other, so their mean is the centre: (100, 200) and
        // (300, 260) give (200, 230).
        const engine::Vec2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        input.ScriptPointerDown(centre);
        // Press and release fall into separate frames, so the event system sees the pointer go
        // down before it goes up.
        env.RunFrames(1);
        input.ScriptPointerUp();
        env.RunFrames(1);
    }
    // Counts the commits from here on.
    CountingPreferenceStore& CountSaves() {
        // Each call starts a new count at zero. Writes still end up in env.store, so
        // StoredPermissions goes on seeing them.
        counting = std::make_unique<CountingPreferenceStore>(env.store);
        engine::InstallPreferenceStore(counting.get());
        return *counting;
    }
    std::string StoredPermissions() const { return env.store.GetString("__PERMISSION_DS__"); }

    // Declared first so that it exists before the input reference below binds to it, and is
    // destroyed after the counting store that refers to its store.
    GameTestEnvironment env;
    engine::Input& input = env.Input();
    // Null until CreateScene has run.
    GdprManager* manager = nullptr;
    std::vector<std::string> openedUrls;
    platform::UrlOpener previousOpener;
    std::unique_ptr<CountingPreferenceStore> counting;
};

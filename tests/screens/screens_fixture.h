/*
 * Builds a small game world for each test and gives the test ways to drive it and read it back.
 * The constructor writes clips, sounds and templates to the asset folder first, then starts the
 * services, gives the screen stack its root, adds the car, begins recording events and runs one
 * frame. A test loads a screen through Push, which configures it before it enters, moves time on
 * by frames, and reads the stack, animator states, labels, events, cues and haptics. Ads are
 * absent until a test asks for them, and the destructor empties the stack while the recorder still
 * exists.
 */
#pragma once
// The game's four screens on the real stack, headless, over small templates written for the
// test: every animator state is a 0.1 s clip without events (tests call the methods the
// events would call), so nothing moves on by itself. Around them: the start-up's services,
// a car whose motor the test starts and stops, the application's scripted pointer on its
// 540 x 960 screen, recorded game events, countable sound cues (one long silent clip per
// cue, many voices) and ads through a fake network and a pacing component the test controls.
#include "../gameplay/GameTestEnvironment.h"

#include "ads/mediation/MopubAdProvider.h"
#include "ads/pacing/AdManager.h"
#include "ads/service/AdProvider.h"
#include "ads/service/AdService.h"
#include "audio/haptics/HapticFeedbackService.h"
#include "audio/service/AudioService.h"
#include "data/PlayerImpl.h"
#include "data/ProgressDataStore.h"
#include "engagement/rate/RateGameDefines.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "bootstrap/AppFoundation.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "gameplay/car/DriveSystem.h"
#include "platform/bridge/BridgeObject.h"
#include "platform/mediation/TestAdNetwork.h"
#include "ui/screenstack/ScreenManager.h"
#include "ui/widgets/ButtonPressedState.h"
#include "ui/widgets/CountIntUp.h"
#include "ui/widgets/CountUpNumber.h"
#include "support/WavBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// An ad network whose interstitial is ready on demand and ends when the test says so.
class FakeAdProvider final : public Vantorel::AdProvider {
public:
    bool SupportsInterstitial() override { return true; }
    bool CanShowInterstitial() override { return ready; }
    // Just counts the call and reports nothing back, so whoever asked for the ad keeps waiting
    // until the test calls Complete.
    void TryShowInterstitial() override { ++shown; }
    void PreloadInterstitial() override { ++preloads; }
    std::string GetName() override { return "Fake"; }

    // The listeners run inside this call, so a test can check their effects on the next line. The
    // data lives on this stack frame and is valid only during the call.
    void Complete(bool success) {
        Vantorel::AdCallbackData data(success);
        _callback.Call(&data);
    }

    bool ready = true;
    int shown = 0;
    int preloads = 0;
};

// The pacing component with its answer set by the test; it still counts what it is told.
class TestAdManager final : public AdManager {
public:
    bool ShouldShowAd() override { return adDue; }
    void DidPlayLevel() override { ++levelsPlayed; }
    void DidSeeAd() override {
        // Counted before the hook runs, so a hook that reads adsSeen finds the new value. The hook
        // is optional, and calling an empty std::function would throw.
        ++adsSeen;
        if (onSeen) onSeen();
    }

    bool adDue = false;
    int levelsPlayed = 0;
    int adsSeen = 0;
    std::function<void()> onSeen;
};

class ScreensFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = GameTestEnvironment::kFrame;
    static constexpr engine::Vec2 kScreen{540, 960};
    // Used for the four screens by default and for the animators inside the game screen's
    // template.
    static constexpr const char* kQuietController = "anim/Screen.controller.json";
    // Controllers whose clips carry the events a real template's clips would.
    static constexpr const char* kWinEventsController = "anim/WinEvents.controller.json";
    static constexpr const char* kGameEventsController = "anim/GameEvents.controller.json";
    // The win screen's count plays this cue again and again, and each play holds a voice for the
    // clip's 5 s. The pool is therefore far larger than the 4 voices of the other cues, so that
    // the plays can be counted.
    static constexpr std::int32_t kCounterVoices = 99;

    ScreensFixture() {
        WriteAnimations();
        WriteAudio();
        // Each template is on disk before anything can load a screen. A test that wants another
        // controller writes the file again before its first load.
        for (const char* id : {"MenuScreen", "GameScreen", "WinScreen", "LoseScreen"}) WriteScreenTemplate(id, kQuietController);
        Vantorel::AppFoundation::BaseInit();
        // A static shared by all tests in the process, so it is put back here and again in the
        // destructor, whatever a test sets in between.
        RateGameDefines::kCanShowRateGamePopup = false;
        // The recorded calls are process-wide as well; without this, HeavyHaptics would count
        // those of earlier tests.
        platform::ClearRecordedBridgeCalls();
        uiRoot = &env.engine->CreateObject("UI");
        Vantorel::ScreenManager::Instance().SetRoot(uiRoot);
        // The real car: its first tick also clears the process-wide driving flag.
        car = &env.engine->CreateObject("Car").AddComponent<DriveSystem>();
        // Needs the event service, so it comes after BaseInit, and it comes before any screen is
        // loaded, so nothing a screen raises is missed.
        RecordEvents();
        // Gives the car the first tick, which clears a driving flag left over from an earlier
        // test.
        env.RunFrames(1);
    }
    // The body runs before the members are destroyed, and raised is destroyed before env. Screens
    // left for env to tear down could call the recorder when its vector is already gone, so they
    // leave here.
    ~ScreensFixture() override {
        // Leaving screens raise events, which the recorder below must still hear.
        Vantorel::ScreenManager::Instance().Clear();
        RateGameDefines::kCanShowRateGamePopup = false;
    }

    // --- the stack
    static Vantorel::ScreenManager& Screens() { return Vantorel::ScreenManager::Instance(); }
    // The screen `id` freshly loaded, configured by `configure`, then pushed.
    template <class T, class Configure>
    T& Push(const std::string& id, Configure&& configure) {
        T* screen = Screens().LoadScreen<T>(id);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function returns a reference.
        EXPECT_NE(screen, nullptr) << id;
        // Must stay between the load and the push: the screen reads its fields on entry, so values
        // set after the push would come too late for what it shows.
        configure(*screen);
        Screens().Push(*screen);
        return *screen;
    }
    template <class T>
    T& Push(const std::string& id) {
        // For screens that keep the values of their template.
        return Push<T>(id, [](T&) {});
    }
    // Identifiers bottom first; screens whose object is going away are left out.
    static std::vector<std::string> OnStack() {
        std::vector<std::string> ids;
        // A dismissed object may still be in the manager's list until it is really destroyed.
        // Leaving it out lets a test check the stack straight after a dismissal, without running a
        // frame.
        for (Vantorel::ScreenBase* screen : Screens().Screens())
            if (!screen->GetObject().IsMarkedForDestruction()) ids.push_back(screen->ScreenId());
        return ids;
    }
    static std::string Playing(const engine::Animator* animator) {
        // Layer 0 is the one layer the test controllers have. An animator that plays nothing gives
        // an empty string, which tests use to show that a screen has not begun to leave, so a
        // missing animator needs a text of its own.
        return animator ? std::string(animator->CurrentStateName(0)) : std::string("<no animator>");
    }
    template <class T>
    static std::string PlayingOn(const T& screen) {
        // The word template is needed because the type of screen depends on T; without it the <
        // would be read as a comparison.
        return Playing(screen.template GetComponent<engine::Animator>());
    }
    static std::string TextOf(const engine::Handle<engine::Text>& label) { return label ? label->GetText() : "<no label>"; }

    // --- the world around the screens
    ProgressDataStore& Progress() { return *PlayerImpl::CurrentPlayer()->Get<ProgressDataStore>(); }
    GameEventService& Events() { return *Vantorel::GetService<GameEventService>(); }
    // Takes a pointer to the member, as in Raise(&GameEventService::OnGameWon), and calls that
    // event without data.
    void Raise(GameEventService::Event<> GameEventService::*event) { (Events().*event).Call(nullptr); }
    // Compares whole names. An event that RecordEvents does not list is never in raised, so its
    // count is 0 even if it was raised.
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : raised) n += e == event ? 1 : 0;
        return n;
    }

    void RunFrames(int count) { env.RunFrames(count); }
    // Rounds to the nearest frame. At 60 frames a second 0.3 s should be 18 frames, but the
    // division may give slightly less, and plain truncation would then run 17.
    void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds / kFrame + 0.5f)); }

    // The motor starts on a touch once the car is ready; the touch is released again.
    void StartDriving() {
        car->ReadyMotorOn(nullptr);
        RunFrames(2);  // the car arms after a fixed step
        // The point (405, 480), in the right half at mid height. It is held for one frame, so the
        // car sees the press, and then released, so that no touch is left down for the screen
        // under test.
        input.ScriptPointerDown({kScreen.x * 0.75f, kScreen.y / 2});
        RunFrames(1);
        input.ScriptPointerUp();
        RunFrames(1);
        // A fatal failure ends this helper but not the test that called it.
        ASSERT_TRUE(DriveSystem::IsDriving());
    }
    void StopDriving() { car->MotorOff(nullptr); }

    // Voices of `clip` playing now: each cue takes a voice of its own and keeps it for 5 s.
    int Cues(const std::string& clip) const {
        const auto* audio = Vantorel::GetService<Vantorel::AudioService>();
        // What is counted is voices still playing, so the result is the number of plays in the
        // last 5 s and cannot exceed the cue's maxNumberOfInstances. Tests that run longer, or
        // play a cue in several cases, should compare with an earlier count. Without an audio
        // service the answer is 0.
        int playing = 0;
        if (audio)
            for (const auto& file : audio->AudioFiles())
                if (file.Clip()->Name() == clip)
                    for (const auto& voice : file.Sources()) playing += voice && voice->IsPlaying() ? 1 : 0;
        return playing;
    }
    static int HeavyHaptics() {
        // Counts since the constructor cleared the record. The method name and the number of
        // arguments are checked first, because reading args[1] as an int32 is only valid for a
        // call of that shape.
        int n = 0;
        for (const auto& call : platform::RecordedBridgeCalls())
            if (call.method == "giveFeedback" && call.args.size() == 4 &&
                std::get<std::int32_t>(call.args[1]) ==
                    static_cast<std::int32_t>(Vantorel::HapticFeedbackService::FeedbackType::eImpactHeavy))
                ++n;
        return n;
    }

    // --- ads
    // A registered ad service over the fake network and the pacing component (made once).
    TestAdManager& UseAds(bool adDue, bool interstitialReady) {
        // The service and component are made on the first call; later calls in the same test
        // change just the two answers, so a loop over cases can call this for each row. It relies
        // on adNetwork being set along with ads, so do not mix it with UseMediationAds in one
        // test.
        if (!ads) {
            auto service = std::make_unique<Vantorel::AdService>();
            auto network = std::make_unique<FakeAdProvider>();
            // Taken before the pointer is moved into the service. Moving a unique_ptr leaves the
            // object where it is, so the test can go on driving the network that the service now
            // owns.
            adNetwork = network.get();
            std::vector<std::unique_ptr<Vantorel::AdProvider>> providers;
            providers.push_back(std::move(network));
            service->SetProviders(std::move(providers));
            Vantorel::ServiceManager::GetInstance(true)->AddService(std::move(service));
            ads = &env.engine->CreateObject("AdManager").AddComponent<TestAdManager>();
        }
        ads->adDue = adDue;
        adNetwork->ready = interstitialReady;
        return *ads;
    }

    // The same over the mediation network's adapter and the desktop's test ad network, which
    // its view pumps every frame; run a moment for the network to start.
    TestAdManager& UseMediationAds(bool adDue, platform::TestAdNetworkConfig config = {}) {
        // Unlike UseAds this has no guard and builds a new service and component at each call, so
        // call it once per test. A config with fillRate 0, for example, gives a network that
        // answers each request with no fill.
        auto sdk = platform::CreateTestAdNetwork(std::move(config));
        // Kept before the move below; the adapter then owns the network, and the test reads its
        // counters and closes its creatives through this pointer.
        testNetwork = sdk.get();
        auto service = std::make_unique<Vantorel::AdService>();
        std::vector<std::unique_ptr<Vantorel::AdProvider>> providers;
        providers.push_back(std::make_unique<Vantorel::MopubAdProvider>(
            std::move(sdk), platform::MediationSdkConfiguration{.adUnitId = "10000000000000000000000000000001"},
            "10000000000000000000000000000002", "10000000000000000000000000000001", "10000000000000000000000000000003",
            Vantorel::MopubAdProvider::AdPosition::TopCenter));
        service->SetProviders(std::move(providers));
        Vantorel::ServiceManager::GetInstance(true)->AddService(std::move(service));
        ads = &env.engine->CreateObject("AdManager").AddComponent<TestAdManager>();
        ads->adDue = adDue;
        return *ads;
    }

    // --- templates
    // A screen template of the test's own; call before the screen is first loaded in a test.
    void WriteScreenTemplate(const std::string& id, const std::string& controller) {
        // Opens the root object, its component list and the screen component's fields, and leaves
        // all of them open. The body continues with the first field and closes each one, so head
        // and body must be changed together.
        const std::string head = R"({"name": ")" + id + R"(", "components": [{"type": "CanvasGroup"},
            {"type": "Animator", "fields": {"_controller": ")" + controller + R"("}},
            {"type": ")" + id + R"(", "fields": {)";
        // One of the four screen names is required, since the body supplies both the fields and
        // the closing brackets.
        std::string body;
        if (id == "GameScreen") body = kGameScreenBody;
        if (id == "MenuScreen") body = kMenuScreenBody;
        if (id == "WinScreen") body = kWinScreenBody;
        if (id == "LoseScreen") body = kLoseScreenBody;
        // Replaces any file of that name. The temporary stream closes at the end of the statement,
        // so the template is complete when the next line runs.
        std::ofstream(Asset("Screens/" + id + ".json")) << head << body;
    }

    // Declared first because input is initialised from it, and members are initialised in order of
    // declaration. It is also destroyed last, after the record and the pointers into its engine.
    GameTestEnvironment env;
    engine::Input& input = env.Input();
    engine::Object* uiRoot = nullptr;
    DriveSystem* car = nullptr;
    std::vector<std::string> raised;  // game events in the order they were raised
    // This and the two pointers below own nothing. They are null until UseAds or UseMediationAds
    // runs: the first sets ads and adNetwork, the second ads and testNetwork.
    TestAdManager* ads = nullptr;
    FakeAdProvider* adNetwork = nullptr;
    platform::TestAdNetwork* testNetwork = nullptr;  // owned by the ad service

private:
    std::filesystem::path Asset(const std::string& relative) const {
        return std::filesystem::path(env.engine->AssetRoot()) / relative;
    }

    void RecordEvents() {
        GameEventService& hub = Events();
        // To let tests count another event, add a row here. OnGameWon is not listed, so a test
        // that raises it finds in raised just what the screens answered with.
        const std::pair<GameEventService::Event<> GameEventService::*, const char*> events[] = {
            {&GameEventService::OnStartGame, "OnStartGame"},
            {&GameEventService::OnRetry, "OnRetry"},
            {&GameEventService::OnContinueToNextLevel, "OnContinueToNextLevel"},
            {&GameEventService::OnBackToMenu, "OnBackToMenu"},
            {&GameEventService::OnInGameReplay, "OnInGameReplay"},
            {&GameEventService::OnReplay, "OnReplay"},
            {&GameEventService::OnShowGdprSettings, "OnShowGdprSettings"},
            {&GameEventService::OnShowRateGamePopup, "OnShowRateGamePopup"},
            {&GameEventService::OnRequestBannerAd, "OnRequestBannerAd"},
            {&GameEventService::OnTotalPlaysIncreased, "OnTotalPlaysIncreased"},
        };
        // Each listener copies the pointer to its name, a string literal, so it stays valid after
        // this table is gone. It also holds this, which is why screens must leave before the
        // fixture does.
        for (const auto& [event, name] : events)
            (hub.*event).Add(GameEventService::Event<>::Delegate(
                [this, name = name](Vantorel::Patterns::Observer::CallbackData*) { raised.emplace_back(name); }));
    }

    void WriteAnimations() {
        std::filesystem::create_directories(Asset("anim"));
        std::filesystem::create_directories(Asset("Screens"));
        // These names must match the animation names in the template bodies below, as screens play
        // their states by name.
        const char* states[] = {"In", "Out", "Skip", "Idle", "Left", "Right", "ComboIn", "ComboOut", "ComboPulse"};
        std::string quiet;
        for (const char* state : states) {
            std::ofstream(Asset(std::string("anim/") + state + ".json")) << R"({"length": 0.1})";
            // Builds entries such as "In": {"clip": "anim/In.json"}, with a comma before each one
            // but the first.
            quiet += std::string(quiet.empty() ? "" : ", ") + "\"" + state + "\": {\"clip\": \"anim/" + state + ".json\"}";
        }
        // Names no default state, unlike the win controller below, so a screen's animator is at
        // rest until the screen plays something.
        std::ofstream(Asset(kQuietController)) << R"({"layers": [{"name": "Base", "states": {)" << quiet << "}}]}";

        // What a real template's clips do: the win screen's presentation and the game screen's exit.
        std::ofstream(Asset("anim/WinIn.json")) << R"({"length": 0.5, "events": [
            {"time": 0, "function": "InSfx"}, {"time": 0.1, "function": "StartCountUpAnimation"},
            {"time": 0.4, "function": "PlayOutcomeSfx"}, {"time": 0.5, "function": "AnimationFinished"}]})";
        // The event sits at the very end of the clip, so the screen is dismissed when the
        // animation is over and not before.
        std::ofstream(Asset("anim/GameOut.json"))
            << R"({"length": 0.2, "events": [{"time": 0.2, "function": "GameScreenDismissed"}]})";
        // The default state starts the presentation as soon as the screen is there. Out and Skip
        // reuse the quiet clips without events, so here the controller drives the entry and not
        // the exit.
        std::ofstream(Asset(kWinEventsController)) << R"({"layers": [{"name": "Base", "default": "In", "states": {
            "In": {"clip": "anim/WinIn.json"}, "Out": {"clip": "anim/Out.json"}, "Skip": {"clip": "anim/Skip.json"}}}]})";
        std::ofstream(Asset(kGameEventsController))
            << R"({"layers": [{"name": "Base", "states": {"Out": {"clip": "anim/GameOut.json"}}}]})";
    }

    void WriteAudio() {
        std::filesystem::create_directories(Asset("Audio"));
        const char* cues[] = {"UI_StartGame", "WinScreenFanfare", "WinScreenPerfectScore", "WinScreenGreatScore",
                              "WinScreenNiceScore", "WinScreenSfxIn", "WinScreenSfxOut"};
        // The counter's entry comes first and without a comma, so each entry added in the loop can
        // begin with one; the list and the object are closed when the file is written.
        std::string manifest = R"({"files": [{"name": "WinScreenCounter", "type": "Sound", "maxNumberOfInstances": )" +
                               std::to_string(kCounterVoices) + "}";
        for (const char* cue : cues)
            manifest += std::string(R"(, {"name": ")") + cue + R"(", "type": "Sound", "maxNumberOfInstances": 4})";
        std::ofstream(Asset("Audio/AudioManifest.json")) << manifest << "]}";
        const std::vector<std::uint8_t> silence = SilentWav(5);
        WriteBytes(Asset("Audio/WinScreenCounter.wav"), silence);
        // The file name is the cue's name in the manifest plus .wav. Both come from the same
        // array, so a new cue needs just one more entry there.
        for (const char* cue : cues) WriteBytes(Asset(std::string("Audio/") + cue + ".wav"), silence);
    }

    // Mono 16-bit PCM at 8 kHz.
    static std::vector<std::uint8_t> SilentWav(int seconds) {
        audio_test::WavLayout layout;
        layout.rate = 8000;
        // Two bytes a sample: 8000 x 2 x 5 gives 80,000 bytes for the 5 s clip. Zero is the silent
        // level in signed 16-bit PCM.
        layout.data.assign(static_cast<std::size_t>(layout.rate) * 2 * static_cast<std::size_t>(seconds), 0);
        return audio_test::MakeWav(layout);
    }
    static void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
        // Binary mode, since text mode on Windows would turn each byte 10 into two and damage the
        // sound.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Continues inside the screen's open fields. A value such as "@Progress/Fill:Image" names a
    // child by its path and then a component on it; without the colon, as in "@Stage1", it names
    // the object itself. The slider and the bottom group's alpha start at 0.5, between the ends of
    // their range, so a change either way can be seen.
    static constexpr const char* kGameScreenBody = R"(
        "_blocksVisibility": false, "_screenOutAnimationName": "Out",
        "_scoreLabel": "@Score:Text", "_currentLevelLabel": "@Level:Text", "_nextLevelLabel": "@NextLevel:Text",
        "_progressBar": "@Progress:Slider", "_sliderFillImage": "@Progress/Fill:Image",
        "_bottomUI": "@Bottom:CanvasGroup", "_bottomAnimator": "@Bottom:Animator",
        "_bottomIdleAnimation": "Idle", "_bottomTurnLeftAnimation": "Left", "_bottomTurnRightAnimation": "Right",
        "_stage1Animator": "@Stage1:Animator", "_stage2Animator": "@Stage2:Animator", "_stage3Animator": "@Stage3:Animator",
        "_stage1Root": "@Stage1", "_stage2Root": "@Stage2", "_stage3Root": "@Stage3",
        "_stage1MultiplierLabel": "@Stage1/Multiplier:Text", "_stage2MultiplierLabel": "@Stage2/Multiplier:Text",
        "_stage3MultiplierLabel": "@Stage3/Multiplier:Text",
        "_comboInAnimationName": "ComboIn", "_comboOutAnimationName": "ComboOut", "_comboPulseAnimationName": "ComboPulse",
        "_highScoreRootObjects": ["@HighScore"]}}],
      "children": [
        {"name": "Score", "components": [{"type": "Text", "fields": {"text": "Score"}}]},
        {"name": "Level", "components": [{"type": "Text"}]},
        {"name": "NextLevel", "components": [{"type": "Text"}]},
        {"name": "Progress", "components": [{"type": "Slider", "fields": {"value": 0.5}}],
         "children": [{"name": "Fill", "components": [{"type": "Image"}]}]},
        {"name": "Bottom", "active": false, "components": [{"type": "CanvasGroup", "fields": {"alpha": 0.5}},
            {"type": "Animator", "fields": {"_controller": "anim/Screen.controller.json"}}]},
        {"name": "Stage1", "components": [{"type": "Animator", "fields": {"_controller": "anim/Screen.controller.json"}}],
         "children": [{"name": "Multiplier", "components": [{"type": "Text"}]}]},
        {"name": "Stage2", "components": [{"type": "Animator", "fields": {"_controller": "anim/Screen.controller.json"}}],
         "children": [{"name": "Multiplier", "components": [{"type": "Text"}]}]},
        {"name": "Stage3", "components": [{"type": "Animator", "fields": {"_controller": "anim/Screen.controller.json"}}],
         "children": [{"name": "Multiplier", "components": [{"type": "Text"}]}]},
        {"name": "HighScore", "active": false}]})";

    // Sets just the references and the Out name. Input mode, drag distance, ad moment and the
    // choice of next screen are left to the lambdas that tests give to Push.
    static constexpr const char* kMenuScreenBody = R"(
        "_menuOutAnimationName": "Out", "_levelLabel": "@Level:Text", "_startLevelButton": "@Start:ButtonPressedState",
        "_toggleAudioButton": "@Audio", "_highscoreRootObj": "@HighScore", "_highscoreLabel": "@HighScore/Value:Text"}}],
      "children": [
        {"name": "Level", "components": [{"type": "Text"}]},
        {"name": "Start", "components": [{"type": "ButtonPressedState"}]},
        {"name": "Audio"},
        {"name": "HighScore", "children": [{"name": "Value", "components": [{"type": "Text"}]}]}]})";

    // Score carries the Text and the CountIntUp together, and the screen refers to the counter.
    // GreatStars starts inactive and the other outcome objects active, so both showing and hiding
    // have something to change.
    static constexpr const char* kWinScreenBody = R"(
        "_screenOutAnimationName": "Out", "_screenSkipAnimationName": "Skip", "_scoreLabel": "@Score:CountIntUp",
        "_perfectScoreElements": ["@Perfect"], "_greatScoreElements": ["@Great", "@GreatStars"],
        "_goodScoreElements": ["@Good"], "_highscoreObjects": ["@HighScore"]}}],
      "children": [
        {"name": "Score", "components": [{"type": "Text"}, {"type": "CountIntUp", "fields": {"_duration": 0.5}}]},
        {"name": "Perfect"}, {"name": "Great"}, {"name": "GreatStars", "active": false}, {"name": "Good"},
        {"name": "HighScore"}]})";

    // The label text is the format the score goes into: a last score of 12345 turns it into
    // "Score: 12345". A label emptied before entry has no {0} and stays empty.
    static constexpr const char* kLoseScreenBody = R"(
        "_blocksVisibility": false, "_screenOutAnimationName": "Out", "_scoreLabel": "@Score:Text"}}],
      "children": [{"name": "Score", "components": [{"type": "Text", "fields": {"text": "Score: {0}"}}]}]})";
};

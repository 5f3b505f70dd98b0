/*
 * Runs the haptic components and the click sound handler in a real engine and checks what they
 * cause. A contact, animation event or button click makes a component ask the
 * HapticFeedbackService for feedback, and the service sends a giveFeedback call to the platform
 * bridge, which records it. Vibrations() reads that record back, so the tests compare calls or
 * running totals. The record and the service registry lie outside the fixture's own objects, so
 * totals carry on within a test until the record is cleared.
 */
#include "audio/haptics/ButtonClickAudioHandler.h"
#include "audio/haptics/ButtonHapticFeedback.h"
#include "audio/haptics/HapticFeedbackService.h"
#include "audio/haptics/HapticOnAnimationEvent.h"
#include "audio/haptics/HapticOnCollision.h"
#include "audio/service/AudioService.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "foundation/services/ServiceManager.h"
#include "platform/bridge/BridgeObject.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <vector>

namespace {

using Vantorel::HapticFeedbackService;
using Type = HapticFeedbackService::FeedbackType;
using Args = std::vector<platform::BridgeArg>;

// Builds the argument list of one giveFeedback call in the order the bridge receives it: a zero,
// the kind as a number, the loops, the duration. Feedback(Type::eImpactMedium, 3, 0.25f) gives {0,
// 1, 3, 0.25f}. The integers are int32 so that they compare equal to what the service sends.
Args Feedback(Type type, std::int32_t loops, float duration) {
    return {std::int32_t{0}, static_cast<std::int32_t>(type), loops, duration};
}

class HapticComponentsTest : public ::testing::Test {
protected:
    // The record is global and still holds the calls of the test before, so it is cleared first.
    // One frame then runs, so test bodies add their objects to an engine that has already ticked.
    HapticComponentsTest() {
        platform::ClearRecordedBridgeCalls();
        engine.RunFrame(1.0f / 60.0f);
    }
    // The feedback calls that reached the bridge, in order.
    static std::vector<Args> Vibrations() {
        // Filtering by class and method keeps calls of other bridges out of the totals. The result
        // is a copy, so it must be fetched again after each step.
        std::vector<Args> out;
        for (const auto& call : platform::RecordedBridgeCalls())
            if (call.className == "HapticFeedbackService" && call.method == "giveFeedback") out.push_back(call.args);
        return out;
    }
    // Returns null while no haptics service is registered. The registry itself is used unchecked,
    // because GetInstance(true) has to supply one; a test that checks for a missing registry must
    // not call this.
    HapticFeedbackService* RegisteredHaptics() {
        return Vantorel::ServiceManager::GetInstance(true)->GetService<HapticFeedbackService>();
    }

    // Members are built before the constructor body runs, so calls recorded while the engine
    // starts are cleared as well.
    engine::Engine engine;
};

// Other tests lean on these defaults: the button test sets just the kind and still expects zero
// loops and a zero duration.
TEST_F(HapticComponentsTest, ConfigurationDefaults) {
    const ButtonHapticFeedback button;
    EXPECT_EQ(button._feedbackType, Type::eImpactLight);
    EXPECT_EQ(button._numberOfLoops, 0);
    EXPECT_EQ(button._loopDuration, 0.0f);
    const HapticOnCollision collision;
    EXPECT_EQ(collision._feedbackType, Type::eImpactLight);
    EXPECT_EQ(collision._numberOfLoops, 0);
    EXPECT_EQ(collision._loopDuration, 0.0f);
    EXPECT_TRUE(ButtonClickAudioHandler()._onClickSoundEffect.empty());
}

// Asks FiresOn and then makes the contact for each kind, so the decision and its effect on the
// bridge have to agree.
TEST_F(HapticComponentsTest, ByDefaultOnlyCollisionEntersFire) {
    using Kind = HapticOnCollision::ContactKind;
    const struct {
        Kind kind;
        bool fires;
    } rows[] = {{Kind::CollisionEnter, true},    {Kind::CollisionExit, false},  {Kind::TriggerEnter, false},
                {Kind::TriggerExit, false},      {Kind::Collision2DEnter, true}, {Kind::Collision2DExit, false},
                {Kind::Trigger2DEnter, false},   {Kind::Trigger2DExit, false}};
    auto& haptic = engine.CreateObject("Ball").AddComponent<HapticOnCollision>();
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        // Without clearing, the CollisionExit row would still see the call left by CollisionEnter
        // and count 1 instead of 0.
        platform::ClearRecordedBridgeCalls();
        EXPECT_EQ(haptic.FiresOn(row.kind), row.fires);
        haptic.Contact(row.kind);
        EXPECT_EQ(Vibrations().size(), row.fires ? 1u : 0u);
    }
}

TEST_F(HapticComponentsTest, ConfiguredContactsFireTheConfiguredFeedback) {
    auto& haptic = engine.CreateObject("Ball").AddComponent<HapticOnCollision>();
    haptic._fireOnCollisionEnter = false;
    haptic._fireOnTriggerExit = true;
    haptic._feedbackType = Type::eImpactHeavy;
    haptic._numberOfLoops = 2;
    haptic._loopDuration = 0.5f;
    haptic.Contact(HapticOnCollision::ContactKind::CollisionEnter);
    // The contact before this one is switched off and must leave no trace, so the whole list is
    // this single call with the loops and duration set above.
    haptic.Contact(HapticOnCollision::ContactKind::TriggerExit);
    EXPECT_EQ(Vibrations(), (std::vector<Args>{Feedback(Type::eImpactHeavy, 2, 0.5f)}));
}

// Here the contacts come from the physics world instead of direct Contact calls, which tests the
// whole way from collider to bridge.
TEST_F(HapticComponentsTest, EveryThreeDimensionalContactFiresWhenItsFlagIsSet) {
    engine::PhysicsWorld world{engine};
    engine::Object& ground = engine.CreateObject("Ground");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0. The ball, with radius 0.5
    // and centre at 0.5, starts out just touching it.
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>().SetSize({40, 1, 40});
    engine::Object& zone = engine.CreateObject("Zone");
    // With radius 1 the zone spans y = 5 to 7. The ball overlaps it while its centre is between
    // 4.5 and 7.5, well clear of the ground.
    zone.GetTransform().SetPosition({0, 6, 0});
    auto& zoneCollider = zone.AddComponent<engine::SphereCollider>();
    zoneCollider.SetRadius(1.0f);
    zoneCollider.SetIsTrigger(true);
    engine::Object& ball = engine.CreateObject("Ball");
    ball.GetTransform().SetPosition({0, 0.5f, 0});
    ball.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
    auto& body = ball.AddComponent<engine::Rigidbody>();
    auto& haptic = ball.AddComponent<HapticOnCollision>();
    // Collision enter is on by default, so these three complete the set of 3D flags.
    haptic._fireOnCollisionExit = haptic._fireOnTriggerEnter = haptic._fireOnTriggerExit = true;
    // A frame lasts one fixed time step, so the counts passed in are in physics steps.
    const auto step = [&](int count) {
        for (int i = 0; i < count; ++i) engine.RunFrame(engine::Time::kFixedDeltaTime);
    };

    platform::ClearRecordedBridgeCalls();
    step(10);
    EXPECT_EQ(Vibrations().size(), 1u) << "landing: collision enter";
    // Without gravity the ball keeps rising. Falling back would bring new zone and ground contacts
    // and spoil the totals.
    body.SetUseGravity(false);
    body.SetVelocity({0, 10, 0});  // up through the zone and away
    step(5);
    EXPECT_EQ(Vibrations().size(), 2u) << "leaving the ground: collision exit";
    step(60);
    // The totals are cumulative: one for landing, one for leaving the ground and two for the zone
    // make 4.
    EXPECT_EQ(Vibrations().size(), 4u) << "through the zone: trigger enter and exit";
}

TEST_F(HapticComponentsTest, ComponentsRegisterTheServiceTheyFindMissing) {
    ASSERT_EQ(RegisteredHaptics(), nullptr);
    auto& haptic = engine.CreateObject("Ball").AddComponent<HapticOnCollision>();
    // With no service registered, the component registers one and still delivers this first event
    // through it.
    haptic.FireHapticEvent();
    HapticFeedbackService* service = RegisteredHaptics();
    ASSERT_NE(service, nullptr);
    // Switched off, nothing reaches the bridge; the component keeps using that service.
    service->SetEnabled(false);
    haptic.FireHapticEvent();
    // A component of another type must find the same, still disabled service. If it made its own,
    // that one would start enabled, and both the call count and the service count would rise to 2.
    auto& animated = engine.CreateObject("Anim").AddComponent<HapticOnAnimationEvent>();
    animated.OnHeavyImpact();
    EXPECT_EQ(Vibrations().size(), 1u);
    EXPECT_EQ(Vantorel::ServiceManager::GetInstance(true)->ServiceCount(), 1u);
}

TEST_F(HapticComponentsTest, AnimationEventsFireTheirKindAndSelectionStaysSilent) {
    // Registration makes the methods callable by name. Invoke returns true when it finds the
    // method, whether or not feedback follows.
    HapticOnAnimationEvent::Register(engine.Components());
    auto& animated = engine.CreateObject("Anim").AddComponent<HapticOnAnimationEvent>();
    for (const char* method : {"OnLightImpact", "OnMediumImpact", "OnHeavyImpact", "OnSelection"})
        EXPECT_TRUE(engine.Components().Invoke(animated, "HapticOnAnimationEvent", method)) << method;
    // Four methods ran but three calls are expected: OnSelection is found and invoked, yet adds
    // nothing at the bridge.
    EXPECT_EQ(Vibrations(), (std::vector<Args>{Feedback(Type::eImpactLight, 0, 0), Feedback(Type::eImpactMedium, 0, 0),
                                               Feedback(Type::eImpactHeavy, 0, 0)}));
}

TEST_F(HapticComponentsTest, TemplatesConfigureTheComponents) {
    // The template names its component types and fields as text, so the types must be registered
    // before Instantiate.
    HapticOnCollision::Register(engine.Components());
    ButtonHapticFeedback::Register(engine.Components());
    engine::Object* object = engine.Templates().Instantiate(
        nlohmann::json::parse(R"({"name": "Prop", "components": [
            {"type": "HapticOnCollision", "fields": {"_fireOnTriggerEnter": true, "_feedbackType": 1,
                                                      "_numberOfLoops": 3, "_loopDuration": 0.25}}]})"),
        "test");
    ASSERT_NE(object, nullptr);
    auto* haptic = object->GetComponent<HapticOnCollision>();
    ASSERT_NE(haptic, nullptr);
    EXPECT_TRUE(haptic->_fireOnTriggerEnter);
    // Trigger enter is off by default, so a call arriving at all shows that the flag came from the
    // template. The kind given as 1 arrives as eImpactMedium.
    haptic->Contact(HapticOnCollision::ContactKind::TriggerEnter);
    EXPECT_EQ(Vibrations(), (std::vector<Args>{Feedback(Type::eImpactMedium, 3, 0.25f)}));
}

// A button with both components: one vibration and one click sound per click, also after
// the button was hidden and shown again; none once the components are gone.
TEST_F(HapticComponentsTest, AButtonVibratesAndClicksOncePerClick) {
    engine::AudioDevice device{engine::AudioDeviceConfig{.headless = true}};
    engine.SetAudio(&device);
    auto* registry = Vantorel::ServiceManager::GetInstance(true);
    // The registry takes ownership; the raw pointer it returns is what the test and the lambda
    // below use.
    auto* audio = registry->AddService(std::make_unique<Vantorel::AudioService>("Audio"));
    engine::Object& object = engine.CreateObject("StartButton");
    auto& button = object.AddComponent<engine::Button>();
    auto& haptic = object.AddComponent<ButtonHapticFeedback>();
    haptic._feedbackType = Type::eImpactMedium;
    auto& click = object.AddComponent<ButtonClickAudioHandler>();
    click._onClickSoundEffect = "UI_ButtonClick";
    engine.RunFrame(1.0f / 60.0f);

    // Counts the voices still sounding for this clip. Earlier clicks have not ended when the next
    // one comes, so the expected numbers add up: 1, 2, 3.
    auto clicksPlaying = [audio] {
        int playing = 0;
        for (const auto& file : audio->AudioFiles())
            if (file.Clip()->Name() == "UI_ButtonClick")
                for (const auto& voice : file.Sources()) playing += voice->IsPlaying() ? 1 : 0;
        return playing;
    };
    button.Click();
    EXPECT_EQ(Vibrations(), (std::vector<Args>{Feedback(Type::eImpactMedium, 0, 0)}));
    EXPECT_EQ(clicksPlaying(), 1);

    object.SetActive(false);
    // A frame runs after hiding and another after showing, so both changes take effect. A listener
    // added a second time on showing would make the next click vibrate twice and give 3 instead of
    // 2.
    engine.RunFrame(1.0f / 60.0f);
    object.SetActive(true);
    engine.RunFrame(1.0f / 60.0f);
    button.Click();
    EXPECT_EQ(Vibrations().size(), 2u);
    EXPECT_EQ(clicksPlaying(), 2);

    // The sound switch mutes the click; it still plays.
    audio->EnableSound(false);
    // This click vibrates too, since the sound switch does not touch haptics. It is the third
    // vibration in the total checked at the end.
    button.Click();
    EXPECT_EQ(clicksPlaying(), 3);

    engine.Destroy(haptic);
    engine.Destroy(click);
    // The frame lets the removal take effect. The button outlives both components, so its click
    // must reach neither of them and both totals stay at 3.
    engine.RunFrame(1.0f / 60.0f);
    button.Click();
    EXPECT_EQ(Vibrations().size(), 3u);
    EXPECT_EQ(clicksPlaying(), 3);
}

TEST_F(HapticComponentsTest, AClickWithoutAnAudioServicePlaysNothing) {
    engine::Object& object = engine.CreateObject("Button");
    auto& button = object.AddComponent<engine::Button>();
    object.AddComponent<ButtonClickAudioHandler>()._onClickSoundEffect = "UI_ButtonClick";
    engine.RunFrame(1.0f / 60.0f);
    button.Click();  // must not create a registry or crash
    // Instance() looks up the registry without creating one, so null here shows that the click did
    // not create it either.
    EXPECT_EQ(Vantorel::ServiceManager::Instance(), nullptr);
}

}  // namespace

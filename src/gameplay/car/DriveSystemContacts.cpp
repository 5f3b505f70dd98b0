// The car's physics contacts: hard hits and props, and the paint balls it drives through.
#include "audio/cues/AudioHelper.h"
#include "audio/haptics/HapticFeedbackService.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "foundation/services/ServiceManager.h"
#include "gameplay/car/DriveSystem.h"
#include "gameplay/paint/SplatManager.h"
#include "gameplay/level/PaintBall.h"

#include <cmath>

namespace {
using FeedbackType = Vantorel::HapticFeedbackService::FeedbackType;

// Horizontal impulse limits, compared strictly: a prop must exceed 0.2 to make a sound, other
// objects must exceed 100 for light feedback and 200 for medium.
constexpr float kPropHitImpulse = 0.2f;
constexpr float kLightHitImpulse = 100.0f;
constexpr float kMediumHitImpulse = 200.0f;

// The y part is left out, so a purely vertical push counts as zero; (3, 50, 4) gives 5.
float HorizontalLength(engine::Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }
}  // namespace

// Looks the service up on first use and keeps the pointer; as long as the lookup yields null, the
// next call tries again.
Vantorel::HapticFeedbackService* DriveSystem::Haptics() {
    if (!_hapticFeedbackService) _hapticFeedbackService = Vantorel::GetService<Vantorel::HapticFeedbackService>();
    return _hapticFeedbackService;
}

void DriveSystem::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.object && collision.object->CompareTag("Prop")) {
        // Gravity goes on at first contact whatever the strength, so a nudge too soft to be heard
        // still lets the prop fall.
        if (collision.rigidbody) collision.rigidbody->SetUseGravity(true);
        if (HorizontalLength(collision.impulse) > kPropHitImpulse) AudioHelper::PlayHitImmovable();
        return;
    }
    Vantorel::HapticFeedbackService* haptics = Haptics();
    if (!haptics) return;
    const float m = HorizontalLength(collision.impulse);
    // The higher limit is tested first: 250 fires medium, 150 fires light, and exactly 100 fires
    // nothing.
    if (m > kMediumHitImpulse) {
        AudioHelper::PlayHitImmovable();
        haptics->FireEvent(FeedbackType::eImpactMedium, 0, 0);
    } else if (m > kLightHitImpulse) {
        AudioHelper::PlayHitImmovable();
        haptics->FireEvent(FeedbackType::eImpactLight, 0, 0);
    }
}

void DriveSystem::OnTriggerEnter(engine::Collider& other) { SplatIt(other); }
void DriveSystem::OnTriggerStay(engine::Collider& other) { SplatIt(other); }

void DriveSystem::SplatIt(engine::Collider& trigger) {
    engine::Object& ball = trigger.GetObject();
    // Enter and stay can both report the same ball; once it is inactive, this test drops the
    // repeats.
    if (!ball.CompareTag("SplatIt") || !ball.ActiveSelf()) return;
    if (PaintBall* paintBall = ball.GetComponent<PaintBall>())
        paintBall->Burst();
    else
        ball.SetActive(false);
    // Splats are requested even with the motor off, and the flag is passed along; the haptic tick
    // and the collect sound need the motor running.
    if (SplatManager* splats = _splatManager.Get()) splats->SpawnSplats(ball.GetTransform(), _motorOn);
    if (!_motorOn) return;
    if (Vantorel::HapticFeedbackService* haptics = Haptics()) haptics->FireEvent(FeedbackType::eSelection, 0, 0);
    AudioHelper::PlayCollectPaint();
}

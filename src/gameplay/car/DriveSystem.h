#pragma once
// The car controller. It waits for the touch that starts the motor, then every frame steers
// (hold the left or the right half of the screen, or the keys), pushes the car forward,
// measures its drift and feeds the engine sounds. Driving through a paint ball bursts it;
// when the level ends the motor stops and the car swings about to face sideways.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SubscriptionSet.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/observer/CallbackData.h"
#include "gameplay/car/ControlProfile.h"
#include "gameplay/car/Steering.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
class ComponentRegistry;
class Input;
class Object;
}  // namespace engine
namespace Vantorel {
class HapticFeedbackService;
}
class ControlProfileEntry;
class GameEventService;
class SplatManager;

class DriveSystem final : public engine::Component {
public:
    using CallbackData = Vantorel::Patterns::Observer::CallbackData;

    static void Register(engine::ComponentRegistry& registry);

    // The profile list is that of the car of a level that went, emptied.
    DriveSystem();
    ~DriveSystem() override;

    // True while a car's motor is on (read by the game screen and the overlay splats).
    static bool IsDriving() { return kIsDriving; }

    void SetManagers(SplatManager* splatManager);
    SplatManager* GetSplatManager() const;
    // The car's body: the field when set, else the Rigidbody on the car's object.
    engine::Rigidbody* GetRigidbody() const;

    // Event handlers.
    void ReadyMotorOn(CallbackData* data);
    void MotorOff(CallbackData* data);
    void ResetPerfect(CallbackData* data);
    void TriggerPerfectStage1(CallbackData* data);
    void TriggerPerfectStage2(CallbackData* data);
    void TriggerPerfectStage3(CallbackData* data);

    bool MotorOn() const { return _motorOn; }
    bool NextTouchTurnsMotorOn() const { return _nextTouchTurnsMotorOn; }
    const ControlProfile& ActiveProfile() const { return _activeProfile; }
    const SteeringState& Steering() const { return _steering; }
    float DriftVolume() const { return _driftVolume; }
    // The torque factor of the last frame with input (signed), before the frame-time scale.
    float LastSteeringFactor() const { return _lastSteeringFactor; }

    // --- configuration (set on the car template)
    engine::Handle<engine::Rigidbody> _rigidbody;
    std::vector<engine::Handle<ControlProfileEntry>> _controlProfileEntries;  // template form, appended on creation
    std::vector<ControlProfile> _controlProfiles;
    std::string _activeProfileId;
    float _turnAnimationInterpolationValue = 6;
    std::string _carTurnIdleAnimation = "Turn_Idle";
    std::string _carTurnAnimation = "CarTurn";
    std::string _startWheelSpinAnimation = "SpinIntro";
    std::string _stopWheelSpinAnimation = "SpinOutro";
    std::string _normalisedTimeAttributeName = "TurnTime";
    std::vector<engine::Handle<engine::Object>> _wheelSmokeParticles;
    std::vector<engine::Handle<engine::Object>> _wheelSmokeStopParticles;
    std::vector<engine::Handle<engine::Object>> _perfectStage1Particles;
    std::vector<engine::Handle<engine::Object>> _perfectStage2Particles;
    std::vector<engine::Handle<engine::Object>> _perfectStage3Particles;

protected:
    void OnCreate() override;
    void OnFirstTick() override;
    void OnFrame() override;
    void OnDestroy() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    void Subscribe(GameEventService& e);

    engine::Routine DelayedCarStart();
    engine::Routine EndGameTurn();
    engine::Routine StopComboLoops(float delay);
    void StartMotor();
    void SetTurnTime();
    void Drive(const engine::Input* input, float deltaTime);
    void MeasureDrift();
    void SplatIt(engine::Collider& trigger);
    Vantorel::HapticFeedbackService* Haptics();
    // The particle systems on the objects of `systems` (and, if asked, below them).
    static void SetEmitting(const std::vector<engine::Handle<engine::Object>>& systems, bool on, bool includeChildren);
    static void ActivateAndEmit(const std::vector<engine::Handle<engine::Object>>& systems, bool play);

    static inline bool kIsDriving = false;

    GameEventService* _eventService = nullptr;
    engine::SubscriptionSet _subscriptions;
    engine::Rigidbody* _rb = nullptr;
    engine::Animator* _animator = nullptr;
    Vantorel::HapticFeedbackService* _hapticFeedbackService = nullptr;
    engine::Handle<SplatManager> _splatManager;
    ControlProfile _activeProfile;
    SteeringState _steering;  // _lastTurnValue, _currentTurnTime, _currentTurnInterpolationValue
    bool _motorOn = false;
    bool _nextTouchTurnsMotorOn = false;
    float _driftVolume = 0;
    float _lastSteeringFactor = 0;
};

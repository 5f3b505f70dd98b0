/*
 * Drives the car from the start event to the swing at the end of the level. The start event arms
 * the motor one fixed step later, the next press starts it, and from then on each frame steers,
 * pushes and measures drift until a won or lost event switches the motor off and begins
 * EndGameTurn. The state in _steering is updated by Drive and read by SetTurnTime and
 * MeasureDrift. The active profile is copied from the list on the first tick, so the list has to
 * be filled by then.
 */
#include "gameplay/car/DriveSystem.h"

#include "audio/cues/AudioHelper.h"
#include "engine/anim/Animator.h"
#include "engine/core/SpareBuffers.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "gameplay/car/ControlProfileEntry.h"
#include "gameplay/paint/SplatManager.h"

#include <cmath>

namespace {
// The forward force and the end turn's push are authored per 1000 (2000) units.
constexpr float kForceScale = 1000.0f;
constexpr float kEndTurnForceScale = 2000.0f;
constexpr float kMotorOffDragFactor = 5.0f;

// Drops the vertical part, so a pitched car isn't pushed up or down and falling doesn't count as
// speed.
engine::Vec3 Flat(engine::Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

void DriveSystem::Register(engine::ComponentRegistry& registry) {
    registry.Register<DriveSystem>("DriveSystem")
        .Field("_rigidbody", &DriveSystem::_rigidbody)
        .Field("_controlProfiles", &DriveSystem::_controlProfileEntries)
        .Field("_activeProfileId", &DriveSystem::_activeProfileId)
        .Field("_turnAnimationInterpolationValue", &DriveSystem::_turnAnimationInterpolationValue)
        .Field("_carTurnIdleAnimation", &DriveSystem::_carTurnIdleAnimation)
        .Field("_carTurnAnimation", &DriveSystem::_carTurnAnimation)
        .Field("_startWheelSpinAnimation", &DriveSystem::_startWheelSpinAnimation)
        .Field("_stopWheelSpinAnimation", &DriveSystem::_stopWheelSpinAnimation)
        .Field("_normalisedTimeAttributeName", &DriveSystem::_normalisedTimeAttributeName)
        .Field("_wheelSmokeParticles", &DriveSystem::_wheelSmokeParticles)
        .Field("_wheelSmokeStopParticles", &DriveSystem::_wheelSmokeStopParticles)
        .Field("_perfectStage1Particles", &DriveSystem::_perfectStage1Particles)
        .Field("_perfectStage2Particles", &DriveSystem::_perfectStage2Particles)
        .Field("_perfectStage3Particles", &DriveSystem::_perfectStage3Particles);
}

// The handlers are bound to this object, so OnDestroy clears the set before anything else.
void DriveSystem::Subscribe(GameEventService& e) {
    _subscriptions += e.OnStartGame.Subscribe<&DriveSystem::ReadyMotorOn>(this);
    _subscriptions += e.OnGameWon.Subscribe<&DriveSystem::MotorOff>(this);
    _subscriptions += e.OnGameLost.Subscribe<&DriveSystem::MotorOff>(this);
    _subscriptions += e.OnPerfectReset.Subscribe<&DriveSystem::ResetPerfect>(this);
    _subscriptions += e.OnPerfectStage1Triggered.Subscribe<&DriveSystem::TriggerPerfectStage1>(this);
    _subscriptions += e.OnPerfectStage2Triggered.Subscribe<&DriveSystem::TriggerPerfectStage2>(this);
    _subscriptions += e.OnPerfectStage3Triggered.Subscribe<&DriveSystem::TriggerPerfectStage3>(this);
}

void DriveSystem::SetManagers(SplatManager* splatManager) { _splatManager = splatManager; }
SplatManager* DriveSystem::GetSplatManager() const { return _splatManager.Get(); }

engine::Rigidbody* DriveSystem::GetRigidbody() const {
    if (engine::Rigidbody* body = _rigidbody.Get()) return body;
    return GetComponent<engine::Rigidbody>();
}

namespace {
struct DriveBuffers {
    std::vector<ControlProfile> profiles;
};
}  // namespace

DriveSystem::DriveSystem() { _controlProfiles = std::move(engine::SpareBuffers<DriveBuffers>::Take().profiles); }

// clear() drops the profiles but keeps the vector's memory, which goes back to the spare buffers
// for a later car's constructor to take.
DriveSystem::~DriveSystem() {
    _controlProfiles.clear();
    engine::SpareBuffers<DriveBuffers>::Keep({std::move(_controlProfiles)});
}

void DriveSystem::OnCreate() {
    // Empty handles are skipped, and profiles already in the list stay in front.
    for (const auto& entry : _controlProfileEntries)
        if (const ControlProfileEntry* e = entry.Get()) _controlProfiles.push_back(e->Profile());
}

void DriveSystem::OnFirstTick() {
    // The flag is static and outlives each car, so a value left by an earlier one is reset here.
    kIsDriving = false;
    _animator = GetComponent<engine::Animator>();
    _eventService = Vantorel::GetService<GameEventService>();
    if (_eventService)
        Subscribe(*_eventService);
    else
        engine::LogError("[DriveSystem | Start] No GameEventService registered; the car will not start");
    // The first matching id wins. With no match the default profile stays, whose speed and
    // amplitudes are 0, so Drive gives the car no push.
    for (const ControlProfile& profile : _controlProfiles)
        if (profile.profileId == _activeProfileId) {
            _activeProfile = profile;
            break;
        }
    if (_activeProfile.profileId.empty()) engine::LogError("[DriveSystem | Start] No active profile found");
    _rb = GetRigidbody();
    AudioHelper::PlayCarStart();
    AudioHelper::StartCarIdleLoop();
}

void DriveSystem::OnDestroy() {
    _subscriptions.Clear();
    if (!_eventService) return;
    _eventService = nullptr;
    AudioHelper::StopCarIdleLoop();
    AudioHelper::StopCarDriftLoop();
    AudioHelper::StopCarDriveLoop();
}

void DriveSystem::ReadyMotorOn(CallbackData*) { StartRoutine(DelayedCarStart()); }

engine::Routine DriveSystem::DelayedCarStart() {
    // The touch that started the game must not also start the motor.
    co_await engine::NextFixedStep{};
    _nextTouchTurnsMotorOn = true;
}

void DriveSystem::StartMotor() {
    AudioHelper::StopCarIdleLoop();
    AudioHelper::StartCarDriveLoop();
    AudioHelper::StartCarDriftLoop(0);
    kIsDriving = true;
    _motorOn = true;
    // Disarmed so that later presses only steer.
    _nextTouchTurnsMotorOn = false;
    if (_animator) {
        _animator->Play(_startWheelSpinAnimation, 0);
        _animator->Play(_carTurnAnimation, 1);
    }
    // Called last, so listeners already find IsDriving() and MotorOn() true.
    if (_eventService) _eventService->OnMotorStarted.Call(nullptr);
}

void DriveSystem::SetTurnTime() {
    // Maps a pose of -1, 0 or 1 to a normalised time of 1, 0.5 or 0.
    if (_animator) _animator->SetFloat(_normalisedTimeAttributeName, 0.5f - 0.5f * _steering.turnPose);
}

void DriveSystem::OnFrame() {
    const engine::Input* input = GetEngine().Input();
    // The press that starts the motor also goes on to Drive in this same frame.
    if (_nextTouchTurnsMotorOn && input && input->GetPointerDown()) StartMotor();
    if (!_motorOn) {
        SetTurnTime();
        return;
    }
    Drive(input, GetEngine().GetTime().DeltaTime());
    MeasureDrift();
}

void DriveSystem::Drive(const engine::Input* input, float deltaTime) {
    // With no input object the car counts as unsteered but still gets its forward push.
    const float a = input ? SteeringInput(input->HorizontalAxis(), input->GetPointer(), input->PointerPosition().x,
                                          input->ScreenSize().x)
                          : 0.0f;
    const engine::Transform& transform = GetTransform();
    if (a != 0) {
        _lastSteeringFactor = Steer(_steering, _activeProfile, a, deltaTime, _turnAnimationInterpolationValue);
        if (_rb) _rb->AddTorque(transform.Up() * (_lastSteeringFactor * deltaTime));
    } else {
        Relax(_steering, deltaTime, _turnAnimationInterpolationValue);
    }
    const engine::Vec3 forward = engine::Normalized(Flat(transform.Forward()));
    SetTurnTime();
    // A speed of 2 at a frame time of 0.02 gives a force of 40.
    if (_rb) _rb->AddForce(forward * (_activeProfile.speed * kForceScale * deltaTime));
}

void DriveSystem::MeasureDrift() {
    if (!_rb) return;
    const float v = engine::Length(Flat(_rb->Velocity()));
    const float w = engine::Length(_rb->AngularVelocity());
    const float drift = DriftAmount(v, w);
    // A last turn value of 0 counts as direction 1.
    const std::int32_t direction = _steering.lastTurnValue < 0 ? -1 : 1;
    // _driftVolume still holds the previous frame's drift here, so the start and end sounds play
    // only on the change from or to zero; it is updated last for that reason.
    if (_driftVolume == 0 && drift > 0)
        AudioHelper::PlayCarDriftStart(direction);
    else if (drift == 0 && _driftVolume > 0)
        AudioHelper::PlayCarDriftEnd(direction);
    AudioHelper::UpdateCarDriftVolume(drift);
    AudioHelper::UpdateCarDrivePitch(v);
    _driftVolume = drift;
}

void DriveSystem::MotorOff(CallbackData*) {
    kIsDriving = false;
    _motorOn = false;
    // Scales whatever drag the body has: 0.5 becomes 2.5, while 0 stays 0.
    if (_rb) _rb->SetDrag(_rb->Drag() * kMotorOffDragFactor);
    StartRoutine(EndGameTurn());
}

// Turns the car by forces rather than by setting its rotation: the aim is worked out anew each
// frame from the current heading, and the routine yields so that the body can move before the next
// look. The loop ends once less than 20 degrees remain, and only then do the animations, smoke and
// sounds switch over.
engine::Routine DriveSystem::EndGameTurn() {
    for (;;) {
        const engine::Transform& transform = GetTransform();
        const EndTurnAim aim = AimEndTurn(transform.EulerAngles().y);
        const float off = std::fabs(aim.target - aim.heading);
        if (off < 20.0f) break;
        const float dt = GetEngine().GetTime().DeltaTime();
        const float way = aim.heading < aim.target ? 1.0f : -1.0f;
        if (_rb) {
            // The torque shrinks as the car nears its aim: 45 degrees off gives half of
            // maxSteeringAmplitude, before the frame-time scale.
            _rb->AddTorque(transform.Up() * (way * (off / 90.0f) * _activeProfile.maxSteeringAmplitude * dt));
            _rb->AddForce(engine::Normalized(Flat(transform.Forward())) * (_activeProfile.speed * kEndTurnForceScale * dt));
        }
        co_await engine::EndOfFrame{};
    }
    if (_animator) {
        _animator->Play(_stopWheelSpinAnimation, 0);
        _animator->Play(_carTurnIdleAnimation, 1);
    }
    ResetPerfect(nullptr);
    for (const auto& smoke : _wheelSmokeStopParticles)
        if (engine::Object* o = smoke.Get()) o->SetActive(true);
    AudioHelper::StopCarDriftLoop();
    AudioHelper::StopCarDriveLoop();
    AudioHelper::StartCarIdleLoop();
}

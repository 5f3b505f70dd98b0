// The car's effects and combo loops for the three perfect stages.
#include "audio/cues/AudioHelper.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/car/DriveSystem.h"

namespace {
// Seconds that a stage's loop sounds before StopComboLoops ends it.
constexpr float kComboLoopTime = 0.75f;

// Plays every particle system on the object and below it, inactive ones included.
void PlayWithChildren(engine::Object& object) {
    if (auto* system = object.GetComponent<engine::ParticleSystem>()) system->Play();
    // The walk goes on below an object that has its own system, unlike SetEmittingOn, which stops
    // at the first system it meets.
    for (engine::Object* child : object.Children()) PlayWithChildren(*child);
}

// A system's own switch covers the systems below it; an object without one passes it on.
void SetEmittingOn(engine::Object& object, bool on, bool includeChildren) {
    if (auto* system = object.GetComponent<engine::ParticleSystem>()) {
        system->SetEmitting(on, includeChildren);
        return;
    }
    // Without includeChildren, an object that has no system of its own is left unchanged.
    if (includeChildren)
        for (engine::Object* child : object.Children()) SetEmittingOn(*child, on, true);
}
}  // namespace

void DriveSystem::SetEmitting(const std::vector<engine::Handle<engine::Object>>& systems, bool on, bool includeChildren) {
    // A handle that no longer resolves is skipped, so the lists may hold empty entries.
    for (const auto& system : systems)
        if (engine::Object* o = system.Get()) SetEmittingOn(*o, on, includeChildren);
}

// Switches each object on first, then optionally plays its systems, then turns emission on down
// the tree.
void DriveSystem::ActivateAndEmit(const std::vector<engine::Handle<engine::Object>>& systems, bool play) {
    for (const auto& system : systems) {
        engine::Object* o = system.Get();
        if (!o) continue;
        o->SetActive(true);
        if (play) PlayWithChildren(*o);
        SetEmittingOn(*o, true, true);
    }
}

// Waits, then stops all three loops, whichever stage started the routine, so one routine serves
// every stage.
engine::Routine DriveSystem::StopComboLoops(float delay) {
    co_await engine::Delay{delay};
    AudioHelper::StopNiceComboLoop();
    AudioHelper::StopGreatComboLoop();
    AudioHelper::StopPerfectComboLoop();
}

void DriveSystem::TriggerPerfectStage1(CallbackData*) {
    AudioHelper::StartNiceComboLoop();
    // The routine runs on by itself; the trigger goes on at once with the appear sound and the
    // particles.
    StartRoutine(StopComboLoops(kComboLoopTime));
    AudioHelper::PlayNiceComboAppear();
    // Smoke is switched without children, so just a system sitting on the listed object itself is
    // affected; ResetPerfect turns it back on the same way.
    SetEmitting(_wheelSmokeParticles, false, false);
    ActivateAndEmit(_perfectStage1Particles, false);
}

void DriveSystem::TriggerPerfectStage2(CallbackData*) {
    // The loop of the stage before is ended first, so the two do not sound together; its particles
    // are handed over likewise below.
    AudioHelper::StopNiceComboLoop();
    AudioHelper::StartGreatComboLoop();
    StartRoutine(StopComboLoops(kComboLoopTime));
    AudioHelper::PlayGreatComboAppear();
    SetEmitting(_perfectStage1Particles, false, true);
    ActivateAndEmit(_perfectStage2Particles, true);
}

void DriveSystem::TriggerPerfectStage3(CallbackData*) {
    AudioHelper::StopGreatComboLoop();
    AudioHelper::StartPerfectComboLoop();
    StartRoutine(StopComboLoops(kComboLoopTime));
    AudioHelper::PlayPerfectComboAppear();
    SetEmitting(_perfectStage2Particles, false, true);
    ActivateAndEmit(_perfectStage3Particles, true);
}

// Needs no record of the stage reached: it stops every loop, brings the wheel smoke back and ends
// emission for all three stages. The effect objects stay active.
void DriveSystem::ResetPerfect(CallbackData*) {
    AudioHelper::StopNiceComboLoop();
    AudioHelper::StopGreatComboLoop();
    AudioHelper::StopPerfectComboLoop();
    SetEmitting(_wheelSmokeParticles, true, false);
    SetEmitting(_perfectStage1Particles, false, true);
    SetEmitting(_perfectStage2Particles, false, true);
    SetEmitting(_perfectStage3Particles, false, true);
}

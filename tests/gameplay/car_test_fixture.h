#pragma once
// One car from the real car template on a flat floor, with the event hub, haptics, and the
// application's physics world and scriptable input: enough to drive it frame by frame.
#include "GameTestEnvironment.h"

#include "engine/core/AssetRoot.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "bootstrap/AppFoundation.h"
#include "foundation/events/GameEventService.h"
#include "foundation/services/ServiceManager.h"
#include "gameplay/car/DriveSystem.h"
#include "gameplay/level/PaintBall.h"
#include "platform/bridge/BridgeObject.h"

#include <gtest/gtest.h>

#include <filesystem>

class CarWorld {
public:
    static constexpr engine::Vec2 kScreen{540, 960};

    CarWorld() {
        const std::filesystem::path root = env.engine->AssetRoot();
        std::filesystem::create_directories(root / "templates");
        std::filesystem::copy(std::filesystem::path(engine::DefaultAssetRoot()) / "templates" / "Car", root / "templates" / "Car",
                              std::filesystem::copy_options::recursive);
        Vantorel::AppFoundation::BaseInit();
        input.SetScreenSize(static_cast<int>(kScreen.x), static_cast<int>(kScreen.y));
        engine::Object& floor = env.engine->CreateObject("Floor");
        floor.GetTransform().SetPosition({0, -0.05f, 0});
        floor.AddComponent<engine::BoxCollider>().SetSize({80, 0.1f, 80});
        engine::Object* object = env.engine->Templates().Instantiate("templates/Car/Car.json");
        car = object ? object->GetComponent<DriveSystem>() : nullptr;
        if (car) car->GetTransform().SetPosition({0, 0.2f, 0});
        platform::ClearRecordedBridgeCalls();
    }

    GameEventService& Events() { return *Vantorel::GetService<GameEventService>(); }
    engine::Rigidbody& Body() { return *car->GetRigidbody(); }
    float Heading() const { return car->GetTransform().EulerAngles().y; }

    // The car's first tick, OnStartGame, a fixed step, then the tap that starts the motor (released again).
    void StartDriving() {
        env.RunFrames(1);  // the car's first tick subscribes it
        Events().OnStartGame.Call(nullptr);
        env.RunFrames(3);
        input.ScriptPointerDown({kScreen.x / 2, kScreen.y / 2});
        env.RunFrames(1);
        input.ScriptPointerUp();
        env.RunFrames(1);
    }

    int HapticCalls(int type) const {
        int n = 0;
        for (const auto& call : platform::RecordedBridgeCalls())
            if (call.method == "giveFeedback" && call.args.size() == 4 && std::get<std::int32_t>(call.args[1]) == type) ++n;
        return n;
    }
    int AllHapticCalls() const {
        int n = 0;
        for (const auto& call : platform::RecordedBridgeCalls()) n += call.method == "giveFeedback" ? 1 : 0;
        return n;
    }

    GameTestEnvironment env;
    engine::Input& input = env.Input();
    DriveSystem* car = nullptr;
};

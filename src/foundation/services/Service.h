#pragma once
// Base of every registered service. The registry ticks it every frame and tells it of
// the application going to the background or coming back.
namespace Vantorel {

class Service {
public:
    virtual ~Service() = default;
    virtual void Update(float /*deltaTime*/) {}
    virtual void OnApplicationDidEnterBackground() {}
    virtual void OnApplicationDidEnterForeground() {}
};

}  // namespace Vantorel

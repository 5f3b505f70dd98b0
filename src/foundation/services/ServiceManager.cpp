#include "foundation/services/ServiceManager.h"

#include "foundation/tasks/ASyncTask.h"

namespace Vantorel {

engine::Handle<ServiceManager> ServiceManager::_instance;

ServiceManager* ServiceManager::GetInstance(bool createNew) {
    if (_instance || !createNew) return _instance.Get();
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) {
        engine::LogError("[ServiceManager || GetInstance] No engine is running.");
        return nullptr;
    }
    engine::Object& object = engine->CreateObject("ServiceManager");
    auto& registry = object.AddComponent<ServiceManager>();
    engine->DontDestroyOnLoad(object);
    _instance = &registry;
    return &registry;
}

void ServiceManager::OnFrame() {
    const float deltaTime = GetEngine().GetTime().DeltaTime();
    // Re-read the size each step: a service added during the pass is ticked in it.
    for (std::size_t i = 0; i < _services.size(); ++i) _services[i]->Update(deltaTime);
}

void ServiceManager::OnFocusChanged(bool hasFocus) {
    for (std::size_t i = 0; i < _services.size(); ++i) {
        if (hasFocus)
            _services[i]->OnApplicationDidEnterForeground();
        else
            _services[i]->OnApplicationDidEnterBackground();
    }
}

void ServiceManager::OnDestroy() {
    // From here on nobody may reach the services: subscribers check Instance() first.
    if (_instance.Get() == this) _instance.Reset();
    // Services go in reverse order of registration, so later ones may use earlier ones.
    while (!_services.empty()) _services.pop_back();
}

engine::Routine ServiceManager::ASyncUpdate(Tasks::ASyncTask& task) {
    co_await task.ASyncUpdate();
}

}  // namespace Vantorel

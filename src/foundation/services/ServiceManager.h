#pragma once
// The process-wide registry of services. A component on a scene object of its own that
// survives scene loads; it owns every registered service, ticks them each frame in
// registration order and tells them of background/foreground changes.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "foundation/services/Service.h"
#include "foundation/tasks/IASyncTaskController.h"

#include <memory>
#include <typeinfo>
#include <vector>

namespace Vantorel {

class ServiceManager final : public engine::Component, public Tasks::IASyncTaskController {
public:

    // The registry, created on first request with createNew (all callers pass true).
    static ServiceManager* GetInstance(bool createNew);
    static ServiceManager* Instance() { return _instance.Get(); }

    // Registers `service` unless a service of exactly type T exists; returns the one in use.
    template <class T>
    T* AddService(std::unique_ptr<T> service);
    // First service whose run-time type is exactly T, or nullptr.
    template <class T>
    T* GetService() const;
    // Removes the last-registered service of exactly type T.
    template <class T>
    void RemoveService();

    std::size_t ServiceCount() const { return _services.size(); }

    engine::Routine ASyncUpdate(Tasks::ASyncTask& task) override;

protected:
    void OnFrame() override;
    void OnFocusChanged(bool hasFocus) override;
    void OnDestroy() override;

private:
    static bool IsExactly(const Service& service, const std::type_info& type) { return typeid(service) == type; }

    static engine::Handle<ServiceManager> _instance;
    std::vector<std::unique_ptr<Service>> _services;
};

template <class T>
T* ServiceManager::AddService(std::unique_ptr<T> service) {
    if (T* existing = GetService<T>()) {
        engine::LogInfo("[ServiceManager || AddService] Service already exists.");
        return existing;
    }
    T* added = service.get();
    _services.push_back(std::move(service));
    return added;
}

template <class T>
T* ServiceManager::GetService() const {
    for (const auto& service : _services)
        if (IsExactly(*service, typeid(T))) return static_cast<T*>(service.get());
    return nullptr;
}

template <class T>
void ServiceManager::RemoveService() {
    for (auto it = _services.rbegin(); it != _services.rend(); ++it) {
        if (IsExactly(**it, typeid(T))) {
            _services.erase(std::next(it).base());
            return;
        }
    }
}

// Shorthand for the common lookup of a registered service.
template <class T>
T* GetService() {
    ServiceManager* registry = ServiceManager::GetInstance(true);
    return registry ? registry->GetService<T>() : nullptr;
}

}  // namespace Vantorel

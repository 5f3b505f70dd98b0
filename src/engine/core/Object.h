#pragma once
// A scene object: name, tag, layer, active flag, transform, children, components.
// Objects are created and owned by the Engine; everyone else holds Handle<Object>.
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class Engine;
template <class T>
constexpr std::uint8_t OverriddenHooks();

class Object final : public Tracked {
public:
    ~Object() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    // Delivers OnEnable/OnDisable (and OnCreate/OnFirstTick as due) to the subtree.
    void SetActive(bool active);

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }

    Object* Parent() const { return _parent; }
    const std::vector<Object*>& Children() const { return _children; }
    // keepWorld keeps the world position/rotation/scale, as an editor would.
    void SetParent(Object* parent, bool keepWorld = true);
    // Child by relative path "A/B/C" (names), or nullptr.
    Object* FindChild(std::string_view path) const;
    bool IsMarkedForDestruction() const { return _destroyPending; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component), OverriddenHooks<T>());
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentDestroyed(*c)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentDestroyed(*c)) out.push_back(t);
    }
    // Depth first, this object included.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    Engine& GetEngine() const { return *_engine; }

private:
    friend class Engine;
    friend class ComponentLifecycle;
    Object(Engine& engine, std::string name);
    void Attach(std::unique_ptr<Component> component, std::uint8_t hooks);
    static bool IsComponentDestroyed(const Component& c);

    Engine* _engine;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _destroyPending = false;
    bool _destroyed = false;   // OnDisable/OnDestroy under way or done; freed once no loop walks the objects
    bool _persistent = false;  // survives scene loads
    std::uint64_t _tickOrder = 0;        // creation order within the engine
    std::uint32_t _componentsAttached = 0;  // orders this object's components in the tick lists
    Object* _parent = nullptr;
    std::vector<Object*> _children;
    std::vector<std::unique_ptr<Component>> _components;
    Transform _transform{*this};
};

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Object* child : _children)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T>
void Object::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    GetComponents<T>(out);
    for (Object* child : _children) child->GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace engine

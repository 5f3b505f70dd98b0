#pragma once
// A scene object: name, tag, layer, active flag, transform, children, components.
// Objects are created and owned by the Engine; everyone else holds Handle<Object>.
#include "engine/core/ComponentPtr.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <new>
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

    std::string_view Name() const { return _name; }
    void SetName(std::string_view name) { _name.assign(name); }
    std::string_view Tag() const { return _tag; }
    void SetTag(std::string_view tag) { _tag.assign(tag); }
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
    const std::pmr::vector<Object*>& Children() const { return _children; }
    // keepWorld keeps the world position/rotation/scale, as an editor would.
    void SetParent(Object* parent, bool keepWorld = true);
    // Child by relative path "A/B/C" (names), or nullptr.
    Object* FindChild(std::string_view path) const;
    bool IsMarkedForDestruction() const { return _destroyPending; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        // In the engine's pool, so a component made again reuses a freed block.
        std::pmr::memory_resource* pool = Pool();
        T* component = ::new (pool->allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
        Attach(ComponentPtr(component, PooledDelete{pool, sizeof(T), alignof(T)}), OverriddenHooks<T>());
        return *component;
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

    const std::pmr::vector<ComponentPtr>& Components() const { return _components; }
    Engine& GetEngine() const { return *_engine; }

private:
    friend class Engine;
    friend class ComponentLifecycle;
    // Made by the engine in its pool; names, lists and components share it.
    Object(Engine& engine, std::string_view name, std::pmr::memory_resource* pool);
    std::pmr::memory_resource* Pool() const { return _children.get_allocator().resource(); }
    void Attach(ComponentPtr component, std::uint8_t hooks);
    static bool IsComponentDestroyed(const Component& c);

    Engine* _engine;
    std::pmr::string _name;
    std::pmr::string _tag;
    int _layer = 0;
    bool _activeSelf = true;
    bool _destroyPending = false;
    bool _destroyed = false;   // OnDisable/OnDestroy under way or done; freed once no loop walks the objects
    bool _persistent = false;  // survives scene loads
    std::uint64_t _tickOrder = 0;        // creation order within the engine
    std::uint32_t _componentsAttached = 0;  // orders this object's components in the tick lists
    Object* _parent = nullptr;
    std::pmr::vector<Object*> _children;
    std::pmr::vector<ComponentPtr> _components;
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

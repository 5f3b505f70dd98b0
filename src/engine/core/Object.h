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

class Object final : public Tracked {
public:
    ~Object() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    // Delivers OnEnable/OnDisable (and OnCreate/OnFirstTick as due) to the subtree.
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    Object* Parent() const { return parent_; }
    const std::vector<Object*>& Children() const { return children_; }
    // keepWorld keeps the world position/rotation/scale, as an editor would.
    void SetParent(Object* parent, bool keepWorld = true);
    // Child by relative path "A/B/C" (names), or nullptr.
    Object* FindChild(std::string_view path) const;
    bool IsMarkedForDestruction() const { return destroyPending_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentDestroyed(*c)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentDestroyed(*c)) out.push_back(t);
    }
    // Depth first, this object included.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    Engine& GetEngine() const { return *engine_; }

private:
    friend class Engine;
    friend class ComponentLifecycle;
    Object(Engine& engine, std::string name);
    void Attach(std::unique_ptr<Component> component);
    static bool IsComponentDestroyed(const Component& c);

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool destroyed_ = false;   // OnDisable/OnDestroy under way or done; freed once no loop walks the objects
    bool persistent_ = false;  // survives scene loads
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_{*this};
};

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Object* child : children_)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T>
void Object::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    GetComponents<T>(out);
    for (Object* child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace engine

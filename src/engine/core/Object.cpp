#include "engine/core/Object.h"

#include "engine/core/Component.h"
#include "engine/core/ComponentLifecycle.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

Object::Object(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Object::~Object() = default;

bool Object::ActiveInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    ComponentLifecycle::Refresh(*this);
}

void Object::SetParent(Object* parent, bool keepWorld) {
    if (parent == parent_) return;
    if (destroyed_) return;
    if (parent) {
        if (parent->engine_ != engine_ || parent->destroyed_) {
            LogError("[Object | SetParent] '{}' cannot be parented to '{}': it is gone or belongs to another engine",
                     name_, parent->name_);
            return;
        }
        for (const Object* o = parent; o; o = o->parent_)
            if (o == this) {
                LogError("[Object | SetParent] '{}' cannot be parented to its own descendant '{}'", name_,
                         parent->name_);
                return;
            }
    }

    const Vec3 worldPosition = transform_.Position();
    const Quat worldRotation = transform_.Rotation();
    const Vec3 worldScale = transform_.LossyScale();

    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);

    if (keepWorld) {
        transform_.SetPosition(worldPosition);
        transform_.SetRotation(worldRotation);
        const Vec3 parentScale = parent_ ? parent_->transform_.LossyScale() : Vec3{1, 1, 1};
        auto divide = [](float a, float s) { return s != 0.0f ? a / s : 0.0f; };
        transform_.SetLocalScale({divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                                  divide(worldScale.z, parentScale.z)});
    }
    ComponentLifecycle::Refresh(*this);
}

Object* Object::FindChild(std::string_view path) const {
    const Object* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const auto& children = current->children_;
        const auto it =
            std::find_if(children.begin(), children.end(), [&](const Object* c) { return c->name_ == name; });
        if (it == children.end()) return nullptr;
        current = *it;
        if (slash == std::string_view::npos) return const_cast<Object*>(current);
        path.remove_prefix(slash + 1);
    }
    return nullptr;
}

void Object::Attach(std::unique_ptr<Component> component) { ComponentLifecycle::Attach(*this, std::move(component)); }

bool Object::IsComponentDestroyed(const Component& c) { return c.destroyed_; }

}  // namespace engine

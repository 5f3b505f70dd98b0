/*
 * Implements the parts of a scene object that affect its place in the hierarchy or its components'
 * lifecycle. Changing the active flag or the parent first updates the object's own state and then
 * calls ComponentLifecycle::Refresh, which must therefore come last. Parent and child links are
 * plain pointers kept in step on both sides by SetParent.
 */
#include "engine/core/Object.h"

#include "engine/core/Component.h"
#include "engine/core/ComponentLifecycle.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

// The name, tag and both lists take the same pool, and Pool() later reads it back from _children.
Object::Object(Engine& engine, std::string_view name, std::pmr::memory_resource* pool)
    : _engine(&engine), _name(name, pool), _tag("Untagged", pool), _children(pool), _components(pool) {}

Object::~Object() = default;

bool Object::ActiveInHierarchy() const {
    // One inactive ancestor is enough to make the whole subtree inactive, whatever its own flags
    // say.
    for (const Object* o = this; o; o = o->_parent)
        if (!o->_activeSelf) return false;
    return true;
}

void Object::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    ComponentLifecycle::Refresh(*this);
}

void Object::SetParent(Object* parent, bool keepWorld) {
    if (parent == _parent) return;
    if (_destroyed) return;
    if (parent) {
        if (parent->_engine != _engine || parent->_destroyed) {
            LogError("[Object | SetParent] '{}' cannot be parented to '{}': it is gone or belongs to another engine",
                     _name, parent->_name);
            return;
        }
        // The walk starts at the new parent itself, so parenting an object to itself is refused
        // too. A cycle would make upward walks such as ActiveInHierarchy endless.
        for (const Object* o = parent; o; o = o->_parent)
            if (o == this) {
                LogError("[Object | SetParent] '{}' cannot be parented to its own descendant '{}'", _name,
                         parent->_name);
                return;
            }
    }

    // Read before relinking, while the transform still answers in terms of the old parent.
    const Vec3 worldPosition = _transform.Position();
    const Quat worldRotation = _transform.Rotation();
    const Vec3 worldScale = _transform.LossyScale();

    if (_parent) std::erase(_parent->_children, this);
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    _transform.MarkStale();

    if (keepWorld) {
        _transform.SetPosition(worldPosition);
        _transform.SetRotation(worldRotation);
        const Vec3 parentScale = _parent ? _parent->_transform.LossyScale() : Vec3{1, 1, 1};
        // World scale 2 under a parent scale of 4 becomes local 0.5. An axis the parent flattens
        // to 0 cannot be restored, so it gets 0 rather than infinity.
        auto divide = [](float a, float s) { return s != 0.0f ? a / s : 0.0f; };
        _transform.SetLocalScale({divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                                  divide(worldScale.z, parentScale.z)});
    }
    // The new ancestors may be active where the old ones were not, or the reverse.
    ComponentLifecycle::Refresh(*this);
}

// "A/B" matches child A, cuts the path to "B", and returns A's child B. Among siblings of the same
// name the first wins, with no return to the others if the rest of the path fails. An empty path
// or a trailing slash gives nullptr.
Object* Object::FindChild(std::string_view path) const {
    const Object* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const auto& children = current->_children;
        const auto it =
            std::find_if(children.begin(), children.end(), [&](const Object* c) { return c->_name == name; });
        if (it == children.end()) return nullptr;
        current = *it;
        if (slash == std::string_view::npos) return const_cast<Object*>(current);
        path.remove_prefix(slash + 1);
    }
    return nullptr;
}

void Object::Attach(ComponentPtr component, std::uint8_t hooks) {
    ComponentLifecycle::Attach(*this, std::move(component), hooks);
}

bool Object::IsComponentDestroyed(const Component& c) { return c._destroyed; }

}  // namespace engine

#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    static void Register(ComponentRegistry& registry);

    Vec3 Size() const { return _size; }  // full extents in local units
    void SetSize(Vec3 size);
    ColliderShape Shape() const override;

private:
    Vec3 _size{1, 1, 1};
};

}  // namespace engine

#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/ColliderState.h"
#include "engine/physics/internal/CollisionFilter.h"
#include "engine/physics/internal/ContactTracker.h"
#include "engine/physics/internal/ShapeBuilder.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

using physics_detail::BodyState;
using physics_detail::ColliderState;
using physics_detail::FromBt;
using physics_detail::Proxy;
using physics_detail::SamePose;
using physics_detail::ToBt;

constexpr float kUnboundedRay = 1e6f;
constexpr int kAllFilter = btBroadphaseProxy::AllFilter;

// Worlds alive in this process, so components can find the one of their engine.
std::vector<PhysicsWorld*>& LiveWorlds() {
    static std::vector<PhysicsWorld*> worlds;
    return worlds;
}

int LayerOf(const Object& object) {
    const int layer = object.Layer();
    if (LayerMatrix::IsValid(layer)) return layer;
    LogWarning("[Physics | Layer] '{}' has layer {} outside 0..{}; using layer 0", object.Name(), layer,
               LayerMatrix::kLayerCount - 1);
    return 0;
}

// World pose of a collider: its object's pose with the centre offset (scaled, rotated).
btTransform ColliderPose(const Transform& transform, Vec3 center) {
    const Quat rotation = transform.Rotation();
    const Vec3 offset = Rotate(rotation, Scale(center, transform.LossyScale()));
    return ToBt(transform.Position() + offset, rotation);
}

btVector3 FreezeFactor(std::uint32_t constraints, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return {(constraints & x) ? 0.0f : 1.0f, (constraints & y) ? 0.0f : 1.0f, (constraints & z) ? 0.0f : 1.0f};
}

// Bullet's compound inertia is that of its bounding box. Instead: the mass shared by the
// children's bounding-box volumes, each child's own inertia moved to the body's origin
// (parallel axes; products of inertia ignored).
btVector3 BodyInertia(const BodyState& state, float mass) {
    if (!(mass > 0) || state.members.empty()) return {mass, mass, mass};
    const int children = state.compound->getNumChildShapes();
    float totalVolume = 0;
    for (int i = 0; i < children; ++i) {
        btVector3 lo, hi;
        state.compound->getChildShape(i)->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 extent = hi - lo;
        totalVolume += extent.x() * extent.y() * extent.z();
    }
    btVector3 inertia(0, 0, 0);
    for (int i = 0; i < children; ++i) {
        btCollisionShape* child = state.compound->getChildShape(i);
        btVector3 lo, hi;
        child->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 extent = hi - lo;
        const float share = totalVolume > 0 ? mass * extent.x() * extent.y() * extent.z() / totalVolume
                                            : mass / static_cast<float>(children);
        btVector3 own(0, 0, 0);
        child->calculateLocalInertia(share, own);
        const btVector3 d = state.compound->getChildTransform(i).getOrigin();
        const float d2 = d.length2();
        inertia += own + share * btVector3(d2 - d.x() * d.x(), d2 - d.y() * d.y(), d2 - d.z() * d.z());
    }
    return inertia;
}

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(const LayerMatrix& layers) : filter(layers) {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        colliders.reserve(256);
        bodies.reserve(16);
    }

    // Declaration order matters: the dynamics world goes first on destruction.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    physics_detail::CollisionFilter filter;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    physics_detail::ContactTracker contacts;
    std::vector<Collider*> colliders;  // registration order, which fixes Bullet's order
    std::vector<Rigidbody*> bodies;
    std::uint32_t nextId = 1;
};

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(layers_)) {
    impl_->world.setGravity(ToBt(gravity_));
    engine_.SetFixedStepSystem(this);
    LiveWorlds().push_back(this);
}

PhysicsWorld::~PhysicsWorld() {
    // Components outlive the world: leave them inert, holding nothing of Bullet.
    for (Rigidbody* body : impl_->bodies) {
        TearDownBody(*body);
        body->state_.reset();
        body->world_ = nullptr;
    }
    for (Collider* collider : impl_->colliders) {
        if (collider->state_->object) impl_->world.removeCollisionObject(collider->state_->object.get());
        collider->state_.reset();
        collider->world_ = nullptr;
    }
    impl_->colliders.clear();
    impl_->bodies.clear();
    engine_.SetFixedStepSystem(nullptr);
    std::erase(LiveWorlds(), this);
}

PhysicsWorld* PhysicsWorld::Of(const Engine& engine) {
    for (PhysicsWorld* world : LiveWorlds())
        if (&world->engine_ == &engine) return world;
    return nullptr;
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    gravity_ = gravity;
    impl_->world.setGravity(ToBt(gravity));
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (!LayerMatrix::IsValid(layerA) || !LayerMatrix::IsValid(layerB)) {
        LogWarning("[Physics | SetLayerCollision] layers {} and {} must lie in 0..{}; ignored", layerA, layerB,
                   LayerMatrix::kLayerCount - 1);
        return;
    }
    if (layers_.Collide(layerA, layerB) == collide) return;
    layers_.Set(layerA, layerB, collide);
    // Re-adding every object makes the broadphase test its pairs again under the new matrix.
    for (Collider* collider : impl_->colliders)
        if (collider->state_->object) Readd(*collider->state_->object);
    for (Rigidbody* body : impl_->bodies)
        if (body->state_->body) Readd(*body->state_->body);
}

void PhysicsWorld::Readd(btCollisionObject& object) {
    if (auto* body = btRigidBody::upcast(&object)) {
        impl_->world.removeRigidBody(body);
        impl_->world.addRigidBody(body, kAllFilter, kAllFilter);
    } else {
        impl_->world.removeCollisionObject(&object);
        impl_->world.addCollisionObject(&object, kAllFilter, kAllFilter);
    }
}

// An object moved to another layer since the last step: its pairs are filtered anew.
void PhysicsWorld::SyncLayer(const Object& object, Proxy& proxy, btCollisionObject& bulletObject) {
    if (object.Layer() == proxy.sourceLayer) return;
    proxy.sourceLayer = object.Layer();
    proxy.layer = LayerOf(object);
    Readd(bulletObject);
}

// --- registration

void PhysicsWorld::AddCollider(Collider& collider) {
    collider.world_ = this;
    collider.state_ = std::make_unique<ColliderState>();
    collider.state_->id = impl_->nextId++;
    const Transform& transform = collider.GetTransform();
    collider.state_->shape = physics_detail::BuildShape(collider.Shape(), transform.LossyScale(), *collider.state_,
                                                        collider.GetObject().Name());
    impl_->colliders.push_back(&collider);
    Rehome(collider.GetObject());
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    Object& object = collider.GetObject();
    const bool wasMember = collider.state_->member != nullptr;
    DropCollider(collider);
    if (wasMember) Rehome(object);
}

void PhysicsWorld::DropCollider(Collider& collider) {
    impl_->contacts.Forget(collider);
    ColliderState& state = *collider.state_;
    // A compound must not point at a shape about to be freed.
    if (state.member && state.member->state_) TearDownBody(*state.member);
    if (state.object) impl_->world.removeCollisionObject(state.object.get());
    std::erase(impl_->colliders, &collider);
    collider.state_.reset();
    collider.world_ = nullptr;
}

void PhysicsWorld::RebuildCollider(Collider& collider) {
    RemoveCollider(collider);
    AddCollider(collider);
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    body.world_ = this;
    body.state_ = std::make_unique<BodyState>();
    body.state_->members.reserve(4);
    impl_->bodies.push_back(&body);
    Rehome(body.GetObject());
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    Object& object = body.GetObject();
    DropBody(body);
    Rehome(object);
}

void PhysicsWorld::DropBody(Rigidbody& body) {
    TearDownBody(body);
    std::erase(impl_->bodies, &body);
    body.state_.reset();
    body.world_ = nullptr;
    for (Collider* collider : impl_->colliders)
        if (collider->state_->member == &body) collider->state_->member = nullptr;
}

void PhysicsWorld::RebuildBody(Rigidbody& body) {
    TearDownBody(body);
    Rehome(body.GetObject());
}

Rigidbody* PhysicsWorld::OwnerBody(const Object& object) const {
    Rigidbody* body = object.GetComponent<Rigidbody>();
    return body && body->world_ == this && body->state_ ? body : nullptr;
}

// Puts every collider of the object where it belongs (in its body's compound, or standalone)
// and rebuilds the body.
void PhysicsWorld::Rehome(Object& object) {
    Rigidbody* owner = OwnerBody(object);
    if (owner) TearDownBody(*owner);
    for (Collider* collider : impl_->colliders) {
        if (&collider->GetObject() != &object) continue;
        ColliderState& state = *collider->state_;
        const bool mesh = collider->Shape().kind == ColliderShape::Kind::Mesh;
        if (mesh && owner && !owner->IsKinematic() && !collider->IsTrigger() && !state.object)
            LogWarning("[Physics | MeshCollider] '{}' has a Rigidbody; a mesh collider stays static", object.Name());
        const bool member = owner && !collider->IsTrigger() && !mesh && state.shape;
        if (member) {
            if (state.object) {
                impl_->world.removeCollisionObject(state.object.get());
                state.object.reset();
            }
            state.member = owner;
        } else {
            state.member = nullptr;
            const bool current = state.object && state.proxy.body == owner;
            if (!current) CreateStandalone(*collider, owner);
        }
    }
    if (owner) BuildBody(*owner);
}

void PhysicsWorld::CreateStandalone(Collider& collider, Rigidbody* owner) {
    ColliderState& state = *collider.state_;
    if (state.object) impl_->world.removeCollisionObject(state.object.get());
    state.object.reset();
    if (!state.shape) return;
    const Transform& transform = collider.GetTransform();
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(state.shape.get());
    object->setWorldTransform(ColliderPose(transform, collider.Center()));
    int flags = object->getCollisionFlags();
    // One that rides on a body moves, but only because the body does.
    flags |= owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (collider.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->setFriction(collider.Material().friction);
    object->setRestitution(collider.Material().bounciness);
    state.proxy = Proxy{&collider, owner, nullptr, {}, LayerOf(collider.GetObject()), collider.GetObject().Layer(),
                        collider.IsTrigger(), false};
    object->setUserPointer(&state.proxy);
    impl_->world.addCollisionObject(object.get(), kAllFilter, kAllFilter);
    state.object = std::move(object);
    state.lastPosition = transform.Position();
    state.lastRotation = transform.Rotation();
}

void PhysicsWorld::TearDownBody(Rigidbody& body) {
    BodyState& state = *body.state_;
    if (!state.body) return;
    body.velocity_ = FromBt(state.body->getLinearVelocity());
    body.angularVelocity_ = FromBt(state.body->getAngularVelocity());
    impl_->world.removeRigidBody(state.body.get());
    state.body.reset();
    state.compound.reset();
    state.members.clear();
}

void PhysicsWorld::BuildBody(Rigidbody& body) {
    BodyState& state = *body.state_;
    state.members.clear();
    for (Collider* collider : impl_->colliders)
        if (collider->state_->member == &body) state.members.push_back(collider);

    const Transform& transform = body.GetTransform();
    const Vec3 scale = transform.LossyScale();
    state.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(state.members.size()));
    for (Collider* collider : state.members) {
        const btTransform local(btQuaternion::getIdentity(), ToBt(Scale(collider->Center(), scale)));
        state.compound->addChildShape(local, collider->state_->shape.get());
    }
    const bool kinematic = body.IsKinematic();
    const float mass = kinematic ? 0.0f : body.Mass();
    const btVector3 inertia = BodyInertia(state, mass);

    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, state.compound.get(), inertia);
    info.m_startWorldTransform = ToBt(transform.Position(), transform.Rotation());
    const PhysicsMaterial material = state.members.empty() ? PhysicsMaterial{} : state.members.front()->Material();
    info.m_friction = material.friction;
    info.m_restitution = material.bounciness;
    info.m_linearDamping = 0;  // drag is ours, applied before each step
    info.m_angularDamping = 0;
    state.body = std::make_unique<btRigidBody>(info);
    btRigidBody& rb = *state.body;
    if (kinematic) rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setActivationState(DISABLE_DEACTIVATION);
    const std::uint32_t c = body.Constraints();
    rb.setLinearFactor(FreezeFactor(c, kFreezePositionX, kFreezePositionY, kFreezePositionZ));
    rb.setAngularFactor(FreezeFactor(c, kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ));
    // No gyroscopic term: a spinning body keeps its spin unless something acts on it.
    rb.setFlags(rb.getFlags() & ~(BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD |
                                  BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY));
    if (!body.UseGravity()) rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);

    state.proxy = Proxy{nullptr, &body, &state.members, {}, LayerOf(body.GetObject()), body.GetObject().Layer(), false,
                        !kinematic};
    rb.setUserPointer(&state.proxy);
    impl_->world.addRigidBody(&rb, kAllFilter, kAllFilter);
    if (!body.UseGravity()) rb.setGravity(btVector3(0, 0, 0));
    if (!kinematic) {
        rb.setLinearVelocity(ToBt(body.velocity_));
        rb.setAngularVelocity(ToBt(body.angularVelocity_));
    }
    state.lastPosition = transform.Position();
    state.lastRotation = transform.Rotation();
}

// --- stepping

void PhysicsWorld::Step(float fixedDeltaTime) {
    if (!(fixedDeltaTime > 0) || !std::isfinite(fixedDeltaTime)) {
        LogWarning("[Physics | Step] step of {} s ignored", fixedDeltaTime);
        return;
    }
    PushPoses(fixedDeltaTime);
    impl_->world.stepSimulation(fixedDeltaTime, 0);
    ++stepCount_;
    PullPoses();
    impl_->contacts.Collect(impl_->dispatcher);
    impl_->contacts.Deliver();
}

// Before the step: what code did to Transforms and bodies since the last one.
void PhysicsWorld::PushPoses(float dt) {
    for (Rigidbody* body : impl_->bodies) {
        BodyState& state = *body->state_;
        if (!state.body) continue;
        btRigidBody& rb = *state.body;
        SyncLayer(body->GetObject(), state.proxy, rb);
        const Transform& transform = body->GetTransform();
        const Vec3 position = transform.Position();
        const Quat rotation = transform.Rotation();
        if (!SamePose(position, rotation, state.lastPosition, state.lastRotation)) {
            // Kinematic: Bullet derives its velocity from the move. Dynamic: a teleport.
            if (body->IsKinematic())
                rb.setWorldTransform(ToBt(position, rotation));
            else
                rb.setCenterOfMassTransform(ToBt(position, rotation));
            impl_->world.updateSingleAabb(&rb);
            state.lastPosition = position;
            state.lastRotation = rotation;
        }
        if (!body->IsKinematic()) {
            const btScalar linearKeep = btScalar(1) / (btScalar(1) + body->Drag() * dt);
            const btScalar angularKeep = btScalar(1) / (btScalar(1) + body->AngularDrag() * dt);
            rb.setLinearVelocity(rb.getLinearVelocity() * linearKeep +
                                 ToBt(body->pendingVelocityChange_) * rb.getLinearFactor());
            rb.setAngularVelocity(rb.getAngularVelocity() * angularKeep +
                                  ToBt(body->pendingAngularVelocityChange_) * rb.getAngularFactor());
            rb.applyCentralImpulse(ToBt(body->pendingImpulse_));
            rb.applyTorqueImpulse(ToBt(body->pendingAngularImpulse_));
            rb.applyCentralForce(ToBt(body->pendingForce_));
            rb.applyTorque(ToBt(body->pendingTorque_));
        }
        state.proxy.preStepVelocity = FromBt(rb.getLinearVelocity());
        body->pendingVelocityChange_ = body->pendingAngularVelocityChange_ = {};
        body->pendingImpulse_ = body->pendingAngularImpulse_ = {};
        body->pendingForce_ = body->pendingTorque_ = {};
    }
    for (Collider* collider : impl_->colliders) {
        ColliderState& state = *collider->state_;
        if (!state.object) continue;
        SyncLayer(collider->GetObject(), state.proxy, *state.object);
        const Transform& transform = collider->GetTransform();
        const Vec3 position = transform.Position();
        const Quat rotation = transform.Rotation();
        if (SamePose(position, rotation, state.lastPosition, state.lastRotation)) continue;
        state.object->setWorldTransform(ColliderPose(transform, collider->Center()));
        impl_->world.updateSingleAabb(state.object.get());
        state.lastPosition = position;
        state.lastRotation = rotation;
    }
}

// After the step: simulated bodies move their Transforms.
void PhysicsWorld::PullPoses() {
    for (Rigidbody* body : impl_->bodies) {
        BodyState& state = *body->state_;
        if (!state.body || body->IsKinematic()) continue;
        const btTransform& pose = state.body->getWorldTransform();
        Transform& transform = body->GetTransform();
        transform.SetPosition(FromBt(pose.getOrigin()));
        transform.SetRotation(FromBt(pose.getRotation()));
        // Read back: under a parent the Transform may round what it was given.
        state.lastPosition = transform.Position();
        state.lastRotation = transform.Rotation();
    }
}

// --- queries

namespace {
struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* p = object ? static_cast<const Proxy*>(object->getUserPointer()) : nullptr;
        if (!p || (p->isTrigger && !hitTriggers)) return false;
        // The object's layer now, not as of the last step.
        const Object& owner = p->collider ? p->collider->GetObject() : p->body->GetObject();
        const int layer = owner.Layer();
        return LayerMatrix::IsValid(layer) && ((layerMask >> layer) & 1u);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const btScalar fraction = ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
        childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return fraction;
    }

    std::uint32_t layerMask;
    bool hitTriggers;
    int childIndex = -1;
};
}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                std::uint32_t layerMask, TriggerHits triggers) const {
    const float length = Length(direction);
    if (!std::isfinite(length) || length <= 0 || std::isnan(maxDistance) || maxDistance <= 0) {
        LogWarning("[Physics | Raycast] needs a non-zero direction and a positive distance; no hit");
        return std::nullopt;
    }
    const float distance = std::min(maxDistance, kUnboundedRay);
    const Vec3 unit = direction / length;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * distance);
    ClosestRay ray(from, to, layerMask, triggers == TriggerHits::Collide);
    impl_->world.rayTest(from, to, ray);
    if (!ray.hasHit() || !ray.m_collisionObject) return std::nullopt;
    const auto* proxy = static_cast<const Proxy*>(ray.m_collisionObject->getUserPointer());
    Collider* collider = proxy ? proxy->ColliderAt(ray.childIndex) : nullptr;
    if (!collider) return std::nullopt;
    return RaycastHit{collider, FromBt(ray.m_hitPointWorld), FromBt(ray.m_hitNormalWorld.normalized()),
                      ray.m_closestHitFraction * distance};
}

}  // namespace engine

/*
 * Mirrors engine components as Bullet objects and carries poses and contacts back. Adding,
 * removing or changing a component goes through Rehome, which sorts an object's colliders into
 * members of its body's compound and standalone objects. Step then works in a fixed order: a
 * pending restart, Transforms and queued forces pushed in, one Bullet step, poses pulled out,
 * contacts collected and delivered. Bullet keeps raw pointers to shapes, bodies and proxies, so an
 * object leaves the world before anything it points to is freed.
 */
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

// Upper limit for a ray's length: an infinite maxDistance is cut to this, which keeps the end
// point finite.
constexpr float kUnboundedRay = 1e6f;
// Objects are added with all group and mask bits set, which leaves the choice of pairs to the
// overlap callback set in Impl and the choice of ray targets to ClosestRay.
constexpr int kAllFilter = btBroadphaseProxy::AllFilter;

// The result is a valid row of the layer matrix whatever the object says: layer 40 is logged and
// becomes 0.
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
    // The centre is given in local axes, so it is scaled before it is rotated. Centre (1, 0, 0)
    // with scale (2, 1, 1) becomes (2, 0, 0), and a quarter turn about z then lays those two units
    // along the y axis.
    const Vec3 offset = Rotate(rotation, Scale(center, transform.LossyScale()));
    return ToBt(transform.Position() + offset, rotation);
}

// Bullet multiplies a body's response on each axis by these factors, so 0 freezes the axis and 1
// leaves it free.
btVector3 FreezeFactor(std::uint32_t constraints, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return {(constraints & x) ? 0.0f : 1.0f, (constraints & y) ? 0.0f : 1.0f, (constraints & z) ? 0.0f : 1.0f};
}

// Bullet's compound inertia is that of its bounding box. Instead: the mass shared by the
// children's bounding-box volumes, each child's own inertia moved to the body's origin
// (parallel axes; products of inertia ignored).
btVector3 BodyInertia(const BodyState& state, float mass) {
    // A kinematic body comes in with mass 0 and gets zero inertia. A body without members has no
    // shape to measure, so its mass stands in on each axis: 2 kg gives (2, 2, 2), and torque can
    // still turn it.
    if (!(mass > 0) || state.members.empty()) return {mass, mass, mass};
    const int children = state.compound->getNumChildShapes();
    float totalVolume = 0;
    for (int i = 0; i < children; ++i) {
        btVector3 lo, hi;
        // Measured in the child's own frame, as only the extents matter here; the child's offset
        // enters below through d.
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
        // With mass 12 and volumes 1 and 3 the children get 3 and 9. If all volumes are zero the
        // mass is split evenly, which avoids a division by zero.
        const float share = totalVolume > 0 ? mass * extent.x() * extent.y() * extent.z() / totalVolume
                                            : mass / static_cast<float>(children);
        btVector3 own(0, 0, 0);
        child->calculateLocalInertia(share, own);
        const btVector3 d = state.compound->getChildTransform(i).getOrigin();
        const float d2 = d.length2();
        // Adds share times the squared distance from each axis. A share of 3 at d = (0, 2, 0) has
        // d2 = 4 and adds (12, 0, 12): nothing about y, because the child sits on that axis.
        inertia += own + share * btVector3(d2 - d.x() * d.x(), d2 - d.y() * d.y(), d2 - d.z() * d.z());
    }
    return inertia;
}

}  // namespace

// Owns the Bullet world and the parts it works with. The component pointers are borrowed, while
// component states move between the spare pools and the components.
struct PhysicsWorld::Impl {
    explicit Impl(const LayerMatrix& layers) : filter(layers) {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        colliders.reserve(kColliderRoom);
        bodies.reserve(kBodyRoom);
        // Made with the world, not when a level first needs more of them than the last one had.
        spareColliders.reserve(kColliderRoom);
        spareBodies.reserve(kBodyRoom);
        for (std::size_t i = 0; i < kColliderRoom; ++i)
            spareColliders.push_back(std::make_unique<physics_detail::ColliderState>());
        for (std::size_t i = 0; i < kBodyRoom; ++i) spareBodies.push_back(std::make_unique<physics_detail::BodyState>());
    }

    // The longest levels hold about 170 colliders and one body.
    static constexpr std::size_t kColliderRoom = 256;
    // A starting stock, not a limit: once all 16 spares are in use, Take makes the next state on
    // the heap.
    static constexpr std::size_t kBodyRoom = 16;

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
    // States of removed components, emptied, for the next ones: a level built after the last
    // one went takes its colliders' and bodies' states from here rather than the heap.
    std::vector<std::unique_ptr<physics_detail::ColliderState>> spareColliders;
    std::vector<std::unique_ptr<physics_detail::BodyState>> spareBodies;

    // Hands out a spare as it is, without resetting it, so Keep has to leave states empty.
    template <class State>
    static std::unique_ptr<State> Take(std::vector<std::unique_ptr<State>>& spare) {
        if (spare.empty()) return std::make_unique<State>();
        std::unique_ptr<State> state = std::move(spare.back());
        spare.pop_back();
        return state;
    }
    // The caller must already have taken the Bullet object out of the world, since it is destroyed
    // here. The id stays as it was because AddCollider writes a new one.
    void Keep(std::unique_ptr<physics_detail::ColliderState> state) {
        // What a mesh shape points into goes after the shape; the arrays keep their capacity.
        state->object.reset();
        state->shape.reset();
        state->meshArray.reset();
        state->meshVertices.clear();
        state->meshIndices.clear();
        state->member = nullptr;
        state->proxy = {};
        state->lastPosition = {};
        state->lastRotation = {};
        state->lastVersion = 0;
        spareColliders.push_back(std::move(state));
    }
    void Keep(std::unique_ptr<physics_detail::BodyState> state) {
        // The body points at the compound, so it is destroyed first.
        state->body.reset();
        state->compound.reset();
        state->members.clear();
        state->proxy = {};
        state->lastPosition = {};
        state->lastRotation = {};
        state->lastVersion = 0;
        spareBodies.push_back(std::move(state));
    }
};

// The engine receives a pointer to this world in two roles, and the destructor withdraws it.
PhysicsWorld::PhysicsWorld(Engine& engine) : _engine(engine), _impl(std::make_unique<Impl>(_layers)) {
    _impl->world.setGravity(ToBt(_gravity));
    _engine.SetFixedStepSystem(this);
    _engine.SetPhysics(this);
}

PhysicsWorld::~PhysicsWorld() {
    // Components outlive the world: leave them inert, holding nothing of Bullet.
    for (Rigidbody* body : _impl->bodies) {
        // Bodies go before colliders: their compounds point at shapes that the collider states own
        // and that are freed in the next loop.
        TearDownBody(*body);
        body->_state.reset();
        body->_world = nullptr;
    }
    for (Collider* collider : _impl->colliders) {
        if (collider->_state->object) _impl->world.removeCollisionObject(collider->_state->object.get());
        collider->_state.reset();
        collider->_world = nullptr;
    }
    _impl->colliders.clear();
    _impl->bodies.clear();
    _engine.SetFixedStepSystem(nullptr);
    if (_engine.Physics() == this) _engine.SetPhysics(nullptr);
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    _gravity = gravity;
    // Bullet passes the new value to active bodies but skips those flagged
    // BT_DISABLE_WORLD_GRAVITY, so a body with UseGravity off keeps its zero gravity.
    _impl->world.setGravity(ToBt(gravity));
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (!LayerMatrix::IsValid(layerA) || !LayerMatrix::IsValid(layerB)) {
        LogWarning("[Physics | SetLayerCollision] layers {} and {} must lie in 0..{}; ignored", layerA, layerB,
                   LayerMatrix::kLayerCount - 1);
        return;
    }
    // Setting a pair to the value it already has returns here and spares re-adding every object,
    // which would also throw away Bullet's cached contacts.
    if (_layers.Collide(layerA, layerB) == collide) return;
    _layers.Set(layerA, layerB, collide);
    // Re-adding every object makes the broadphase test its pairs again under the new matrix.
    for (Collider* collider : _impl->colliders)
        if (collider->_state->object) Readd(*collider->_state->object);
    for (Rigidbody* body : _impl->bodies)
        if (body->_state->body) Readd(*body->_state->body);
}

// Rigid bodies need their own pair of calls: addRigidBody also enters them in the list of bodies
// that Bullet simulates, which addCollisionObject does not do.
void PhysicsWorld::Readd(btCollisionObject& object) {
    if (auto* body = btRigidBody::upcast(&object)) {
        _impl->world.removeRigidBody(body);
        _impl->world.addRigidBody(body, kAllFilter, kAllFilter);
    } else {
        _impl->world.removeCollisionObject(&object);
        _impl->world.addCollisionObject(&object, kAllFilter, kAllFilter);
    }
}

// An object moved to another layer since the last step: its pairs are filtered anew.
void PhysicsWorld::SyncLayer(const Object& object, Proxy& proxy, btCollisionObject& bulletObject) {
    // Compares the object's own layer number, not the one LayerOf returned. An object left on
    // invalid layer 40 is therefore logged once here and not again on each step.
    if (object.Layer() == proxy.sourceLayer) return;
    proxy.sourceLayer = object.Layer();
    proxy.layer = LayerOf(object);
    Readd(bulletObject);
}

// --- registration

void PhysicsWorld::AddCollider(Collider& collider) {
    collider._world = this;
    collider._state = Impl::Take(_impl->spareColliders);
    collider._state->id = _impl->nextId++;
    const Transform& transform = collider.GetTransform();
    // The shape may come back null. The collider then stays registered, but Rehome neither makes
    // it a member nor gives it an object.
    collider._state->shape = physics_detail::BuildShape(collider.Shape(), transform.LossyScale(), *collider._state,
                                                        collider.GetObject().Name());
    // Listed before Rehome, which finds an object's colliders by walking this list and reads the
    // shape built above.
    _impl->colliders.push_back(&collider);
    Rehome(collider.GetObject());
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    Object& object = collider.GetObject();
    // Read now because DropCollider gives the state away. Dropping a member tears its body down,
    // so Rehome must build it again from the colliders that remain; a standalone collider leaves
    // nothing to rebuild.
    const bool wasMember = collider._state->member != nullptr;
    DropCollider(collider);
    if (wasMember) Rehome(object);
}

void PhysicsWorld::DropCollider(Collider& collider) {
    _impl->contacts.Forget(collider);
    ColliderState& state = *collider._state;
    // A compound must not point at a shape about to be freed.
    if (state.member && state.member->_state) TearDownBody(*state.member);
    if (state.object) _impl->world.removeCollisionObject(state.object.get());
    std::erase(_impl->colliders, &collider);
    // Keep destroys the Bullet object and the shape, so both the world and the compound must have
    // let go of them by this point.
    _impl->Keep(std::move(collider._state));
    collider._world = nullptr;
}

// The collider moves to the end of the registration order and takes a new id. If it was a member,
// its body is built twice, once without it and once with it, and the velocity carries over both
// times.
void PhysicsWorld::RebuildCollider(Collider& collider) {
    RemoveCollider(collider);
    AddCollider(collider);
}

// Rehome also picks up colliders that were registered earlier, so a body and its colliders can be
// added in either order.
void PhysicsWorld::AddBody(Rigidbody& body) {
    body._world = this;
    body._state = Impl::Take(_impl->spareBodies);
    body._state->members.reserve(4);
    _impl->bodies.push_back(&body);
    Rehome(body.GetObject());
}

// DropBody has to run first: it clears the body's world pointer, so OwnerBody no longer finds it
// and Rehome turns the former members into static standalone objects.
void PhysicsWorld::RemoveBody(Rigidbody& body) {
    Object& object = body.GetObject();
    DropBody(body);
    Rehome(object);
}

void PhysicsWorld::DropBody(Rigidbody& body) {
    TearDownBody(body);
    std::erase(_impl->bodies, &body);
    _impl->Keep(std::move(body._state));
    body._world = nullptr;
    // Walks the world's whole list because the body's own member list has already been cleared.
    for (Collider* collider : _impl->colliders)
        if (collider->_state->member == &body) collider->_state->member = nullptr;
}

// The teardown saves the velocities that BuildBody gives to the new body. Rehome tears down again,
// but finds no body and changes nothing.
void PhysicsWorld::RebuildBody(Rigidbody& body) {
    TearDownBody(body);
    Rehome(body.GetObject());
}

// Returns null for a Rigidbody this world does not hold, such as one whose AddBody has not run
// yet; its object's colliders are then placed as if there were no body.
Rigidbody* PhysicsWorld::OwnerBody(const Object& object) const {
    Rigidbody* body = object.GetComponent<Rigidbody>();
    return body && body->_world == this && body->_state ? body : nullptr;
}

// Puts every collider of the object where it belongs (in its body's compound, or standalone)
// and rebuilds the body.
void PhysicsWorld::Rehome(Object& object) {
    Rigidbody* owner = OwnerBody(object);
    // The old compound goes before membership changes, and BuildBody makes a new one once all the
    // colliders are sorted.
    if (owner) TearDownBody(*owner);
    for (Collider* collider : _impl->colliders) {
        if (&collider->GetObject() != &object) continue;
        ColliderState& state = *collider->_state;
        const bool mesh = collider->Shape().kind == ColliderShape::Kind::Mesh;
        // The check on state.object limits the warning to a mesh that has no Bullet object yet, so
        // later passes over the same object stay quiet once it has one.
        if (mesh && owner && !owner->IsKinematic() && !collider->IsTrigger() && !state.object)
            LogWarning("[Physics | MeshCollider] '{}' has a Rigidbody; a mesh collider stays static", object.Name());
        // Triggers stay out of the compound because Bullet's no-response flag belongs to a whole
        // collision object, not to one child shape.
        const bool member = owner && !collider->IsTrigger() && !mesh && state.shape;
        if (member) {
            if (state.object) {
                _impl->world.removeCollisionObject(state.object.get());
                state.object.reset();
            }
            state.member = owner;
        } else {
            state.member = nullptr;
            // An object made for this same owner is kept. One made for a different owner, or for
            // none, may carry the wrong static or kinematic flag and is made anew.
            const bool current = state.object && state.proxy.body == owner;
            if (!current) CreateStandalone(*collider, owner);
        }
    }
    if (owner) BuildBody(*owner);
}

// Replaces any object the collider already has. Without a shape it ends with none, and PushPoses
// passes over it.
void PhysicsWorld::CreateStandalone(Collider& collider, Rigidbody* owner) {
    ColliderState& state = *collider._state;
    if (state.object) _impl->world.removeCollisionObject(state.object.get());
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
    // Bullet keeps this address. The proxy sits inside the state, which stays in place on the heap
    // even when its unique_ptr is moved.
    object->setUserPointer(&state.proxy);
    _impl->world.addCollisionObject(object.get(), kAllFilter, kAllFilter);
    state.object = std::move(object);
    // With the pose and version noted, the next PushPoses leaves the object alone until its
    // Transform changes.
    state.lastPosition = transform.Position();
    state.lastRotation = transform.Rotation();
    state.lastVersion = transform.Version();
}

// Does nothing when no body is built, so repeated calls are harmless. Otherwise it stores the
// velocities in the component, where BuildBody reads them, and frees from the outside in: out of
// the world, then the body, then the compound. The shapes stay with their colliders.
void PhysicsWorld::TearDownBody(Rigidbody& body) {
    BodyState& state = *body._state;
    if (!state.body) return;
    body._velocity = FromBt(state.body->getLinearVelocity());
    body._angularVelocity = FromBt(state.body->getAngularVelocity());
    _impl->world.removeRigidBody(state.body.get());
    state.body.reset();
    state.compound.reset();
    state.members.clear();
}

// Needs TearDownBody to have run first, because the assignments below would otherwise free a
// compound and a body that the world still uses.
void PhysicsWorld::BuildBody(Rigidbody& body) {
    BodyState& state = *body._state;
    state.members.clear();
    for (Collider* collider : _impl->colliders)
        if (collider->_state->member == &body) state.members.push_back(collider);

    const Transform& transform = body.GetTransform();
    const Vec3 scale = transform.LossyScale();
    state.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(state.members.size()));
    // Children are added in the order of members, so child i of the compound belongs to
    // members[i].
    for (Collider* collider : state.members) {
        const btTransform local(btQuaternion::getIdentity(), ToBt(Scale(collider->Center(), scale)));
        state.compound->addChildShape(local, collider->_state->shape.get());
    }
    const bool kinematic = body.IsKinematic();
    // Bullet takes mass 0 to mean that forces and contacts cannot move the body.
    const float mass = kinematic ? 0.0f : body.Mass();
    const btVector3 inertia = BodyInertia(state, mass);

    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, state.compound.get(), inertia);
    info.m_startWorldTransform = ToBt(transform.Position(), transform.Rotation());
    // A Bullet body has one friction and one restitution, so the member registered first decides
    // for the whole body. Without members the defaults of PhysicsMaterial apply.
    const PhysicsMaterial material = state.members.empty() ? PhysicsMaterial{} : state.members.front()->Material();
    info.m_friction = material.friction;
    info.m_restitution = material.bounciness;
    info.m_linearDamping = 0;  // drag is ours, applied before each step
    info.m_angularDamping = 0;
    state.body = std::make_unique<btRigidBody>(info);
    btRigidBody& rb = *state.body;
    if (kinematic) rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Bullet would otherwise put a slow body to sleep, and the impulses and forces applied in
    // PushPoses do not wake a sleeping one.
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
    _impl->world.addRigidBody(&rb, kAllFilter, kAllFilter);
    // Set after addRigidBody, the call in which Bullet hands out the world's gravity.
    if (!body.UseGravity()) rb.setGravity(btVector3(0, 0, 0));
    if (!kinematic) {
        rb.setLinearVelocity(ToBt(body._velocity));
        rb.setAngularVelocity(ToBt(body._angularVelocity));
    }
    state.lastPosition = transform.Position();
    state.lastRotation = transform.Rotation();
    state.lastVersion = transform.Version();
}

// --- stepping

void PhysicsWorld::Step(float fixedDeltaTime) {
    // Written as a negated comparison so that NaN is refused along with zero and negative steps;
    // the second test refuses infinity.
    if (!(fixedDeltaTime > 0) || !std::isfinite(fixedDeltaTime)) {
        LogWarning("[Physics | Step] step of {} s ignored", fixedDeltaTime);
        return;
    }
    if (_restartPending) Restart();
    PushPoses(fixedDeltaTime);
    // With 0 as the sub-step limit, Bullet advances once by exactly this time instead of saving up
    // time and cutting it into steps of its own.
    _impl->world.stepSimulation(fixedDeltaTime, 0);
    ++_stepCount;
    PullPoses();
    // Contacts are gathered in full before the first one is delivered, and delivery comes after
    // PullPoses, so receivers see Transforms that already hold the new poses.
    _impl->contacts.Collect(_impl->dispatcher);
    _impl->contacts.Deliver();
}

// Empties the world and fills it again with the same objects, so that Bullet's internal order and
// caches no longer depend on what was added and removed before.
void PhysicsWorld::Restart() {
    _restartPending = false;
    btCollisionObjectArray& objects = _impl->world.getCollisionObjectArray();
    while (objects.size() > 0) {
        btCollisionObject* object = objects[objects.size() - 1];
        if (auto* body = btRigidBody::upcast(object))
            _impl->world.removeRigidBody(body);
        else
            _impl->world.removeCollisionObject(object);
    }
    // Only an empty broadphase resets its tree, its stage counters and its proxy ids.
    _impl->broadphase.resetPool(&_impl->dispatcher);
    // Puts the solver's random seed back to its start, so the order in which it shuffles
    // constraints repeats.
    _impl->solver.reset();
    // Standalone objects go in first and bodies second, both in registration order, so the
    // refilled world depends on these two lists alone.
    for (Collider* collider : _impl->colliders)
        if (collider->_state->object) _impl->world.addCollisionObject(collider->_state->object.get(), kAllFilter, kAllFilter);
    for (Rigidbody* body : _impl->bodies) {
        btRigidBody* rb = body->_state->body.get();
        if (!rb) continue;
        _impl->world.addRigidBody(rb, kAllFilter, kAllFilter);
        if (!body->UseGravity()) rb->setGravity(btVector3(0, 0, 0));
    }
}

// Before the step: what code did to Transforms and bodies since the last one.
void PhysicsWorld::PushPoses(float dt) {
    for (Rigidbody* body : _impl->bodies) {
        BodyState& state = *body->_state;
        if (!state.body) continue;
        btRigidBody& rb = *state.body;
        SyncLayer(body->GetObject(), state.proxy, rb);
        const Transform& transform = body->GetTransform();
        // An unchanged version is an unchanged pose: nothing to compare or push.
        if (transform.Version() != state.lastVersion) {
            const Vec3 position = transform.Position();
            const Quat rotation = transform.Rotation();
            state.lastVersion = transform.Version();
            // A new version may still hold the same pose, and then nothing is pushed. For a real
            // move, a dynamic body's interpolation pose is moved as well, so the jump adds no
            // velocity; a kinematic body keeps the old one, which Bullet needs to measure the
            // move.
            if (!SamePose(position, rotation, state.lastPosition, state.lastRotation)) {
                // Kinematic: Bullet derives its velocity from the move. Dynamic: a teleport.
                if (body->IsKinematic())
                    rb.setWorldTransform(ToBt(position, rotation));
                else
                    rb.setCenterOfMassTransform(ToBt(position, rotation));
                _impl->world.updateSingleAabb(&rb);
                state.lastPosition = position;
                state.lastRotation = rotation;
            }
        }
        if (!body->IsKinematic()) {
            // Dividing keeps the factor between 0 and 1 for any drag that is not negative. With dt
            // 0.02, drag 1 keeps about 98% of the velocity and drag 100 keeps a third, where 1 -
            // drag * dt would give -1 and reverse the motion.
            const btScalar linearKeep = btScalar(1) / (btScalar(1) + body->Drag() * dt);
            const btScalar angularKeep = btScalar(1) / (btScalar(1) + body->AngularDrag() * dt);
            // Drag acts on the velocity carried over, not on the change queued since. The change
            // is multiplied by the linear factor here because setLinearVelocity ignores frozen
            // axes, while the apply calls below respect them.
            rb.setLinearVelocity(rb.getLinearVelocity() * linearKeep +
                                 ToBt(body->_pendingVelocityChange) * rb.getLinearFactor());
            rb.setAngularVelocity(rb.getAngularVelocity() * angularKeep +
                                  ToBt(body->_pendingAngularVelocityChange) * rb.getAngularFactor());
            // Impulses change the velocity at once, and forces act over the step. On a 2 kg body
            // an impulse of 10 adds 5 m/s, while a force of 10 over 0.02 s adds 0.1 m/s.
            rb.applyCentralImpulse(ToBt(body->_pendingImpulse));
            rb.applyTorqueImpulse(ToBt(body->_pendingAngularImpulse));
            rb.applyCentralForce(ToBt(body->_pendingForce));
            rb.applyTorque(ToBt(body->_pendingTorque));
        }
        // Read after drag and impulses but before forces, gravity and contacts have acted, since
        // the step overwrites the velocity.
        state.proxy.preStepVelocity = FromBt(rb.getLinearVelocity());
        // Cleared for kinematic bodies too, so that nothing queued in the meantime acts when such
        // a body becomes dynamic.
        body->_pendingVelocityChange = body->_pendingAngularVelocityChange = {};
        body->_pendingImpulse = body->_pendingAngularImpulse = {};
        body->_pendingForce = body->_pendingTorque = {};
    }
    for (Collider* collider : _impl->colliders) {
        ColliderState& state = *collider->_state;
        // Members of a compound have no object of their own and move with their body.
        if (!state.object) continue;
        SyncLayer(collider->GetObject(), state.proxy, *state.object);
        const Transform& transform = collider->GetTransform();
        if (transform.Version() == state.lastVersion) continue;  // static pieces and still triggers
        const Vec3 position = transform.Position();
        const Quat rotation = transform.Rotation();
        // Stored even if the pose proves equal, so the next step can stop at the version check.
        state.lastVersion = transform.Version();
        if (SamePose(position, rotation, state.lastPosition, state.lastRotation)) continue;
        state.object->setWorldTransform(ColliderPose(transform, collider->Center()));
        _impl->world.updateSingleAabb(state.object.get());
        state.lastPosition = position;
        state.lastRotation = rotation;
    }
}

// After the step: simulated bodies move their Transforms.
void PhysicsWorld::PullPoses() {
    for (Rigidbody* body : _impl->bodies) {
        BodyState& state = *body->_state;
        // A kinematic body is driven by its Transform, so its pose flows only the other way, in
        // PushPoses.
        if (!state.body || body->IsKinematic()) continue;
        const btTransform& pose = state.body->getWorldTransform();
        Transform& transform = body->GetTransform();
        transform.SetPosition(FromBt(pose.getOrigin()));
        transform.SetRotation(FromBt(pose.getRotation()));
        // Read back: under a parent the Transform may round what it was given.
        state.lastPosition = transform.Position();
        state.lastRotation = transform.Rotation();
        // Without this, the next PushPoses would see the writes above as a change made by code and
        // compare the poses again.
        state.lastVersion = transform.Version();
    }
}

// --- queries

namespace {
// Decides which objects a ray may hit and remembers which part of the nearest one it struck.
struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {}

    // Replaces Bullet's test of group and mask bits, which would let everything through. An object
    // without a proxy cannot be traced back to a component and is skipped.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* p = object ? static_cast<const Proxy*>(object->getUserPointer()) : nullptr;
        if (!p || (p->isTrigger && !hitTriggers)) return false;
        // The object's layer now, not as of the last step.
        const Object& owner = p->collider ? p->collider->GetObject() : p->body->GetObject();
        const int layer = owner.Layer();
        // The range check also protects the shift, which is undefined for a 32-bit value at 32 or
        // more.
        return LayerMatrix::IsValid(layer) && ((layerMask >> layer) & 1u);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const btScalar fraction = ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
        // For a compound Bullet puts the child's index into m_triangleIndex, and for a mesh the
        // triangle's number; a simple shape has no such info and gives -1. Results come in only
        // when they are nearer than the last, so the value kept belongs to the nearest hit.
        childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return fraction;
    }

    std::uint32_t layerMask;
    bool hitTriggers;
    int childIndex = -1;
};
}  // namespace

// Tests against the poses Bullet holds now, so a Transform moved since the last step is still hit
// at its old place.
std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                std::uint32_t layerMask, TriggerHits triggers) const {
    const float length = Length(direction);
    if (!std::isfinite(length) || length <= 0 || std::isnan(maxDistance) || maxDistance <= 0) {
        LogWarning("[Physics | Raycast] needs a non-zero direction and a positive distance; no hit");
        return std::nullopt;
    }
    const float distance = std::min(maxDistance, kUnboundedRay);
    // The direction's length has no effect on the reach: (0, 0, 5) with maxDistance 10 gives a ray
    // 10 units long.
    const Vec3 unit = direction / length;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * distance);
    ClosestRay ray(from, to, layerMask, triggers == TriggerHits::Collide);
    _impl->world.rayTest(from, to, ray);
    if (!ray.hasHit() || !ray.m_collisionObject) return std::nullopt;
    const auto* proxy = static_cast<const Proxy*>(ray.m_collisionObject->getUserPointer());
    // The stored index lets the proxy name the collider that was struck, not just the body it
    // belongs to.
    Collider* collider = proxy ? proxy->ColliderAt(ray.childIndex) : nullptr;
    if (!collider) return std::nullopt;
    // The fraction runs from 0 at the origin to 1 at the end of the shortened ray, so 0.25 of a 40
    // unit ray is a distance of 10.
    return RaycastHit{collider, FromBt(ray.m_hitPointWorld), FromBt(ray.m_hitNormalWorld.normalized()),
                      ray.m_closestHitFraction * distance};
}

}  // namespace engine

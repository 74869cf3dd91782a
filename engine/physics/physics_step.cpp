// The physics world's step: shapes follow their objects, Bullet steps, bodies
// lead theirs, and the contacts that began and ended are told to the
// components of both objects. Which pairs get contacts at all is decided here
// too.

#include "engine/physics/physics_local.h"

#include <algorithm>

namespace engine {

namespace {

constexpr float kTouching = 0.03f;  // contact points this close count as touching

// Layers that do not collide never pair up, and neither do two things that never move.
struct PairFilter : btOverlapFilterCallback {
    static bool Fixed(const btBroadphaseProxy* p) {
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        return o->isStaticObject() && !o->isKinematicObject();
    }
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        return !(Fixed(a) && Fixed(b));
    }
};

PairFilter gPairFilter;

using Entry = PhysicsWorld::Impl::Entry;

// A pair whose contacts matter: a body that physics moves needs them to move,
// triggers tell their listeners, and the rest only if a component on either
// object reads collisions with the other's tag.
bool ContactsWanted(const Entry& a, const Entry& b) {
    using Kind = PhysicsWorld::Impl::Kind;
    if (a.kind == Kind::Dynamic || b.kind == Kind::Dynamic) return true;
    if (a.collider->IsTrigger() || b.collider->IsTrigger()) return true;
    return (a.reads & b.tagBit) || (b.reads & a.tagBit);
}

// Bullet works out the contacts of a pair here, every step: skipped for pairs
// that nothing reads (a character's capsule along the walls it passes).
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* a = static_cast<const Entry*>(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject)->getUserPointer());
    const auto* b = static_cast<const Entry*>(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject)->getUserPointer());
    if (a && b && !ContactsWanted(*a, *b)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

uint32_t TagBit(const ProjectSettings& settings, const std::string& tag) {
    // Tags past the 31st share the last bit: more contacts, never fewer.
    for (size_t i = 0; i < settings.tags.size() && i < 31; ++i)
        if (settings.tags[i] == tag) return 1u << i;
    return 1u << 31;
}

// Whose collisions the components of an entry's object read, worked out again
// when its components, their reading or its tag changed.
void RefreshReaders(Entry& entry, const ProjectSettings& settings) {
    const SceneObject& object = entry.collider->Object();
    const auto& components = object.Components();
    uint32_t readers = 0;
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i]->ReadsCollisions()) readers |= 1u << std::min<size_t>(i, 31);
    if (components.size() == entry.componentsSeen && readers == entry.readersSeen && object.Tag() == entry.tagSeen) return;
    entry.componentsSeen = components.size();
    entry.readersSeen = readers;
    entry.tagSeen = object.Tag();
    entry.tagBit = TagBit(settings, object.Tag());
    entry.reads = 0;
    for (const auto& c : components) {
        if (!c->ReadsCollisions()) continue;
        const std::vector<std::string> tags = c->CollisionTagsRead();
        if (tags.empty()) entry.reads = ~0u;
        for (const std::string& t : tags) entry.reads |= TagBit(settings, t);
    }
}

}  // namespace

void InstallPairFilters(btDiscreteDynamicsWorld& dynamics, btCollisionDispatcher& dispatcher) {
    dynamics.getPairCache()->setOverlapFilterCallback(&gPairFilter);
    dispatcher.setNearCallback(NearCallback);
}

void PhysicsWorld::OnPhysicsStep(float step) {
    Impl& im = *impl_;
    // Static and kinematic shapes follow their objects; dynamic ones lead them.
    // In registration order, so that runs do not depend on where things sit in memory.
    for (auto& [id, entry] : im.byId) {
        if (entry->kind != Impl::Kind::Dynamic && entry->version != entry->collider->GetTransform().Version())
            im.Sync(*entry);
        RefreshReaders(*entry, settings_);
    }

    im.dynamics.stepSimulation(step, 0);

    for (auto& [id, entry] : im.byId) {
        if (entry->kind != Impl::Kind::Dynamic || !entry->rigid->isActive()) continue;
        const btTransform& bt = entry->rigid->getWorldTransform();
        const Quat rotation = FromBt(bt.getRotation());
        Transform& t = entry->collider->GetTransform();
        t.SetPositionAndRotation(FromBt(bt.getOrigin()) - rotation * entry->scaledCenter, rotation);
        entry->version = t.Version();
    }

    // Contacts of this step against the last one.
    std::vector<Impl::Contact> now;
    for (int i = 0; i < im.dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = im.dispatcher.getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > kTouching) continue;
            Impl::Entry* a = im.EntryOf(m->getBody0());
            Impl::Entry* b = im.EntryOf(m->getBody1());
            if (!a || !b || !ContactsWanted(*a, *b)) break;  // left over from when it was read
            Vec3 normal = FromBt(p.m_normalWorldOnB);
            if (a->id > b->id) {
                std::swap(a, b);
                normal = -normal;
            }
            now.push_back({a->id, b->id, FromBt(p.getPositionWorldOnB()), normal});
            break;
        }
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end(), [](const auto& x, const auto& y) { return !(x < y) && !(y < x); }),
              now.end());

    struct Event {
        Ref<Collider> a, b;
        Vec3 point, normalOnB;
        bool begin;
    };
    std::vector<Event> events;
    auto collect = [&](const Impl::Contact& c, bool begin) {
        auto ia = im.byId.find(c.a), ib = im.byId.find(c.b);
        if (ia == im.byId.end() || ib == im.byId.end()) return;
        if (!ContactsWanted(*ia->second, *ib->second)) return;  // no one reads it any longer
        events.push_back({Ref<Collider>(ia->second->collider), Ref<Collider>(ib->second->collider), c.point, c.normalOnB, begin});
    };
    std::vector<Impl::Contact> ended, begun;
    std::set_difference(im.contacts.begin(), im.contacts.end(), now.begin(), now.end(), std::back_inserter(ended));
    std::set_difference(now.begin(), now.end(), im.contacts.begin(), im.contacts.end(), std::back_inserter(begun));
    for (const auto& c : ended) collect(c, false);
    for (const auto& c : begun) collect(c, true);
    im.contacts = std::move(now);

    // Callbacks last: they may move, hide or destroy anything.
    for (const Event& ev : events) {
        Collider* a = ev.a.Get();
        Collider* b = ev.b.Get();
        if (!a || !b) continue;
        const bool trigger = a->IsTrigger() || b->IsTrigger();
        auto tell = [&](Collider& self, Collider& other, Vec3 normal) {
            SceneObject& object = self.Object();
            const Collision collision{Ref<Collider>(&other), Ref<SceneObject>(&other.Object()), ev.point, normal};
            for (size_t i = 0; i < object.Components().size(); ++i) {
                Component& c = *object.Components()[i];
                if (!c.IsShown()) continue;
                if (trigger)
                    world_.SafeCall(c, ev.begin ? "trigger enter" : "trigger exit",
                                    [&] { ev.begin ? c.OnTriggerEnter(other) : c.OnTriggerExit(other); });
                else
                    world_.SafeCall(c, ev.begin ? "collision begin" : "collision end",
                                    [&] { ev.begin ? c.OnCollisionBegin(collision) : c.OnCollisionEnd(collision); });
            }
        };
        tell(*a, *b, ev.normalOnB);
        if (ev.b.Get() && ev.a.Get()) tell(*b, *a, -ev.normalOnB);
    }
}

}  // namespace engine

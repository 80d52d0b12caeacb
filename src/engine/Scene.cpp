#include "engine/Scene.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Task.h"

namespace eng {

Engine& Component::GetEngine() const { return _owner->GetEngine(); }

TaskRef Component::StartTask(Task task) { return _owner->GetEngine().Tasks().Start(_owner, std::move(task)); }

ObjRef GameObject::Ref() const { return _store->RefOf(this); }

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (!o->_active) return false;
    return _alive;
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
    if (parent == _parent || parent == this) return;
    if (parent && parent->IsDescendantOf(this)) return;  // would make a cycle
    Vec3 worldPos = Position();
    float worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    _parent = parent;
    ++tHierarchyChanges;
    if (_parent) _parent->_children.push_back(this);
    if (keepWorld) {
        if (_parent) {
            LocalPosition = _parent->InverseTransformPoint(worldPos);
            LocalRotation = worldRot - _parent->Rotation();
            Vec3 ps = _parent->LossyScale();
            LocalScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                          ps.z != 0 ? worldScale.z / ps.z : 0};
        } else {
            LocalPosition = worldPos;
            LocalRotation = worldRot;
            LocalScale = worldScale;
        }
    }
}

int GameObject::SiblingIndex() const {
    if (!_parent) return 0;
    auto& s = _parent->_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void GameObject::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& s = _parent->_children;
    s.erase(std::find(s.begin(), s.end(), this));
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void GameObject::SetAsLastSibling() { if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size())); }
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

bool GameObject::IsDescendantOf(const GameObject* ancestor) const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (o == ancestor) return true;
    return false;
}

namespace {

// Neither turned nor scaled: between its space and its parent's the object only moves a point by
// its place, as no turn and a scale of 1 give back the point itself, bit for bit.
bool OnlyPlaced(const GameObject& o) {
    return o.LocalRotation == 0 && o.LocalScale.x == 1 && o.LocalScale.y == 1 && o.LocalScale.z == 1;
}

// A point of an object's space in its parent's.
Vec3 LocalToParent(const GameObject& o, Vec3 local) {
    if (OnlyPlaced(o)) return o.LocalPosition + local;
    return o.LocalPosition + RotateZ(Mul(o.LocalScale, local), o.LocalRotation);
}

}  // namespace

// Up the chain of parents in a loop, each step the object's own.
Vec3 GameObject::TransformPoint(Vec3 local) const {
    Vec3 p = local;
    for (const GameObject* o = this; o; o = o->_parent) p = LocalToParent(*o, p);
    return p;
}

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
    return ParentToLocal(_parent ? _parent->InverseTransformPoint(world) : world);
}

Vec3 GameObject::ParentToLocal(Vec3 inParent) const {
    // Most objects are neither turned nor scaled.
    if (OnlyPlaced(*this)) return inParent - LocalPosition;
    Vec3 r = RotateZ(inParent - LocalPosition, -LocalRotation);
    return {LocalScale.x != 0 ? r.x / LocalScale.x : 0, LocalScale.y != 0 ? r.y / LocalScale.y : 0,
            LocalScale.z != 0 ? r.z / LocalScale.z : 0};
}

Vec3 GameObject::Position() const { return _parent ? _parent->TransformPoint(LocalPosition) : LocalPosition; }

void GameObject::SetPosition(Vec3 world) { LocalPosition = _parent ? _parent->InverseTransformPoint(world) : world; }

float GameObject::Rotation() const { return _parent ? _parent->Rotation() + LocalRotation : LocalRotation; }

void GameObject::SetRotation(float worldDegrees) { LocalRotation = _parent ? worldDegrees - _parent->Rotation() : worldDegrees; }

Vec3 GameObject::LossyScale() const { return _parent ? Mul(_parent->LossyScale(), LocalScale) : LocalScale; }

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (auto* c : cur->_children)
            if (c->Name == part) { next = c; break; }
        cur = next;
    }
    return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

GameObject* GameObject::FindDeep(std::string_view name) const {
    for (auto* c : _children)
        if (c->Name == name) return c;
    for (auto* c : _children)
        if (auto* f = c->FindDeep(name)) return f;
    return nullptr;
}

std::string GameObject::Path() const {
    std::string p = Name;
    for (const GameObject* o = _parent; o && o->_parent; o = o->_parent) p = o->Name + "/" + p;
    return p;
}

void GameObject::Destroy() {
    if (_alive) _store->Destroy(this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->_owner = this;
    _components.push_back(std::move(c));
    _components.back()->OnAttach();
}

ObjectStore::ObjectStore(Engine& engine) : _engine(engine) {}

ObjectStore::~ObjectStore() {
    // Destroy the roots; each destroys its subtree.
    for (auto& o : _owned)
        if (o && o->_alive && !o->_parent) DestroyRecursive(o.get());
    _graveyard.clear();
}

uint32_t ObjectStore::TakeIndex() {
    if (!_free.empty()) {
        const uint32_t index = _free.back();
        _free.pop_back();
        return index;
    }
    _slots.push_back({});
    _owned.emplace_back();
    return static_cast<uint32_t>(_slots.size() - 1);
}

GameObject* ObjectStore::Place(std::unique_ptr<GameObject> obj, GameObject* parent) {
    const uint32_t index = TakeIndex();
    obj->_engine = &_engine;
    obj->_store = this;
    obj->_index = index;
    obj->_gen = _slots[index].gen;
    _slots[index].obj = obj.get();
    GameObject* raw = obj.get();
    _owned[index] = std::move(obj);
    ++_live;
    if (parent) {
        raw->_parent = parent;
        parent->_children.push_back(raw);
    }
    return raw;
}

GameObject* ObjectStore::Create(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> obj;
    if (!_spare.empty()) {
        obj = std::move(_spare.back());
        _spare.pop_back();
    } else {
        obj = std::unique_ptr<GameObject>(new GameObject());
    }
    obj->Name = std::move(name);
    return Place(std::move(obj), parent);
}

GameObject* ObjectStore::Revive(std::unique_ptr<GameObject> obj, GameObject* parent) { return Place(std::move(obj), parent); }

void ObjectStore::Destroy(GameObject* obj) {
    if (!obj || !obj->_alive) return;
    if (obj->_parent) {
        auto& s = obj->_parent->_children;
        s.erase(std::find(s.begin(), s.end(), obj));
        obj->_parent = nullptr;
    }
    DestroyRecursive(obj);
}

void ObjectStore::DestroyRecursive(GameObject* obj) {
    // Children first, last child first, so the object is still whole while its children go.
    while (!obj->_children.empty()) {
        GameObject* child = obj->_children.back();
        obj->_children.pop_back();
        child->_parent = nullptr;
        DestroyRecursive(child);
    }
    obj->_alive = false;
    Slot& slot = _slots[obj->_index];
    ++slot.gen;
    slot.obj = nullptr;
    if (obj->TaskCount > 0) _engine.Tasks().StopOwnedBy(obj);
    for (auto& c : obj->_components) c->OnDestroy();
    _graveyard.push_back(std::move(_owned[obj->_index]));
    _free.push_back(obj->_index);
    --_live;
}

void ObjectStore::Purge() {
    // Destructors of components may destroy further objects; keep going until settled.
    // The two lists trade places, so neither goes back to the heap between frames.
    std::vector<std::unique_ptr<GameObject>> batch;
    batch.swap(_purging);
    while (!_graveyard.empty()) {
        batch.swap(_graveyard);
        for (auto& obj : batch) Recycle(std::move(obj));
        batch.clear();
    }
    _purging.swap(batch);
}

void GameObject::ResetForReuse() {
    LocalPosition = {};
    LocalRotation = 0;
    LocalScale = Vec3::One();
    TaskCount = 0;
    _alive = true;
    _active = true;
    _parent = nullptr;
    _children.clear();
}

void ObjectStore::Recycle(std::unique_ptr<GameObject> obj) {
    if (ViewPool* pool = obj->_pool) {
        pool->Keep(std::move(obj));
        return;
    }
#if defined(__SANITIZE_ADDRESS__)
    // Freed for real, so that a use after the end of the frame is caught.
    obj.reset();
#else
    // Turns make and destroy thousands of objects (pieces, effects, their parts): their memory and
    // the room of their lists are used again instead of going back to the heap.
    obj->_components.clear();
    if (_spare.size() >= kMaxSpare) return;
    obj->ResetForReuse();
    _spare.push_back(std::move(obj));
#endif
}

void ViewPool::Adopt(GameObject* fresh) {
    const auto& cs = fresh->_components;
    if (!fresh->_children.empty() || cs.size() != _resets.size()) return;
    if (_types.empty()) {
        for (const auto& c : cs) {
            const Component& comp = *c;
            _types.push_back(&typeid(comp));
        }
        _name = fresh->Name;
    }
    for (size_t i = 0; i < cs.size(); ++i) {
        const Component& comp = *cs[i];
        if (*_types[i] != typeid(comp)) return;
    }
    if (fresh->Name != _name) return;
    fresh->_pool = this;
}

GameObject* ViewPool::Take(ObjectStore& store, GameObject* parent) {
    if (_kept.empty()) return nullptr;
    std::unique_ptr<GameObject> obj = std::move(_kept.back());
    _kept.pop_back();
    return store.Revive(std::move(obj), parent);
}

void ViewPool::Keep(std::unique_ptr<GameObject> obj) {
    // In the order the object store destroys them, so what their destructors set off comes in
    // the same order: the template's own made anew, the ones added since gone.
    auto& cs = obj->_components;
    for (size_t i = 0; i < cs.size(); ++i) {
        if (i < _resets.size()) {
            _resets[i](*cs[i]);
            cs[i]->_ticking = cs[i]->_listed = false;  // the engine's list forgot it with its object
        } else {
            cs[i].reset();
        }
    }
    if (_kept.size() >= kMaxKept) return;
    cs.resize(_resets.size());
    obj->Name = _name;
    obj->ResetForReuse();
    _kept.push_back(std::move(obj));
}

}  // namespace eng

#pragma once
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Math.h"
#include "engine/SmallBlocks.h"

namespace eng {

class Engine;
class GameObject;
class ObjectStore;
class Task;
class TaskRef;
class ViewPool;

// A generational reference to a scene object: Get() is null once the object was destroyed,
// even when its slot has been reused since.
class ObjRef {
public:
    ObjRef() = default;
    GameObject* Get() const;
    bool Alive() const { return Get() != nullptr; }
    explicit operator bool() const { return Alive(); }
    bool operator==(const ObjRef&) const = default;

private:
    friend class ObjectStore;
    ObjRef(const ObjectStore* store, uint32_t index, uint32_t gen) : _store(store), _index(index), _gen(gen) {}
    const ObjectStore* _store = nullptr;
    uint32_t _index = 0, _gen = 0;
};

// A component of a scene object. Components live and die with their object.
class Component {
public:
    virtual ~Component() = default;

    // A turn makes and destroys components by the thousand (piece views, effects): their memory
    // is kept for reuse.
    static void* operator new(std::size_t size) { return SmallBlocks::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { SmallBlocks::Free(block, size); }
    GameObject* Owner() const { return _owner; }
    Engine& GetEngine() const;

    // Starts a frame task owned by this component's object.
    TaskRef StartTask(Task task);

    // Called once the component belongs to its object (Owner() and GetEngine() work), before
    // AddComponent returns; the caller has not set any field yet.
    virtual void OnAttach() {}
    // Called when the owner is destroyed, before any memory is released.
    virtual void OnDestroy() {}
    // Per-frame advance in the tween phase, for components registered with Engine::AddTicker.
    virtual void Tick(float /*dt*/, float /*unscaledDt*/) {}
    // For skipping frames in a world nobody sees: how many of the next ticks (at most `limit`)
    // would only advance this component's clock, changing nothing anyone else can see; 0 (the
    // default) when the next tick may do more, or the component cannot tell.
    virtual int QuietTicks(float /*dt*/, int /*limit*/) const { return 0; }
    // Advances the clock by `n` such ticks, exactly as n calls of Tick would.
    virtual void SkipTicks(int /*n*/, float /*dt*/) {}

    // Puts a component of a pooled view back to the state it was made in: destroyed and made
    // anew in its own memory, still attached to its object.
    template <class T>
    static void Renew(Component& c) {
        GameObject* owner = c._owner;
        T& t = static_cast<T&>(c);
        t.~T();
        ::new (static_cast<void*>(&t)) T();
        t._owner = owner;
    }

private:
    friend class GameObject;
    friend class Engine;
    friend class ViewPool;
    GameObject* _owner = nullptr;
    bool _ticking = false;  // wants Tick
    bool _listed = false;   // has an entry in the engine's ticker list
    bool _dozing = false;   // its entry there may be dozing (Engine::DozeTicker)
};

// Refers to a component through its object's generation.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* component);  // NOLINT: implicit from a live component
    T* Get() const { return _obj.Alive() ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    ObjRef _obj;
    T* _ptr = nullptr;
};

// A named scene object with a transform (position, z rotation in degrees, scale), children
// and components. Created and destroyed through the engine's object store.
class GameObject {
    static inline thread_local uint64_t tHierarchyChanges = 0;

public:
    std::string Name;
    Vec3 LocalPosition;
    float LocalRotation = 0;  // degrees about z, counter-clockwise
    Vec3 LocalScale = Vec3::One();

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& GetEngine() const { return *_engine; }
    ObjRef Ref() const;
    bool Alive() const { return _alive; }

    bool ActiveSelf() const { return _active; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active) {
        if (_active == active) return;
        _active = active;
        ++tHierarchyChanges;
    }
    // Moves whenever an object of this thread is shown, hidden or re-parented: what follows
    // whether an object is shown needs to look again only when this has changed.
    static uint64_t HierarchyChanges() { return tHierarchyChanges; }

    GameObject* Parent() const { return _parent; }
    const std::vector<GameObject*>& Children() const { return _children; }
    // Re-parents; with keepWorld the world position, rotation and scale stay as they are.
    void SetParent(GameObject* parent, bool keepWorld = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsDescendantOf(const GameObject* ancestor) const;

    // World transform.
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    float Rotation() const;
    void SetRotation(float worldDegrees);
    Vec3 LossyScale() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    // One step of InverseTransformPoint: a point of the parent's space in this object's space.
    Vec3 ParentToLocal(Vec3 inParent) const;

    // A direct child by name, or a path of names separated by '/'. Null when missing.
    GameObject* Find(std::string_view path) const;
    // The first object of that name anywhere below (depth first).
    GameObject* FindDeep(std::string_view name) const;
    std::string Path() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : _children) {
            if (!includeInactive && !child->_active) continue;
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& c : _components)
            if (auto* t = As<T>(c.get())) out.push_back(t);
        for (auto* child : _children)
            if (includeInactive || child->_active) child->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Destroys this object and everything below it (children first): their tasks stop, their
    // handles go null at once; memory is released at the end of the frame, so code that is
    // still running on the object may finish its step.
    void Destroy();

    // Bookkeeping for the scheduler (skips the owner scan for objects that never had a task).
    int TaskCount = 0;

private:
    friend class ObjectStore;
    friend class ViewPool;
    GameObject() = default;
    // Back to a fresh object's place and state, alive, without parent or children, for reuse.
    void ResetForReuse();
    // A component as a T, or null: for a type nothing derives from, its type is compared instead of
    // searching its bases (the interface's hit test asks every object it passes for a few).
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_final_v<T>) return c && typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else return dynamic_cast<T*>(c);
    }
    void Attach(std::unique_ptr<Component> c);

    Engine* _engine = nullptr;
    ViewPool* _pool = nullptr;  // takes the object back once it is destroyed and purged
    ObjectStore* _store = nullptr;
    uint32_t _index = 0, _gen = 0;
    bool _alive = true;
    bool _active = true;
    GameObject* _parent = nullptr;
    std::vector<GameObject*> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

// Owns every scene object of one engine.
class ObjectStore {
public:
    explicit ObjectStore(Engine& engine);
    ~ObjectStore();

    GameObject* Create(std::string name, GameObject* parent);
    // An object a pool kept, back in the scene under `parent` with a new identity: refs and
    // handles to its last life stay dead.
    GameObject* Revive(std::unique_ptr<GameObject> obj, GameObject* parent);
    void Destroy(GameObject* obj);
    // Releases the memory of objects destroyed since the last call.
    void Purge();

    GameObject* Get(uint32_t index, uint32_t gen) const;
    ObjRef RefOf(const GameObject* obj) const { return ObjRef(this, obj->_index, obj->_gen); }
    size_t LiveCount() const { return _live; }

private:
    uint32_t TakeIndex();
    GameObject* Place(std::unique_ptr<GameObject> obj, GameObject* parent);
    void DestroyRecursive(GameObject* obj);
    void Recycle(std::unique_ptr<GameObject> obj);
    static constexpr size_t kMaxSpare = 4096;
    struct Slot {
        GameObject* obj = nullptr;
        uint32_t gen = 1;
    };
    Engine& _engine;
    std::vector<Slot> _slots;
    std::vector<uint32_t> _free;
    std::vector<std::unique_ptr<GameObject>> _owned;  // indexed like _slots
    std::vector<std::unique_ptr<GameObject>> _graveyard;
    std::vector<std::unique_ptr<GameObject>> _purging;  // keeps its room from one frame's purge to the next
    std::vector<std::unique_ptr<GameObject>> _spare;  // destroyed and purged, ready for Create
    size_t _live = 0;
};

// Inline: every handle, task owner and tween target is checked through here, many times a frame.
inline GameObject* ObjectStore::Get(uint32_t index, uint32_t gen) const {
    if (index >= _slots.size()) return nullptr;
    const Slot& s = _slots[index];
    return s.gen == gen ? s.obj : nullptr;
}

inline GameObject* ObjRef::Get() const { return _store ? _store->Get(_index, _gen) : nullptr; }

// The destroyed instances of one view template without children, kept with their components
// for the next instance. A kept object comes back with each component put back as the template
// made it (Renew, or the component's own reset); what was added to it since is destroyed. The
// pool must outlive every object it adopted.
class ViewPool {
public:
    using Reset = void (*)(Component&);
    // `resets`: one for each component the template adds, in their order.
    explicit ViewPool(std::vector<Reset> resets) : _resets(std::move(resets)) {}
    ViewPool(const ViewPool&) = delete;
    ViewPool& operator=(const ViewPool&) = delete;

    // Marks a fresh instance as the pool's; one that does not have the template's shape (it has
    // children, or another number of components) is left alone.
    void Adopt(GameObject* fresh);
    // A kept instance under `parent` with a new identity, or null when none is kept.
    GameObject* Take(ObjectStore& store, GameObject* parent);
    // Called by the object store when an adopted instance is purged.
    void Keep(std::unique_ptr<GameObject> obj);
    size_t Kept() const { return _kept.size(); }
    void Clear() { _kept.clear(); }

private:
    static constexpr size_t kMaxKept = 1024;
    std::vector<Reset> _resets;
    std::vector<const std::type_info*> _types;  // of the first adopted instance's components
    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _kept;
};

template <class T>
Handle<T>::Handle(T* component) : _obj(component ? component->Owner()->Ref() : ObjRef{}), _ptr(component) {}

}  // namespace eng

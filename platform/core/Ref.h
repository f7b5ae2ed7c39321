#pragma once

#include <memory>
#include <type_traits>

namespace carlot {

// Base of everything a weak handle can point at: scene objects and their components. Once destroyed, an object
// reads as gone through every handle, even while the runtime still holds its memory.
class LiveObject {
public:
    bool Alive() const { return !m_destroyed; }

protected:
    LiveObject() = default;
    LiveObject(const LiveObject&) {}
    LiveObject& operator=(const LiveObject&) { return *this; }
    void MarkDestroyed() { m_destroyed = true; }

private:
    friend class Scene;
    bool m_destroyed = false;
};

// A weak handle to a scene object or a component. Reads as empty once its target is destroyed: keep these, never
// raw pointers, across frames.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& target) : m_target(target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : m_target(other.Weak()) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const std::shared_ptr<U>& target) : m_target(target) {}

    T* Get() const {
        auto p = m_target.lock();
        if (!p || !static_cast<const LiveObject*>(p.get())->Alive()) return nullptr;
        return p.get();
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Empty() const { return Get() == nullptr; }
    void Reset() { m_target.reset(); }

    // Same target (both empty counts as the same).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Get() == other.Get();
    }
    bool operator==(std::nullptr_t) const { return Empty(); }
    // Whether both were made to point at the same object (both empty counts as the same), without locking either:
    // for checks made often, where a destroyed target reads no differently.
    template <class U>
    bool SameTargetAs(const Ref<U>& other) const {
        return !m_target.owner_before(other.Weak()) && !other.Weak().owner_before(m_target);
    }
    bool operator==(const T* other) const { return Get() == other; }

    const std::weak_ptr<T>& Weak() const { return m_target; }

    template <class U>
    Ref<U> As() const {
        auto p = m_target.lock();
        return Ref<U>(std::dynamic_pointer_cast<U>(p));
    }

private:
    std::weak_ptr<T> m_target;
};

}  // namespace carlot

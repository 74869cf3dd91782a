#pragma once
// Ref<T>: the non-owning reference to a scene object, its transform or one of its
// components. The scene owns every object; a Ref only watches. Once the object
// is destroyed (at the end of the frame that asked for it) every Ref to it reads
// as empty: this is the engine's null test.

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/type_name.h"

namespace engine {

// Shared by an object and every Ref to it. Main thread only.
struct LifeState {
    bool alive = true;
};
using LifeHandle = std::shared_ptr<LifeState>;

// Thrown when code goes through an empty Ref. The frame loop catches it at the
// boundary of the callback, logs which component failed, and carries on.
class EmptyReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// `destroyed`: the Ref had a target, destroyed since (the life watch hears of it).
[[noreturn]] void ThrowEmptyReference(const std::string& typeName, bool destroyed = false);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), life_(target ? target->Life() : nullptr) {}
    Ref(T& target) : Ref(&target) {}

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.Get()), life_(ptr_ ? other.LifeOf() : nullptr) {}

    // The target, or nullptr once it is destroyed.
    T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsEmpty() const { return Get() == nullptr; }

    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    // Another view of the same object, when its dynamic type allows.
    template <class U>
    Ref<U> As() const {
        if constexpr (std::is_convertible_v<T*, U*>) {
            return Ref<U>(static_cast<U*>(Get()));
        } else {
            return Ref<U>(dynamic_cast<U*>(Get()));
        }
    }

    const LifeHandle& LifeOf() const { return life_; }

    template <class U>
    bool operator==(const Ref<U>& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T& Checked() const {
        T* p = Get();
        if (!p) ThrowEmptyReference(TypeNameOf<T>(), life_ != nullptr);
        return *p;
    }

    T* ptr_ = nullptr;
    LifeHandle life_;
};

}  // namespace engine

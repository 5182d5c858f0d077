/*
 * Hides a callable's type behind a buffer and a table of functions. The converting constructor
 * stores the callable, or a pointer to a heap copy, in buffer_ and points ops_ at the table for
 * its type; copying, moving, calling and destroying then go through that table. A null ops_ means
 * the action is empty and the buffer holds nothing to destroy.
 */
#pragma once
// A completion action: any copyable callable taking no arguments. Callables of up to
// kInlineSize bytes (a lambda capturing up to four pointers, or a Ref and two) live inside
// the action, so giving a tween one allocates nothing; larger ones go to the heap.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

class TweenAction {
public:
    static constexpr size_t kInlineSize = 32;

    // An empty action leaves its buffer untouched.
    TweenAction() noexcept {}
    TweenAction(std::nullptr_t) noexcept {}

    // Excluding TweenAction itself keeps a copy from a non-const action on the copy constructor;
    // this template would otherwise match better and wrap the action in another.
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, TweenAction> && std::is_invocable_v<std::decay_t<F>&> &&
                 std::is_copy_constructible_v<std::decay_t<F>>)
    TweenAction(F&& f) {
        using Fn = std::decay_t<F>;
        if constexpr (fitsInline<Fn>()) {
            ::new (static_cast<void*>(buffer_)) Fn(std::forward<F>(f));
            ops_ = &kInlineOps<Fn>;
        } else {
            *reinterpret_cast<Fn**>(buffer_) = new Fn(std::forward<F>(f));
            ops_ = &kHeapOps<Fn>;
        }
    }

    TweenAction(const TweenAction& o) : ops_(o.ops_) {
        if (ops_) ops_->copy(buffer_, o.buffer_);
    }
    TweenAction(TweenAction&& o) noexcept : ops_(o.ops_) {
        if (ops_) {
            ops_->move(buffer_, o.buffer_);
            // The move already destroyed the source's callable, so its destructor must find it
            // empty.
            o.ops_ = nullptr;
        }
    }
    TweenAction& operator=(const TweenAction& o) {
        if (this != &o) {
            // Copies before touching this action: if the callable's copy throws, the old one is
            // still in place.
            TweenAction copy(o);
            *this = std::move(copy);
        }
        return *this;
    }
    TweenAction& operator=(TweenAction&& o) noexcept {
        if (this != &o) {
            // The old callable must be destroyed before the move builds a new one over its bytes.
            reset();
            if (o.ops_) {
                o.ops_->move(buffer_, o.buffer_);
                ops_ = o.ops_;
                o.ops_ = nullptr;
            }
        }
        return *this;
    }
    ~TweenAction() { reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    // Calling an empty action would go through a null ops_, so test it with operator bool first.
    void operator()() { ops_->invoke(buffer_); }
    void reset() {
        if (ops_) {
            ops_->destroy(buffer_);
            ops_ = nullptr;
        }
    }

private:
    struct Ops {
        void (*invoke)(void*);
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from);  // leaves FROM destroyed
        void (*destroy)(void*);
    };

    template <class Fn>
    static constexpr bool fitsInline() {
        // Moving an action is noexcept, so a callable whose move may throw goes to the heap, where
        // only its pointer moves. With 8-byte pointers, a lambda capturing five is 40 bytes and
        // goes there too.
        return sizeof(Fn) <= kInlineSize && alignof(Fn) <= alignof(void*) &&
               std::is_nothrow_move_constructible_v<Fn>;
    }

    template <class Fn>
    static constexpr Ops kInlineOps = {
        [](void* p) { (*static_cast<Fn*>(p))(); },
        [](void* to, const void* from) { ::new (to) Fn(*static_cast<const Fn*>(from)); },
        [](void* to, void* from) {
            ::new (to) Fn(std::move(*static_cast<Fn*>(from)));
            static_cast<Fn*>(from)->~Fn();
        },
        [](void* p) { static_cast<Fn*>(p)->~Fn(); },
    };

    // Here the buffer holds an owning Fn*. A move hands that pointer over without touching the
    // callable, while a copy allocates a second callable.
    template <class Fn>
    static constexpr Ops kHeapOps = {
        [](void* p) { (**static_cast<Fn**>(p))(); },
        [](void* to, const void* from) { *static_cast<Fn**>(to) = new Fn(**static_cast<Fn* const*>(from)); },
        [](void* to, void* from) { *static_cast<Fn**>(to) = *static_cast<Fn**>(from); },
        [](void* p) { delete *static_cast<Fn**>(p); },
    };

    alignas(void*) unsigned char buffer_[kInlineSize];
    const Ops* ops_ = nullptr;
};

}  // namespace engine

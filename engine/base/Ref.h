#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

// Intrusive reference count shared by every engine object that is owned through pointers
// (nodes, actions, textures). A new object starts with a count of one held by its creator;
// `autorelease` hands that reference to the frame's release pool, which drops it after the
// frame, so `create()`-style factories can return a raw pointer that survives the current
// call and dies at the end of the frame unless someone retained it.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain();
    // Drops one reference; the object is deleted when the count reaches zero.
    void release();
    // Defers one release to the end of the current frame (see ReleasePool).
    Ref* autorelease();
    int getReferenceCount() const { return m_referenceCount; }

protected:
    Ref() = default;

private:
    int m_referenceCount = 1;
};

// Owning smart pointer over a Ref: retains on copy/assign, releases on destruction.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : m_ptr(p) { // NOLINT(google-explicit-constructor): used like a raw pointer
        if (m_ptr) {
            m_ptr->retain();
        }
    }
    RefPtr(const RefPtr& o) : RefPtr(o.m_ptr) {}
    RefPtr(RefPtr&& o) noexcept : m_ptr(std::exchange(o.m_ptr, nullptr)) {}
    ~RefPtr() { reset(); }
    RefPtr& operator=(const RefPtr& o) {
        if (this != &o) {
            RefPtr(o).swap(*this);
        }
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        RefPtr(std::move(o)).swap(*this);
        return *this;
    }
    void reset(T* p = nullptr) {
        if (p) {
            p->retain();
        }
        if (m_ptr) {
            m_ptr->release();
        }
        m_ptr = p;
    }
    void swap(RefPtr& o) noexcept { std::swap(m_ptr, o.m_ptr); }
    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    bool operator==(const RefPtr& o) const { return m_ptr == o.m_ptr; }
    bool operator==(const T* p) const { return m_ptr == p; }

private:
    T* m_ptr = nullptr;
};

// Adopts a reference that the caller already owns (no extra retain), e.g. `new T` with count 1.
template <class T> RefPtr<T> adoptRef(T* p) {
    RefPtr<T> r(p);
    if (p) {
        p->release();
    }
    return r;
}

// The end-of-frame release pool. Director drains it after every frame; tests that step the
// engine by hand call `drain()` where a frame would end.
//
// Each engine context has one (a part like the Director, see engine::Engine); getInstance()
// hands out the current context's, and the process's own, never destroyed, while no context
// lives. autorelease() goes to the pool current at the call; a Director drains the pool that was
// current when it was made. Dropping a context drains its pool empty before it goes.
class ReleasePool {
public:
    static ReleasePool& getInstance();
    ReleasePool(const ReleasePool&) = delete;
    ReleasePool& operator=(const ReleasePool&) = delete;
    // Releases what is still in it.
    ~ReleasePool();

    void add(Ref* object);
    // Releases every object added so far (objects added while draining wait for the next drain).
    void drain();
    // Drains until the pool stays empty (a release may autorelease more), at most a few rounds.
    void drainAll();
    std::size_t size() const;

private:
    ReleasePool();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine

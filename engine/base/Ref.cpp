#include "engine/base/Ref.h"

#include "engine/base/ContextSlot.h"

#include <vector>

namespace engine {

void Ref::retain() {
    ++m_referenceCount;
}

void Ref::release() {
    if (--m_referenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    ReleasePool::getInstance().add(this);
    return this;
}

struct ReleasePool::Impl {
    std::vector<Ref*> objects;
};

ReleasePool::ReleasePool() : m_impl(std::make_unique<Impl>()) {}

ReleasePool::~ReleasePool() {
    drain();
}

ReleasePool& ReleasePool::getInstance() {
    std::unique_ptr<ReleasePool>& pool = ContextSlot<std::unique_ptr<ReleasePool>>::holder("release pool");
    if (!pool) {
        pool.reset(new ReleasePool());
    }
    return *pool;
}

void ReleasePool::add(Ref* object) {
    m_impl->objects.push_back(object);
}

void ReleasePool::drain() {
    // A destructor may autorelease more objects; they wait for the next drain.
    std::vector<Ref*> batch;
    batch.swap(m_impl->objects);
    for (Ref* object : batch) {
        object->release();
    }
}

void ReleasePool::drainAll() {
    // Destruction may autorelease more objects (a widget's last owner); a few rounds empty it.
    for (int round = 0; round < 16 && !m_impl->objects.empty(); ++round) {
        drain();
    }
}

std::size_t ReleasePool::size() const {
    return m_impl->objects.size();
}

} // namespace engine

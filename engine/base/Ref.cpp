#include "engine/base/Ref.h"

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

ReleasePool& ReleasePool::getInstance() {
    // Never destroyed: objects may still be autoreleased while statics are torn down.
    static ReleasePool* pool = [] {
        auto* p = new ReleasePool();
        p->m_impl = new Impl();
        return p;
    }();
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

std::size_t ReleasePool::size() const {
    return m_impl->objects.size();
}

} // namespace engine

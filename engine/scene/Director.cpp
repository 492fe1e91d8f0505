/*
 * Steps engine time and owns the scene state that each frame draws. A scene change asked for while
 * a scene is running is recorded in next or fade, and applySceneSwitch commits it after drawing,
 * so update callbacks can ask for one without their scene being swapped out beneath them. Other
 * threads hand work over through a function queue that shares one mutex with the wake-up handler.
 * Coordinate conversions are derived on each call from the frame size and the design size, so they
 * follow a resized view.
 */
#include "engine/scene/Director.h"

#include "engine/base/ContextSlot.h"

#include "engine/render/Renderer.h"
#include "engine/render/View.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/DirectorLink.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/TransitionFade.h"

#include <limits>
#include <mutex>
#include <vector>

namespace engine {

struct Director::Impl {
    Size designSize{750.f, 1334.f}; // as requested; FIXED_HEIGHT widens it to the frame's aspect
    ResolutionPolicy policy = ResolutionPolicy::EXACT_FIT;
    RefPtr<Scene> running;
    // next and fade are not pending together: replaceScene clears fade, and replaceSceneWithFade
    // clears next.
    RefPtr<Scene> next; // a plain replaceScene, applied at the end of the frame
    std::unique_ptr<TransitionFade> fade;
    std::mutex queueMutex; // performFunctionInMainThread is called from other threads
    std::vector<std::function<void()>> queue;
    std::function<void()> wakeUp;
};

Director* Director::getInstance() {
    std::unique_ptr<Director>& director = ContextSlot<std::unique_ptr<Director>>::holder("Director");
    if (!director) {
        director.reset(new Director());
    }
    return director.get();
}

Director* Director::peekInstance() {
    auto* director = ContextSlot<std::unique_ptr<Director>>::installed();
    return director != nullptr ? director->get() : nullptr;
}

void Director::destroyInstance() {
    auto* installed = ContextSlot<std::unique_ptr<Director>>::installed();
    if (installed == nullptr || !*installed) {
        return;
    }
    std::unique_ptr<Director>& director = *installed;
    director->tearDown();
    director->m_pool.drainAll();
    // The holder is empty before the Director goes, so what its destruction frees sees none.
    director.reset();
}

// The link is given raw pointers to the scheduler and action manager, so the header must keep
// m_link declared after both: members are initialised in declaration order.
Director::Director()
    : m_impl(std::make_unique<Impl>()), m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()),
      m_link(adoptRef(new DirectorLink(this, m_scheduler.get(), m_actionManager.get()))),
      m_pool(ReleasePool::getInstance()) {}

// Members are destroyed after this body, in reverse order, so m_impl and its scenes go last, when
// the scheduler and action manager are already gone.
Director::~Director() {
    // Nodes still held elsewhere (and those freed below with the scene) find no scheduler now.
    m_link->clear();
}

void Director::tearDown() {
    if (Scene* scene = m_impl->running.get()) {
        scene->onExit();
        scene->cleanup();
        // The extra reference keeps the scene alive while running is cleared; autorelease then
        // gives it back to the pool, which destroyInstance drains next.
        scene->retain();
        m_impl->running.reset();
        scene->autorelease();
    }
    m_impl->next.reset();
    m_impl->fade.reset();
    {
        const std::lock_guard<std::mutex> lock(m_impl->queueMutex);
        m_impl->queue.clear();
    }
    // Comes after onExit and cleanup, so whatever those callbacks started or scheduled is dropped
    // too.
    m_actionManager->removeAllActions();
    m_scheduler->unscheduleAll();
}

void Director::setOpenGLView(View* view) {
    m_view = view;
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Written as a negated test so that NaN is refused as well; the earlier size and policy then
    // stay.
    if (!(width > 0.f && height > 0.f)) {
        return;
    }
    m_impl->designSize = {width, height};
    m_impl->policy = policy;
}

Size Director::getFrameSize() const {
    const Size frame = m_view ? m_view->getFrameSize() : m_impl->designSize;
    // Falling back to the design size for an empty frame keeps both dimensions above zero, which
    // the divisions in getDesignResolutionSize and getFrameScale rely on.
    return (frame.width > 0.f && frame.height > 0.f) ? frame : m_impl->designSize;
}

Size Director::getDesignResolutionSize() const {
    const Size design = m_impl->designSize;
    if (m_impl->policy == ResolutionPolicy::FIXED_HEIGHT && m_view) {
        const Size frame = getFrameSize();
        // A 1000 × 2000 frame with a 750 × 1334 design gives 1000 * 1334 / 2000 = 667, so the
        // design is 667 × 1334 and both axes scale by about 1.5.
        return {frame.width * design.height / frame.height, design.height};
    }
    return design;
}

ResolutionPolicy Director::getResolutionPolicy() const {
    return m_impl->policy;
}

Size Director::getVisibleSize() const {
    return getDesignResolutionSize();
}

Vec2 Director::getVisibleOrigin() const {
    return Vec2::ZERO;
}

Size Director::getWinSize() const {
    return getDesignResolutionSize();
}

Vec2 Director::getFrameScale() const {
    const Size frame = getFrameSize();
    const Size design = getDesignResolutionSize();
    return {frame.width / design.width, frame.height / design.height};
}

Vec2 Director::convertToDesign(const Vec2& framePixel) const {
    const Vec2 scale = getFrameScale();
    const float frameHeight = getFrameSize().height;
    // The y axis is flipped before scaling: with a 1500 × 2668 frame and a 750 × 1334 design the
    // scale is 2, and pixel (300, 668) becomes (150, (2668 - 668) / 2) = (150, 1000).
    return Vec2(framePixel.x / scale.x, (frameHeight - framePixel.y) / scale.y) + getVisibleOrigin();
}

Vec2 Director::convertToFrame(const Vec2& designPoint) const {
    const Vec2 scale = getFrameScale();
    const float frameHeight = getFrameSize().height;
    const Vec2 p = designPoint - getVisibleOrigin();
    return {p.x * scale.x, frameHeight - p.y * scale.y};
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0.0) {
        m_animationInterval = seconds;
    }
}

void Director::stopAnimation() {
    m_animating = false;
}
void Director::startAnimation() {
    m_animating = true;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        return;
    }
    if (m_impl->running) {
        replaceScene(scene);
        return;
    }
    // The first scene enters at once instead of at the end of a frame, and is already the running
    // scene when its callbacks ask for it.
    m_impl->running.reset(scene);
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        return;
    }
    m_impl->fade.reset();
    // A second call before the frame ends overwrites the first, so the last scene asked for wins.
    m_impl->next.reset(scene);
}

void Director::replaceSceneWithFade(Scene* scene, float duration) {
    if (!scene) {
        return;
    }
    // With nothing to fade from, or a duration that is zero, negative or NaN, this becomes a plain
    // run or replace.
    if (!m_impl->running || !(duration > 0.f)) {
        runWithScene(scene);
        return;
    }
    m_impl->next.reset();
    // Before its midpoint the current fade just gets a new incoming scene, and the duration passed
    // here is not used. After the midpoint a new fade starts from the scene now running.
    if (m_impl->fade && !m_impl->fade->hasSwitched()) {
        m_impl->fade->setIncoming(scene);
        return;
    }
    m_impl->fade = std::make_unique<TransitionFade>(scene, duration);
}

Scene* Director::getRunningScene() const {
    return m_impl->running.get();
}

bool Director::isInTransition() const {
    return m_impl->fade != nullptr;
}

void Director::end() {
    m_ended = true;
}

void Director::performFunctionInMainThread(std::function<void()> fn) {
    if (!fn) {
        return;
    }
    std::function<void()> wakeUp;
    {
        const std::lock_guard<std::mutex> lock(m_impl->queueMutex);
        m_impl->queue.push_back(std::move(fn));
        // Copied under the lock but called outside it, so a handler that queues a function or sets
        // another handler does not deadlock on the mutex.
        wakeUp = m_impl->wakeUp;
    }
    if (wakeUp) {
        wakeUp();
    }
}

void Director::setWakeUpHandler(std::function<void()> wakeUp) {
    const std::lock_guard<std::mutex> lock(m_impl->queueMutex);
    m_impl->wakeUp = std::move(wakeUp);
}

double Director::getTimeUntilBusy() const {
    if (!m_animating) {
        // mainLoop and idle do nothing while stopped, so even a queued function does not count as
        // work.
        return std::numeric_limits<double>::infinity();
    }
    {
        const std::lock_guard<std::mutex> lock(m_impl->queueMutex);
        if (!m_impl->queue.empty()) {
            return 0.0;
        }
    }
    if (m_impl->fade || m_impl->next || m_actionManager->getNumberOfRunningActions() > 0) {
        return 0.0;
    }
    return m_scheduler->getTimeToNextCall();
}

void Director::idle(double seconds) {
    if (!m_animating || !(seconds > 0.0)) {
        return;
    }
    // Actions, queued functions and scene switches are not advanced here, so the caller should
    // idle no longer than getTimeUntilBusy reports.
    m_scheduler->update(seconds);
    m_totalTime += seconds;
    m_pool.drain();
}

void Director::runQueuedFunctions() {
    std::vector<std::function<void()>> batch;
    {
        const std::lock_guard<std::mutex> lock(m_impl->queueMutex);
        // Taking the whole queue in one swap lets the functions run unlocked, so they may queue
        // more themselves.
        batch.swap(m_impl->queue);
    }
    // Functions queued by these run next frame.
    for (auto& fn : batch) {
        fn();
    }
}

void Director::mainLoop(double dt, Renderer* renderer) {
    if (!m_animating) {
        return;
    }
    runQueuedFunctions();
    m_scheduler->update(dt);
    m_actionManager->update(dt);
    // Tested after the updates, so a fade they start is already stepped by this dt and one they
    // cancel is not.
    if (m_impl->fade) {
        m_impl->fade->step(dt);
    }
    if (renderer) {
        drawScene(*renderer);
    }
    // Runs after drawing, so a scene switched in here is first drawn in the next frame.
    applySceneSwitch();
    m_totalTime += dt;
    ++m_totalFrames;
    m_pool.drain();
}

void Director::drawScene(Renderer& renderer) {
    // Two points are enough to give the renderer the affine map of the design resolution.
    renderer.setDesignMapping(convertToFrame(Vec2(0.f, 0.f)), convertToFrame(Vec2(1.f, 1.f)));
    renderer.beginFrame(Color3B::BLACK);
    if (Scene* scene = m_impl->running.get()) {
        scene->visit(renderer, DrawState{});
    }
    if (m_impl->fade) {
        m_impl->fade->drawCover(renderer, Rect(getVisibleOrigin(), getVisibleSize()));
    }
    renderer.endFrame();
}

void Director::applySceneSwitch() {
    Impl& impl = *m_impl;
    if (impl.next) {
        // The local reference keeps the scene alive through its callbacks and leaves next free for
        // a replaceScene made from them.
        const RefPtr<Scene> next = std::move(impl.next);
        switchTo(next.get());
        next->onEnterTransitionDidFinish();
    } else if (impl.fade && impl.fade->isSwitchDue()) {
        // Marked before the switch, so that a replaceSceneWithFade call from the new scene's
        // onEnter starts a fresh fade instead of changing this one's incoming scene.
        impl.fade->markSwitched();
        switchTo(impl.fade->getIncoming());
    }
    // Looks at fade afresh because onEnter may have cleared or replaced it. Being a separate test,
    // it also lets a fade switch and finish in the same frame after a long dt.
    if (impl.fade && impl.fade->hasSwitched() && impl.fade->isFinished()) {
        // Cleared before the callback, so isInTransition is already false there and the scene may
        // start another fade.
        impl.fade.reset();
        if (impl.running) {
            impl.running->onEnterTransitionDidFinish();
        }
    }
}

void Director::switchTo(Scene* scene) {
    Scene* old = m_impl->running.get();
    // Switching to the scene already running is a no-op: it neither exits nor enters again.
    if (!scene || scene == old) {
        return;
    }
    if (old) {
        old->onExit();
        old->cleanup();
        // Freed when the frame's pool drains, not inside this call.
        old->retain();
    }
    // Set between the old scene's exit and the new one's entry, so getRunningScene returns the old
    // scene during onExit and the new one during onEnter.
    m_impl->running.reset(scene);
    if (old) {
        old->autorelease();
    }
    scene->onEnter();
}

} // namespace engine

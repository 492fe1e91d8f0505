#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <functional>
#include <memory>

namespace engine {

class ActionManager;
class DirectorLink;
class Renderer;
class Scene;
class Scheduler;
class View;

enum class ResolutionPolicy {
    // The design rectangle is stretched over the whole frame; aspect not kept.
    EXACT_FIT,
    // The design height fills the frame; the visible width follows the frame's aspect.
    FIXED_HEIGHT,
};

// Owns the running scene, the scheduler and the action manager, and
// turns one frame into: main-thread queue → scheduler (updates) → actions → draw → pending
// scene switch → release pool. Time enters only as the dt handed to mainLoop().
// Nodes made while it is current keep a link to it (DirectorLink), emptied when it goes.
class Director {
public:
    // The current engine context's Director, made on first use.
    static Director* getInstance();
    // The current context's Director if it has one, without making one (for destructors that
    // run at teardown).
    static Director* peekInstance();
    ~Director();

    // The view (window or offscreen frame). Not owned: the platform owns it.
    View* getOpenGLView() const { return m_view; }
    void setOpenGLView(View* view);

    // Design resolution; the visible size and origin follow from the view's frame size.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const;
    ResolutionPolicy getResolutionPolicy() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const;
    // Frame pixels per design unit along each axis.
    Vec2 getFrameScale() const;
    // Frame pixel (origin top-left, y down) <-> design point (origin bottom-left, y up).
    Vec2 convertToDesign(const Vec2& framePixel) const;
    Vec2 convertToFrame(const Vec2& designPoint) const;

    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }
    void setDisplayStats(bool show) { m_displayStats = show; }
    bool isDisplayStats() const { return m_displayStats; }
    // Stops / restarts the frame loop: while stopped mainLoop() does nothing.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return m_animating; }

    void runWithScene(Scene* scene);
    // Switches at the end of the current frame.
    void replaceScene(Scene* scene);
    // 0.5 s cross-fade to `scene` (through black).
    void replaceSceneWithFade(Scene* scene, float duration = 0.5f);
    Scene* getRunningScene() const;
    // True while a cross-fade runs (from replaceSceneWithFade until the new scene is fully shown).
    bool isInTransition() const;
    // Ends the engine: the platform loop stops after this frame.
    void end();
    bool isEnded() const { return m_ended; }

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    // This Director's link (see DirectorLink): what a node made under it keeps.
    DirectorLink* getLink() const { return m_link.get(); }

    // Runs fn on the main thread at the start of the next frame; callable from any thread.
    void performFunctionInMainThread(std::function<void()> fn);
    // Called, on the queueing thread, whenever a function is queued: a loop that sleeps while
    // nothing happens wakes up for it.
    void setWakeUpHandler(std::function<void()> wakeUp);

    // Seconds the Director can go without a frame: 0 while anything moves or is owed a frame
    // (actions, per-frame updates, a transition, a queued function or scene switch), else the
    // time to the next timed callback (infinity when there is none).
    double getTimeUntilBusy() const;
    // `seconds` pass without a frame (see getTimeUntilBusy): engine time and timed callbacks go
    // on, nothing is drawn.
    void idle(double seconds);

    // One frame of dt seconds. Draws only when a renderer is given.
    void mainLoop(double dt, Renderer* renderer);
    // Draws the running scene (and a transition, if one runs) without advancing time.
    void drawScene(Renderer& renderer);
    // Seconds of engine time stepped so far; frames stepped so far.
    double getTotalTime() const { return m_totalTime; }
    unsigned long long getTotalFrames() const { return m_totalFrames; }

private:
    // Only the engine context ends its Director (when it is dropped): the running scene leaves,
    // every action and schedule goes, the release pool is drained, and then the Director.
    friend class Engine;
    static void destroyInstance();
    Director();
    // The view's frame size, or the design size when there is no view.
    Size getFrameSize() const;
    void runQueuedFunctions();
    // Applies a queued replaceScene or the midpoint/end of a cross-fade (end of frame).
    void applySceneSwitch();
    void switchTo(Scene* scene);
    // Leaves the running scene and drops every action and schedule (destroyInstance).
    void tearDown();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    RefPtr<DirectorLink> m_link; // emptied first when the Director goes
    // The release pool of the context it was made in (it outlives the Director), drained after
    // each frame even while another context is current.
    ReleasePool& m_pool;
    View* m_view = nullptr;
    double m_animationInterval = 1.0 / 60.0;
    double m_totalTime = 0.0;
    unsigned long long m_totalFrames = 0;
    bool m_displayStats = false;
    bool m_animating = true;
    bool m_ended = false;
};

} // namespace engine

/*
 * Finds the current game context's geometry object and centres scene roots on the visible width.
 */
#include "ui/ScreenGeometry.h"

#include "engine/base/ContextSlot.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

ScreenGeometry& ScreenGeometry::getInstance() {
    return engine::ContextSlot<ScreenGeometry>::holder("screen geometry (ScreenGeometry)");
}

void ScreenGeometry::turnToCenter(engine::Node* root) {
    if (root == nullptr) {
        return;
    }
    const float visibleWidth = engine::Director::getInstance()->getVisibleSize().width;
    // A visible width of 810 shifts the root right by 30; at 690 it is -30, cutting both sides
    // equally.
    root->setPositionX((visibleWidth - kDesignWidth) / 2.f);
}

/*
 * Finds the key target drawn on top by walking the running scene from front to back, and hands
 * keys to it.
 */
#include "ui/KeyTarget.h"

#include "GameUtils.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <vector>

namespace {

// Children above their parent, the later and higher ones first; hidden subtrees are skipped.
KeyTarget* topmostBelow(engine::Node* node) {
    if (node == nullptr || !node->isVisible()) {
        return nullptr;
    }
    const std::vector<engine::Node*> children = node->sortedChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (KeyTarget* found = topmostBelow(*it)) {
            return found;
        }
    }
    // Reached when no child took the role, so a dialog wins over the layer it lies on. The cast
    // goes sideways, since KeyTarget is not a Node.
    return dynamic_cast<KeyTarget*>(node);
}

} // namespace

KeyTarget* KeyTarget::topmost() {
    return topmostBelow(engine::Director::getInstance()->getRunningScene());
}

bool KeyTarget::route(const std::string& key) {
    KeyTarget* top = topmost();
    if (key == "escape") {
        // The handler may remove its own target, so top is not used again after the call.
        if (top == nullptr || !top->onBackKey()) {
            GameUtils::getInstance()->exitGame();
        }
        return true;
    }
    if (key == "return") {
        return top != nullptr && top->onReturnKey();
    }
    return top != nullptr && top->onOtherKey(key);
}

/*
 * Turns touch events into a click, a scale change and a yes or no for the caller, who should act
 * on true alone.
 */
#include "ui/ButtonPress.h"

#include "XSoundEngine.h"

bool ButtonPress::feedback(engine::Ref* sender, engine::TouchEventType type) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    switch (type) {
    case engine::TouchEventType::BEGAN:
        playClick();
        if (node != nullptr) {
            node->setScale(kPressedScale);
        }
        return false;
    case engine::TouchEventType::ENDED:
        if (node != nullptr) {
            // Sets the scale to 1 outright, so a node that normally has another scale loses it
            // after a press.
            node->setScale(1.f);
        }
        return true;
    case engine::TouchEventType::CANCELED:
        if (node != nullptr) {
            node->setScale(1.f);
        }
        return false;
    case engine::TouchEventType::MOVED:
        return false;
    }
    return false;
}

void ButtonPress::playClick() {
    XSoundEngine::getInstance()->playEffect("button.mp3", false, 1.f, 0.f, 1.f);
}

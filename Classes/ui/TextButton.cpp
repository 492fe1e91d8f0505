#include "ui/TextButton.h"

#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace textbutton {

namespace {
constexpr const char* kLabelName = "txtLabel";
} // namespace

engine::Layout* make(const std::string& name, const std::string& text, const engine::Size& size,
                     engine::Color3B colour, const engine::Widget::TouchCallback& onTouch, float fontSize) {
    engine::Layout* button = engine::Layout::create();
    if (button == nullptr) {
        return nullptr;
    }
    button->setName(name);
    button->setContentSize(size);
    button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    button->setBackGroundColorEnabled(true);
    button->setBackGroundColor(colour);
    button->setTouchEnabled(true);
    button->addTouchEventListener(onTouch);
    if (engine::Text* caption = engine::Text::create(text, kFont, fontSize)) {
        caption->setName(kLabelName);
        caption->setTextAreaSize(size);
        caption->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
        caption->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
        caption->setTextColor(engine::Color4B(255, 255, 255, 255));
        caption->setPosition(engine::Vec2(size.width / 2.f, size.height / 2.f));
        button->addChild(caption);
    }
    return button;
}

engine::Layout* makeBackdrop(const std::string& name, engine::Color3B colour) {
    engine::Layout* backdrop = engine::Layout::create();
    if (backdrop == nullptr) {
        return nullptr;
    }
    backdrop->setName(name);
    backdrop->setContentSize(engine::Size(750.f + 800.f, 1334.f + 600.f));
    backdrop->setPosition(engine::Vec2(-400.f, -300.f));
    backdrop->setBackGroundColorEnabled(true);
    backdrop->setBackGroundColor(colour);
    backdrop->setTouchEnabled(true);
    return backdrop;
}

engine::Text* label(engine::Node* button) {
    return button != nullptr ? dynamic_cast<engine::Text*>(button->getChildByName(kLabelName)) : nullptr;
}

void setLabel(engine::Node* button, const std::string& text) {
    if (engine::Text* caption = label(button)) {
        caption->setString(text);
    }
}

} // namespace textbutton

/*
 * Makes the shared parts of screens built in code: labelled buttons, tinted panels, and a root
 * node with an oversized backdrop. A button is a Layout holding a picture and a caption under
 * fixed child names, and the later colour and text changes find those children by name, so no
 * separate button class is needed. Apart from the screen root, which is attached to its layer at
 * once, the makers return unparented widgets that the caller must add.
 */
#include "ui/TextButton.h"

#include "ui/ScreenGeometry.h"

#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace textbutton {

namespace {
// make() sets these names and setColour() and label() search for them, so a button built another
// way needs the same child names to work with those two.
constexpr const char* kLabelName = "txtLabel";
constexpr const char* kPictureName = "imgButtonBg";
constexpr float kDesignWidth = 750.f;
constexpr float kDesignHeight = 1334.f;
// The picture's lower edge, the darker lip under the face; the label centres on the face.
constexpr float kLipHeight = 10.f;
// Both 9-slice pictures keep their rounded corners in the outer 40 px.
const engine::Rect kCorners(40.f, 40.f, 40.f, 40.f);
// Room kept free at each end of a label, inside the button's rounded ends.
constexpr float kLabelEndRoom = 22.f;

engine::ImageView* makeSliced(const char* file, const engine::Size& size) {
    engine::ImageView* picture = engine::ImageView::create(file);
    if (picture != nullptr) {
        picture->setCapInsets(kCorners);
        // Adapting to the content is switched off before the size is set, so that the picture
        // takes the given size and not that of its file.
        picture->ignoreContentAdaptWithSize(false);
        picture->setContentSize(size);
    }
    return picture;
}
// A word as long as "Estatísticas" shrinks to keep off the button's rounded ends rather than
// touching them; it stays on one line.
void fitLabel(engine::Text& caption, const engine::Size& button) {
    // Clearing the area first lets the text be measured at its natural width on one line, whatever
    // area it had before.
    caption.setTextAreaSize(engine::Size::ZERO);
    const float width = caption.getContentSize().width;
    // The area is never narrower than the text, so nothing wraps. On a 300 wide button the room is
    // 256: a 320 wide text gets a 320 wide area and scale 0.8, while a 200 wide one gets 300 and
    // scale 1. Setting 1 explicitly lets a label grow back after a long text.
    caption.setTextAreaSize(engine::Size(std::max(button.width, width), button.height));
    const float room = button.width - 2.f * kLabelEndRoom;
    caption.setScale(width > room && width > 0.f ? room / width : 1.f);
}
} // namespace

engine::Layout* make(const std::string& name, const std::string& text, const engine::Size& size,
                     engine::Color3B colour, const engine::Widget::TouchCallback& onTouch, float fontSize) {
    engine::Layout* button = engine::Layout::create();
    if (button == nullptr) {
        return nullptr;
    }
    button->setName(name);
    button->setContentSize(size);
    // Callers position a button by its centre.
    button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    button->setTouchEnabled(true);
    // Only the picture is tinted, so the caption stays white; at z-order -1 it lies behind the
    // caption. Without the picture the button still has its touch area and label.
    if (engine::ImageView* picture = makeSliced("btn_soft_9s.png", size)) {
        picture->setName(kPictureName);
        picture->setColor(colour);
        picture->setPosition(engine::Vec2(size.width / 2.f, size.height / 2.f));
        button->addChild(picture, -1);
    }
    button->addTouchEventListener(onTouch);
    if (engine::Text* caption = engine::Text::create(text, kFont, fontSize)) {
        caption->setName(kLabelName);
        caption->setTextAreaSize(size);
        caption->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
        caption->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
        caption->setTextColor(engine::Color4B(255, 255, 255, 255));
        // On a 90 high button this is y 50, half the lip above the middle at 45.
        caption->setPosition(engine::Vec2(size.width / 2.f, (size.height + kLipHeight) / 2.f));
        fitLabel(*caption, size);
        button->addChild(caption);
    }
    return button;
}

void setColour(engine::Node* button, engine::Color3B colour) {
    if (button != nullptr) {
        if (engine::Node* picture = button->getChildByName(kPictureName)) {
            picture->setColor(colour);
        }
    }
}

engine::ImageView* makePanel(const engine::Size& size, engine::Color3B colour, std::uint8_t opacity,
                             const engine::Vec2& centre) {
    engine::ImageView* panel = makeSliced("panel_fill_9s.png", size);
    if (panel != nullptr) {
        panel->setName("imgPanelBg");
        panel->setColor(colour);
        panel->setOpacity(opacity);
        panel->setPosition(centre);
    }
    return panel;
}

float extraHeight() {
    // A visible height of 1624 gives 290; at 1334 or less the result is 0, so layouts are never
    // pushed down.
    return std::max(0.f, engine::Director::getInstance()->getVisibleSize().height - kDesignHeight);
}

engine::Layout* makeBackdrop(const std::string& name, engine::Color3B colour) {
    engine::Layout* backdrop = engine::Layout::create();
    if (backdrop == nullptr) {
        return nullptr;
    }
    backdrop->setName(name);
    // Reaches 400 past the design area on the left and right and 300 past it above and below,
    // covering x -400 to 1150 and y -300 to 1634.
    backdrop->setContentSize(engine::Size(750.f + 800.f, 1334.f + 600.f));
    backdrop->setPosition(engine::Vec2(-400.f, -300.f));
    backdrop->setBackGroundColorEnabled(true);
    backdrop->setBackGroundColor(colour);
    backdrop->setTouchEnabled(true);
    return backdrop;
}

engine::Node* makeScreenRoot(engine::Node* layer, const std::string& name, const std::string& backdropName,
                             engine::Color3B colour) {
    engine::Node* root = engine::Node::create();
    root->setName(name);
    root->setContentSize(engine::Size(kDesignWidth, kDesignHeight));
    layer->addChild(root);
    ScreenGeometry::turnToCenter(root);
    if (engine::Layout* backdrop = makeBackdrop(backdropName, colour)) {
        // Added first, so that content the caller adds to the root afterwards is drawn over it.
        root->addChild(backdrop);
    }
    return root;
}

engine::Text* label(engine::Node* button) {
    // Null both for a null button and for one without a Text under that name, which lets setLabel
    // rely on this single test.
    return button != nullptr ? dynamic_cast<engine::Text*>(button->getChildByName(kLabelName)) : nullptr;
}

void setLabel(engine::Node* button, const std::string& text) {
    if (engine::Text* caption = label(button)) {
        caption->setString(text);
        // The scale was worked out for the old text, so it is computed again for the new one.
        fitLabel(*caption, button->getContentSize());
    }
}

} // namespace textbutton

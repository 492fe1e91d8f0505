#include "ui/FocusList.h"

#include "GameUtils.h"
#include "game/Spoken.h"

#include "engine/app/Engine.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchDispatcher.h"
#include "engine/ui/Widget.h"

#include <algorithm>

namespace {

constexpr const char* kRingName = "keyFocusRing";
// Over every screen and dialog of the scene.
constexpr int kRingZOrder = 1 << 20;

// A sign as small as "<" still gets a ring a finger's width across.
constexpr float kRingMinSide = 64.f;

engine::Rect ringRect(const engine::Rect& rect) {
    const float width = std::max(rect.size.width, kRingMinSide);
    const float height = std::max(rect.size.height, kRingMinSide);
    return {rect.getMidX() - width / 2.f, rect.getMidY() - height / 2.f, width, height};
}

// The ring of the running scene: each frame it goes round the focused button of the topmost
// key target, or hides while that has none or does not show its focus. When the topmost
// target changes (a dialog opens or closes), the button the focus lands on is said after what
// is being said, the dialog's or screen's name.
class FocusMark final : public engine::FocusRing {
public:
    static FocusMark* create() {
        auto* mark = new FocusMark();
        if (!mark->init()) {
            delete mark;
            return nullptr;
        }
        mark->autorelease();
        mark->setName(kRingName);
        mark->scheduleUpdate();
        return mark;
    }
    // The target whose focus the ring shows now, so that showing it is not said twice.
    void follow(const FocusOwner* target) { m_followed = target; }
    void update(double /*dt*/) override {
        FocusOwner* top = FocusList::topmostOwner();
        engine::Widget* focused = top != nullptr && top->focus().isShown() ? top->focus().current() : nullptr;
        setVisible(focused != nullptr);
        if (focused == nullptr) {
            m_followed = nullptr;
            return;
        }
        setRect(ringRect(FocusList::worldRect(*focused)));
        if (top != m_followed) {
            m_followed = top;
            spoken::say(top->spokenFocus(*focused), false);
        }
    }

private:
    const FocusOwner* m_followed = nullptr; // compared only, never followed
};

// Children above their parent, the later and higher ones first; hidden subtrees are skipped.
FocusOwner* topmostBelow(engine::Node* node) {
    if (node == nullptr || !node->isVisible()) {
        return nullptr;
    }
    const std::vector<engine::Node*> children = node->sortedChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (FocusOwner* found = topmostBelow(*it)) {
            return found;
        }
    }
    return dynamic_cast<FocusOwner*>(node);
}

FocusMark* makeSceneRing() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    if (auto* existing = dynamic_cast<FocusMark*>(scene->getChildByName(kRingName))) {
        return existing;
    }
    FocusMark* mark = FocusMark::create();
    if (mark != nullptr) {
        scene->addChild(mark, kRingZOrder);
    }
    return mark;
}

// Depth first in drawing order; hidden subtrees and other key targets' subtrees are left out.
void collect(engine::Node* node, const engine::Node* root, const FocusOwner& owner,
             std::vector<engine::Widget*>& out) {
    if (!node->isVisible() || (node != root && dynamic_cast<FocusOwner*>(node) != nullptr)) {
        return;
    }
    auto* widget = dynamic_cast<engine::Widget*>(node);
    if (widget != nullptr && widget->isTouchEnabled() && widget->getTouchEventListener() &&
        dynamic_cast<engine::ScrollView*>(widget) == nullptr && owner.isFocusable(*widget)) {
        out.push_back(widget);
    }
    for (engine::Node* child : node->sortedChildren()) {
        collect(child, root, owner, out);
    }
}

// The places of `rects` in reading order: rows from the top, a row being the rectangles whose
// middles lie within half the lower one's height of the row's first; left to right within a row.
std::vector<std::size_t> readingOrder(const std::vector<engine::Rect>& rects) {
    struct Placed {
        std::size_t index;
        engine::Rect rect;
    };
    std::vector<Placed> placed;
    placed.reserve(rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        placed.push_back({i, rects[i]});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.rect.getMidY() > b.rect.getMidY(); });
    std::size_t rowStart = 0;
    for (std::size_t i = 1; i <= placed.size(); ++i) {
        const bool sameRow =
            i < placed.size() &&
            placed[rowStart].rect.getMidY() - placed[i].rect.getMidY() <
                std::min(placed[rowStart].rect.size.height, placed[i].rect.size.height) / 2.f;
        if (!sameRow) {
            std::stable_sort(
                placed.begin() + static_cast<std::ptrdiff_t>(rowStart),
                placed.begin() + static_cast<std::ptrdiff_t>(i),
                [](const Placed& a, const Placed& b) { return a.rect.getMidX() < b.rect.getMidX(); });
            rowStart = i;
        }
    }
    std::vector<std::size_t> order;
    order.reserve(placed.size());
    for (const Placed& entry : placed) {
        order.push_back(entry.index);
    }
    return order;
}

// The scroll view round `widget`, or null.
const engine::ScrollView* scrollViewOf(const engine::Widget& widget) {
    for (const engine::Node* node = widget.getParent(); node != nullptr; node = node->getParent()) {
        if (const auto* view = dynamic_cast<const engine::ScrollView*>(node)) {
            return view;
        }
    }
    return nullptr;
}

// Reading order (readingOrder) where the buttons of a scroll view stand together in the view's
// place, in their own reading order: those scrolled away above or below it come before what
// follows the view (a list's Back under it comes after its last row, not amid its rows).
void sortForReading(std::vector<engine::Widget*>& widgets) {
    struct Unit {
        const engine::ScrollView* view; // null: one button outside every scroll view
        std::vector<engine::Widget*> widgets;
    };
    std::vector<Unit> units;
    for (engine::Widget* widget : widgets) {
        const engine::ScrollView* view = scrollViewOf(*widget);
        const auto same = std::find_if(units.begin(), units.end(), [view](const Unit& unit) {
            return view != nullptr && unit.view == view;
        });
        if (same != units.end()) {
            same->widgets.push_back(widget);
        } else {
            units.push_back({view, {widget}});
        }
    }
    std::vector<engine::Rect> places;
    for (Unit& unit : units) {
        std::vector<engine::Rect> rects;
        for (const engine::Widget* widget : unit.widgets) {
            rects.push_back(FocusList::worldRect(*widget));
        }
        std::vector<engine::Widget*> inOrder;
        for (const std::size_t i : readingOrder(rects)) {
            inOrder.push_back(unit.widgets[i]);
        }
        unit.widgets = std::move(inOrder);
        places.push_back(unit.view != nullptr ? FocusList::worldRect(*unit.view) : rects.front());
    }
    widgets.clear();
    for (const std::size_t i : readingOrder(places)) {
        widgets.insert(widgets.end(), units[i].widgets.begin(), units[i].widgets.end());
    }
}

// Scrolls every scroll view round `widget` so that the widget and its ring lie inside its view,
// with room to spare where the list has it (a list's edge may fade what is close to it).
void scrollIntoView(engine::Widget& widget) {
    constexpr float kMargin = 4.f * engine::FocusRing::kBand;
    for (engine::Node* node = widget.getParent(); node != nullptr; node = node->getParent()) {
        auto* view = dynamic_cast<engine::ScrollView*>(node);
        if (view == nullptr) {
            continue;
        }
        const engine::Rect rect = FocusList::worldRect(widget);
        const float low = view->convertToNodeSpace(rect.origin).y;
        const float high = view->convertToNodeSpace(rect.origin + engine::Vec2(0.f, rect.size.height)).y;
        const float viewHeight = view->getContentSize().height;
        float shift = 0.f;
        if (high + kMargin > viewHeight) {
            shift = viewHeight - high - kMargin;
        } else if (low - kMargin < 0.f) {
            shift = kMargin - low;
        }
        engine::Node* inner = view->getInnerContainer();
        const float lowest = viewHeight - view->getInnerContainerSize().height;
        inner->setPositionY(std::clamp(inner->getPositionY() + shift, std::min(lowest, 0.f), 0.f));
    }
}

struct IconLabel {
    const char* name;
    const char* textKey;
};
// Buttons that show a picture or a sign instead of words.
constexpr IconLabel kIconLabels[] = {
    {"mPanClose", "SAY_CLOSE"},       {"btnClose", "SAY_CLOSE"},        {"mBtnClose", "SAY_CLOSE"},
    {"btnHelpPrev", "SAY_PAGE_PREV"}, {"btnHelpNext", "SAY_PAGE_NEXT"}, {"panBtnPause", "SAY_PAUSE"},
    {"imgLogo", "SAY_HELP"},          {"imgUndoBg", "SAY_UNDO"},        {"panDrop", "SAY_DISCARD"},
    {"btnHint", "SAY_HINT"},
};

// The words on a button: its visible texts, in drawing order.
void wordsBelow(const engine::Node& node, std::string& out) {
    if (!node.isVisible()) {
        return;
    }
    if (const auto* text = dynamic_cast<const engine::Text*>(&node);
        text != nullptr && !text->getString().empty()) {
        out += (out.empty() ? "" : " ") + text->getString();
    }
    for (const engine::Node* child : node.sortedChildren()) {
        wordsBelow(*child, out);
    }
}

} // namespace

FocusOwner* FocusList::topmostOwner() {
    return topmostBelow(engine::Director::getInstance()->getRunningScene());
}

engine::Node* FocusList::ownerNode() const {
    return dynamic_cast<engine::Node*>(&m_owner);
}

engine::Node* FocusList::root() const {
    engine::Node* root = m_owner.focusRoot();
    return root != nullptr ? root : ownerNode();
}

std::vector<engine::Widget*> FocusList::widgets() const {
    std::vector<engine::Widget*> found;
    if (engine::Node* under = root()) {
        collect(under, under, m_owner, found);
    }
    sortForReading(found);
    return found;
}

engine::Widget* FocusList::current() const {
    const std::vector<engine::Widget*> found = widgets();
    if (found.empty()) {
        return nullptr;
    }
    const engine::Node* under = root();
    const auto walked = std::find_if(m_walked.begin(), m_walked.end(),
                                     [under](const Remembered& entry) { return entry.root == under; });
    const engine::Widget* last = walked != m_walked.end() ? walked->widget : nullptr;
    for (const engine::Widget* wanted : {last, static_cast<const engine::Widget*>(m_owner.mainButton())}) {
        const auto it = std::find(found.begin(), found.end(), wanted);
        if (wanted != nullptr && it != found.end()) {
            return *it;
        }
    }
    return found.front();
}

bool FocusList::isShown() const {
    return m_shown.value_or(sceneRing() != nullptr);
}

engine::Node* FocusList::sceneRing() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene != nullptr ? scene->getChildByName(kRingName) : nullptr;
}

bool FocusList::keysLead() {
    engine::Engine* context = engine::Engine::current();
    return context != nullptr && context->touches().keysLead();
}

bool FocusList::carryRing() {
    return keysLead() && makeSceneRing() != nullptr;
}

engine::Rect FocusList::worldRect(const engine::Node& node) {
    const engine::Size& size = node.getContentSize();
    const engine::Vec2 low = node.convertToWorldSpace(engine::Vec2(0.f, 0.f));
    const engine::Vec2 high = node.convertToWorldSpace(engine::Vec2(size.width, size.height));
    return {std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x),
            std::abs(high.y - low.y)};
}

void FocusList::focusOn(const engine::Widget& widget) {
    const engine::Node* under = root();
    const auto walked = std::find_if(m_walked.begin(), m_walked.end(),
                                     [under](const Remembered& entry) { return entry.root == under; });
    if (walked != m_walked.end()) {
        walked->widget = &widget;
    } else {
        m_walked.push_back({under, &widget});
    }
}

void FocusList::walk(int step) {
    engine::Widget* focused = current();
    if (focused == nullptr) {
        return;
    }
    if (isShown() && sceneRing() != nullptr) {
        const std::vector<engine::Widget*> found = widgets();
        const auto at = static_cast<long>(std::find(found.begin(), found.end(), focused) - found.begin());
        const long count = static_cast<long>(found.size());
        focused = found[static_cast<std::size_t>(((at + step) % count + count) % count)];
    }
    focusOn(*focused);
    m_shown = true;
    scrollIntoView(*focused);
    if (FocusMark* mark = makeSceneRing()) {
        mark->follow(&m_owner);
        mark->update(0.0);
    }
    sayCurrent(true);
}

bool FocusList::press() {
    engine::Widget* focused = current();
    if (focused == nullptr || !focused->getTouchEventListener()) {
        return false;
    }
    // The handler may close the dialog the button is in; the button lives to the end of it.
    const engine::RefPtr<engine::Widget> keep(focused);
    const engine::Widget::TouchCallback handler = focused->getTouchEventListener();
    handler(focused, engine::TouchEventType::BEGAN);
    handler(focused, engine::TouchEventType::ENDED);
    return true;
}

bool FocusList::handleKey(const std::string& key) {
    if (key == "tab" || key == "down" || key == "right") {
        walk(1);
        return current() != nullptr;
    }
    if (key == "shift+tab" || key == "up" || key == "left") {
        walk(-1);
        return current() != nullptr;
    }
    if ((key == "return" || key == "space") && isShown() && sceneRing() != nullptr) {
        return press();
    }
    return false;
}

void FocusList::sayCurrent(bool interrupt) const {
    if (const engine::Widget* focused = current()) {
        spoken::say(m_owner.spokenFocus(*focused), interrupt);
    }
}

std::string FocusList::labelOf(const engine::Widget& widget) {
    for (const IconLabel& icon : kIconLabels) {
        if (widget.getName() == icon.name) {
            return GameUtils::getInstance()->i18N(icon.textKey);
        }
    }
    std::string words;
    wordsBelow(widget, words);
    return words;
}

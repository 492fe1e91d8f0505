/*
 * Runs a dialog from presentation to removal. present either adds it to its parent or parks it in
 * one queue shared by the whole program; the close button and the keys lead to closeDialog, which
 * brings up the next dialog waiting for that parent. Subclasses call initFrame and then bindClose,
 * which supply the widgets that the touch, key and theme methods use.
 */
#include "ui/DialogFrame.h"

#include "GameUtils.h"
#include "KaCardGame.h"
#include "game/Spoken.h"
#include "ui/ButtonPress.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace {

// The references keep dialog and parent alive while waiting, even if the parent leaves the screen.
struct WaitingDialog {
    engine::RefPtr<DialogFrame> dialog;
    engine::RefPtr<engine::Node> parent;
    int z = 0;
};

// The queued dialogs on screen (not owned: their parents hold them), at most one per parent,
// and those waiting for the one on their parent.
struct DialogQueue {
    std::vector<DialogFrame*> shown;
    std::deque<WaitingDialog> waiting;
};

DialogQueue& queue() {
    // Never destroyed: waiting dialogs must not be released after the engine has stopped.
    static auto* instance = new DialogQueue();
    return *instance;
}

bool showsOn(const engine::Node* parent) {
    const DialogQueue& q = queue();
    // Asks for the parent anew each time, so a listed dialog that was taken off its parent no
    // longer counts as shown there.
    return std::any_of(q.shown.begin(), q.shown.end(),
                       [parent](const DialogFrame* dialog) { return dialog->getParent() == parent; });
}

void show(const WaitingDialog& entry) {
    // Listed before it is added, so code that runs during addChild already finds it through
    // showing().
    queue().shown.push_back(entry.dialog.get());
    entry.parent->addChild(entry.dialog.get(), entry.z);
}

// The first dialog waiting for `parent`, unless its parent has left the screen meanwhile.
void showNextOn(const engine::Node* parent) {
    DialogQueue& q = queue();
    for (auto it = q.waiting.begin(); it != q.waiting.end(); ++it) {
        if (it->parent.get() == parent) {
            // Copied because erase destroys the entry, and with it the references that keep dialog
            // and parent alive.
            const WaitingDialog next = *it;
            q.waiting.erase(it);
            if (next.parent->isRunning()) {
                show(next);
            }
            return;
        }
    }
}

// Does nothing for a dialog that is not listed, so closeDialog and the destructor can both call it
// for the same one. The list holds raw pointers, so a destroyed dialog must not stay in it.
void forget(const DialogFrame* dialog) {
    auto& shown = queue().shown;
    shown.erase(std::remove(shown.begin(), shown.end(), dialog), shown.end());
}

} // namespace

DialogFrame::~DialogFrame() {
    forget(this);
}

// With A shown and B and C waiting on one parent, closing A shows B. If A was removed without
// closeDialog, presenting D shows B first and puts D behind C.
void DialogFrame::present(engine::Node* parent, DialogFrame* dialog, int z) {
    if (parent == nullptr || dialog == nullptr) {
        return;
    }
    const WaitingDialog entry{engine::RefPtr<DialogFrame>(dialog), engine::RefPtr<engine::Node>(parent), z};
    if (!showsOn(parent)) {
        showNextOn(parent); // the one shown there went some other way than its close button
    }
    DialogQueue& q = queue();
    // Dialogs can wait with none shown, since showNextOn drops just the first when the parent is
    // not running. A newcomer then queues behind the rest instead of overtaking them.
    const bool othersWait = std::any_of(q.waiting.begin(), q.waiting.end(), [parent](const WaitingDialog& w) {
        return w.parent.get() == parent;
    });
    if (showsOn(parent) || othersWait) {
        q.waiting.push_back(entry);
    } else {
        show(entry);
    }
}

DialogFrame* DialogFrame::showing() {
    const auto& shown = queue().shown;
    return shown.empty() ? nullptr : shown.back();
}

std::size_t DialogFrame::waitingCount() {
    // Counts the entries of all parents together.
    return queue().waiting.size();
}

bool DialogFrame::initFrame(const std::string& sceneFile) {
    if (!engine::Layer::init()) {
        return false;
    }
    m_root = m_finder.load(sceneFile);
    GameUtils* utils = GameUtils::getInstance();
    utils->turnToCenter(m_root);
    addChild(m_root);
    if (utils->isIphoneX()) {
        // Added to the height turnToCenter has set, so the centring has to come first.
        m_root->setPositionY(m_root->getPositionY() + kTallRaise);
    }
    return true;
}

void DialogFrame::onEnter() {
    engine::Layer::onEnter();
    spoken::opened(spokenOpening(), openedByPlayer());
}

std::string DialogFrame::spokenOpening() const {
    return spoken::shown(m_root);
}

void DialogFrame::bindClose(engine::Node* panel) {
    m_panClose = find<engine::Widget>(panel, "mPanClose");
    bindButton(m_panClose);
    m_imgCloseRing = find<engine::ImageView>(m_panClose, "imgCloseRing");
    m_imgCloseBg = find<engine::ImageView>(m_panClose, "imgCloseBg");
    m_imgClose = find<engine::ImageView>(m_panClose, "imgClose");
}

void DialogFrame::bindButton(engine::Widget* button) {
    button->setTouchEnabled(true);
    button->addTouchEventListener(
        [this](engine::Ref* sender, engine::TouchEventType type) { btnTouched(sender, type); });
}

void DialogFrame::btnTouched(engine::Ref* sender, engine::TouchEventType type) {
    if (!ButtonPress::feedback(sender, type)) {
        return;
    }
    auto* widget = dynamic_cast<engine::Widget*>(sender);
    // The null test keeps a sender that is no widget from matching the null m_panClose of a dialog
    // without a close button. Such a sender reaches onButtonReleased as null.
    if (widget != nullptr && widget == m_panClose) {
        closeDialog();
    } else {
        onButtonReleased(widget);
    }
}

void DialogFrame::onButtonReleased(engine::Widget* /*sender*/) {}

bool DialogFrame::onBackKey() {
    if (m_panClose == nullptr) {
        return false;
    }
    // A key press does not pass through btnTouched and its feedback, so the click is played here.
    ButtonPress::playClick();
    closeDialog();
    return true;
}

bool DialogFrame::onReturnKey() {
    return onBackKey();
}

void DialogFrame::closeDialog() {
    // The layer stays alive until the end of the frame, so the follow-up may still read it.
    const engine::RefPtr<engine::Node> parent(getParent());
    // Read before forget clears the entry. A dialog added without present is not listed, and
    // closing it leaves the queue alone.
    const bool queued = std::find(queue().shown.begin(), queue().shown.end(), this) != queue().shown.end();
    forget(this);
    removeFromParent();
    onClosed();
    if (queued && parent) {
        showNextOn(parent.get());
    }
}

void DialogFrame::setTheme(CardTheme theme) {
    const CTheme& palette = CTheme::get(theme);
    if (m_imgCloseRing != nullptr) {
        m_imgCloseRing->setColor(palette.getColor(0));
    }
    if (m_imgDialogBoard != nullptr) {
        m_imgDialogBoard->setColor(palette.getColor(0));
    }
}

std::string DialogFrame::text(const std::string& key) {
    return GameUtils::getInstance()->i18N(key);
}

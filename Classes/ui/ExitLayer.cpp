/*
 * Asks whether to leave the game, in a layer of its own that does not go through the DialogFrame
 * queue. open puts it on the running scene, init wires the buttons and fills in texts and colours,
 * and onEnter has it spoken. Yes ends the engine through the Director; every other answer, by
 * touch or key, just removes the layer.
 */
#include "ui/ExitLayer.h"

#include "GameUtils.h"
#include "KaCardGame.h"
#include "game/Spoken.h"
#include "ui/DialogFrame.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

ExitLayer* ExitLayer::create() {
    return createDialog<ExitLayer>();
}

ExitLayer::~ExitLayer() = default;

bool ExitLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    engine::Node* root = m_finder.load("msg/msgLayer.csb");
    // Centres the narrower layout: on a visible width of 750 it starts at (750 - 640) / 2 = 55.
    root->setPositionX((engine::Director::getInstance()->getVisibleSize().width - kLayoutWidth) / 2.f);
    addChild(root);

    auto* pan = m_finder.find<engine::Widget>(root, "mPan");
    m_finder.find<engine::Widget>(pan, "btnGame1")->setVisible(false);
    m_finder.find<engine::Widget>(pan, "btnGame2")->setVisible(false);

    // Acts on ENDED alone, so a touch that merely begins on the button does not remove the layer.
    const auto closeLayer = [this](engine::Ref*, engine::TouchEventType type) {
        if (type == engine::TouchEventType::ENDED) {
            removeFromParent();
        }
    };
    const auto endEngine = [](engine::Ref*, engine::TouchEventType type) {
        if (type == engine::TouchEventType::ENDED) {
            engine::Director::getInstance()->end();
        }
    };
    for (const char* name : {"btnClose", "btnNo"}) {
        auto* button = m_finder.find<engine::Widget>(pan, name);
        button->setTouchEnabled(true);
        button->addTouchEventListener(closeLayer);
    }
    // Kept for mainButton(), which names No, not Yes, as the layer's main button.
    m_btnNo = m_finder.find<engine::Widget>(pan, "btnNo");
    auto* yes = m_finder.find<engine::Widget>(pan, "btnYes");
    yes->setTouchEnabled(true);
    yes->addTouchEventListener(endEngine);

    GameUtils* utils = GameUtils::getInstance();
    const CTheme& palette = CTheme::get(KaCardGame::getInstance()->getCardTheme());
    auto* message = m_finder.find<engine::Text>(pan, "txtMsg");
    message->setString(utils->i18N("EXIT_QUESTION"));
    message->setTextColor(palette.getColor4B(1));
    // Both answer buttons have a child named "txtLabel", so each search starts from its own button
    // rather than from the panel.
    m_finder.find<engine::Text>(m_finder.find<engine::Widget>(pan, "btnYes"), "txtLabel")
        ->setString(utils->i18N("EXIT_YES"));
    m_finder.find<engine::Text>(m_finder.find<engine::Widget>(pan, "btnNo"), "txtLabel")
        ->setString(utils->i18N("EXIT_NO"));
    m_finder.find<engine::ImageView>(pan, "imgBoard")->setColor(palette.getColor(0));
    m_finder.find<engine::ImageView>(m_finder.find<engine::Widget>(pan, "btnClose"), "imgCloseRing")
        ->setColor(palette.getColor(0));
    return true;
}

bool ExitLayer::onBackKey() {
    removeFromParent();
    return true;
}

bool ExitLayer::onReturnKey() {
    // Return takes the same path as Escape, so this handler does not end the engine.
    return onBackKey();
}

void ExitLayer::onEnter() {
    engine::Layer::onEnter();
    // The true marks the layer as opened by the player, where DialogFrame asks openedByPlayer().
    spoken::opened(spoken::shown(this), true);
}

void ExitLayer::open() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene != nullptr) {
        // open adds the layer directly to the scene, so looking through the scene's own children
        // is enough to find an earlier one, and the type check needs no node name.
        for (const engine::Node* child : scene->getChildren()) {
            if (dynamic_cast<const ExitLayer*>(child) != nullptr) {
                return;
            }
        }
    }
    ExitLayer* layer = ExitLayer::create();
    // Without a running scene there is nothing to add the layer to, and no question appears.
    if (layer && scene) {
        engine::log("----exitGame here-2---");
        scene->addChild(layer, kZOrder);
    }
}

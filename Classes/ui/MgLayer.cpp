/*
 * Shows a list of further games as a layer over the running scene, with its entries read from the
 * settings store. init takes the sample cell out of the layout, clones it for each stored entry
 * and then binds the close button. A stored picture must pass checks on its path, its header and
 * its loading before it replaces the template's; failing one costs the entry only its picture.
 * Touching an entry opens its link, while the close button, Back and Return remove the layer.
 */
#include "ui/MgLayer.h"

#include "GameUtils.h"
#include "XSoundEngine.h"
#include "game/Spoken.h"
#include "net/MoreGamesFolder.h"
#include "net/SafeFileName.h"
#include "ui/WidgetFinder.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/PictureHeader.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <optional>

namespace {

constexpr const char* kSceneFile = "mg/mgLayer2.csb";
constexpr const char* kBackground = "mg/mgPanShu.png";
// Space between two cells, and below the last one.
constexpr float kCellGap = 20.f;
constexpr float kBottomMargin = 10.f;
constexpr float kCellX = 10.f;
// Both values are absolute scales: letting go of the button sets it to 1.2 and not to 1.
constexpr float kClosePressedScale = 1.3f;
constexpr float kCloseScale = 1.2f;
// The layout is made for the normal screen height; taller screens centre it.
constexpr float kLayoutHeight = 1334.f;
// Larger pictures are not loaded (a cell shows 370 x 170).
constexpr int kMaxPictureSide = 2048;
// Above the screens and their notices, below the exit question.
constexpr int kZOrder = 2100;

engine::SettingsStore& store() {
    return *engine::SettingsStore::getInstance();
}

} // namespace

MgLayer* MgLayer::create() {
    auto* layer = new MgLayer();
    // A layer whose init fails has not reached the autorelease pool yet, so it is deleted
    // directly. One that succeeds is handed to the pool, and the caller has to add it to a parent
    // to keep it.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void MgLayer::open() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Without a running scene there is no parent for the layer, so it is not even created.
    if (scene == nullptr) {
        return;
    }
    if (MgLayer* layer = MgLayer::create()) {
        scene->addChild(layer, kZOrder);
    }
}

std::string MgLayer::storePageLink() {
    // The stored address takes precedence over the built-in one. addEntry also uses the result for
    // a game that has no link of its own.
    return store().getStringForKey(kStoreUrlKey, kDefaultStoreUrl);
}

bool MgLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    WidgetFinder finder;
    engine::Node* root = finder.load(kSceneFile);
    GameUtils::getInstance()->turnToCenter(root);
    // Set after turnToCenter, so this y is the one that holds. With a visible height of 1624 the
    // layout rises by (1624 - 1334) / 2 = 145; at 1334 it stays at 0.
    root->setPositionY((engine::Director::getInstance()->getVisibleSize().height - kLayoutHeight) / 2.f);
    addChild(root);

    auto* background = finder.find<engine::ImageView>(root, "mImgBg");
    static_cast<void>(background->loadTexture(kBackground));
    auto* list = finder.find<engine::ScrollView>(background, "mScContent");
    // The template leaves the tree but stays alive while the cells are cloned from it.
    const engine::RefPtr<engine::Widget> cell(
        finder.find<engine::Widget>(list->getInnerContainer(), "mPanCell"));
    cell->removeFromParent();
    fillList(list, cell.get());
    bindCloseButton(finder.find<engine::Widget>(background, "mBtnClose"));
    return true;
}

void MgLayer::fillList(engine::ScrollView* list, engine::Widget* cell) {
    // A damaged store could hold any count; the list reply never stores more than this.
    const int count =
        std::clamp(store().getIntegerForKey(GameUtils::kMgCountKey, 1), 0, GameUtils::kMaxMoreGames);
    // The y axis points up, so the first cell gets the highest position. A cell 170 high makes a
    // step of 190; three entries need 3 * 190 + 10 = 580 and stand at y 390, 200 and 10, the last
    // one on the bottom margin. With no count stored there is one entry, and a negative count
    // gives none.
    const float step = cell->getContentSize().height + kCellGap;
    const float innerHeight = step * static_cast<float>(count) + kBottomMargin;
    list->setInnerContainerSize(engine::Size(list->getContentSize().width, innerHeight));
    for (int i = 0; i < count; ++i) {
        addEntry(list, cell, i, engine::Vec2(kCellX, innerHeight - step * static_cast<float>(i + 1)));
    }
}

void MgLayer::addEntry(engine::ScrollView* list, engine::Widget* cell, int index, engine::Vec2 position) {
    // Each entry is a copy, so the picture, tag and listener set below do not reach the template
    // or the other entries.
    auto* entry = static_cast<engine::Widget*>(cell->clone());
    list->addChild(entry);
    entry->setPosition(position);

    // The index leads only to the id, and the id leads to the link and the picture. A game that
    // moves to another place in the list therefore keeps both.
    const std::string id = store().getStringForKey(GameUtils::kMgIdPrefix + std::to_string(index), "f1");
    const std::string link = store().getStringForKey(GameUtils::kMgUrlPrefix + id, storePageLink());
    const std::string picture = store().getStringForKey(GameUtils::kMgFilePrefix + id, "");
    const std::string directory = MoreGamesFolder::path();
    // The stored name is tested before it is joined to the folder's path, so one that leads
    // elsewhere, for example through "..", is never opened. An empty name or a file that is not on
    // disk is no cause for a warning; the template's picture stays.
    if (!picture.empty() && !SafeFileName::staysInside(directory, picture)) {
        engine::logWarning("MgLayer: picture \"%s\" of \"%s\" is not inside the more-games folder; not shown",
                           SafeFileName::printable(picture).c_str(), SafeFileName::printable(id).c_str());
    } else if (!picture.empty() && engine::FileUtils::fileExistsAtPath(directory + picture)) {
        if (auto* image = dynamic_cast<engine::ImageView*>(entry->getChildByName("mImgGame"))) {
            showPicture(image, directory + picture);
        } else {
            engine::logWarning("%s: widget \"mImgGame\" under \"mPanCell\" is missing", kSceneFile);
        }
    }
    // Index 0 becomes tag 1, because spokenFocus treats a tag of 0 as a cell without a number.
    entry->setTag(index + 1); // what the focus says: "Game 1"
    entry->setTouchEnabled(true);
    // The link is captured by value, so the listener does not depend on this function's variables
    // or on later changes in the store.
    entry->addTouchEventListener([link](engine::Ref*, engine::TouchEventType type) {
        if (type == engine::TouchEventType::ENDED) {
            engine::log("MgLayer: opening %s", SafeFileName::printable(link).c_str());
            GameUtils::getInstance()->jumpToUrl(link);
        }
    });
}

// A downloaded picture is shown only when its header is that of a PNG or JPEG picture of a
// sensible size and it then loads; otherwise the template's picture stays.
void MgLayer::showPicture(engine::ImageView* image, const std::string& path) {
    // Reading the header first turns an oversized picture away before it is loaded. A side of 2048
    // is still accepted, 2049 is not.
    const std::optional<engine::PictureSize> size = engine::readPictureSize(path);
    if (!size || size->width > kMaxPictureSide || size->height > kMaxPictureSide) {
        engine::logWarning("MgLayer: %s is not a PNG or JPEG picture of at most %d x %d; not shown",
                           SafeFileName::printable(path).c_str(), kMaxPictureSide, kMaxPictureSide);
        return;
    }
    // The name of the present texture is taken before the load, so that a failed load can be
    // answered by loading the old picture again.
    const std::string fallback = image->getTextureFile();
    if (image->loadTexture(path)) {
        engine::log("MgLayer: showing %s", SafeFileName::printable(path).c_str());
    } else if (!fallback.empty()) {
        static_cast<void>(image->loadTexture(fallback));
    }
}

void MgLayer::bindCloseButton(engine::Widget* button) {
    button->setTouchEnabled(true);
    button->addTouchEventListener([this](engine::Ref* sender, engine::TouchEventType type) {
        auto* node = dynamic_cast<engine::Node*>(sender);
        if (node == nullptr) {
            return;
        }
        switch (type) {
        case engine::TouchEventType::BEGAN:
            node->setScale(kClosePressedScale);
            XSoundEngine::getInstance()->playEffect("button.mp3", false, 1.f, 0.f, 1.f);
            break;
        case engine::TouchEventType::ENDED:
            node->setScale(kCloseScale);
            // The removal may release the last hold on the layer, and with it this button, so
            // neither may be used after it.
            removeFromParent();
            break;
        case engine::TouchEventType::CANCELED:
            node->setScale(kCloseScale);
            break;
        case engine::TouchEventType::MOVED:
            break;
        }
    });
}

bool MgLayer::onBackKey() {
    // Gives a key press the same sound and the same end as the close button; true reports the key
    // as handled.
    XSoundEngine::getInstance()->playEffect("button.mp3", false, 1.f, 0.f, 1.f);
    removeFromParent();
    return true;
}

bool MgLayer::onReturnKey() {
    return onBackKey();
}

std::string MgLayer::spokenFocus(const engine::Widget& widget) const {
    // The cells are clones and share the template's name, so the tag supplies the number that is
    // spoken. Other widgets, such as the close button, are described by the base class.
    if (widget.getName() == "mPanCell" && widget.getTag() > 0) {
        return spoken::button(
            spoken::fill(GameUtils::getInstance()->i18N("SAY_MORE_GAME"), {std::to_string(widget.getTag())}));
    }
    return KeyTarget::spokenFocus(widget);
}

void MgLayer::onEnter() {
    engine::Layer::onEnter();
    // init has finished by the time the layer enters, so its content is in place when it is
    // gathered for the announcement.
    spoken::opened(spoken::shown(this), true);
}

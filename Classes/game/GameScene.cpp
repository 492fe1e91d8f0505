// The play screen's building, its heads-up display, theme colours and the dialogs it opens.
#include "game/GameScene.h"

#include "GameSettings.h"
#include "GameUtils.h"
#include "KaCardGame.h"
#include "XSoundEngine.h"
#include "card/CCard.h"
#include "game/Statistics.h"
#include "game/rules/Lookahead.h"
#include "ui/HelpLayer.h"
#include "ui/LevelUpDialog.h"
#include "ui/PauseLayer.h"
#include "ui/UnlockCardDialog.h"
#include "ui/UnlockThemeDialog.h"

#include "engine/io/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

#include <array>
#include <cstdint>
#include <cstdio>

using namespace engine;

namespace {

GameScene* s_instance = nullptr;

constexpr int kTitleZOrder = 1001;
constexpr int kNextPanelZOrder = 999;
constexpr int kCurrentPanelZOrder = 1000;
constexpr int kTutorialZOrder = 200;
constexpr int kLevelUpZOrder = 210;
constexpr int kDangerLinePieces = 20;
constexpr int kPlainScoreLimit = 10000; // scores above it are written in thousands
constexpr float kPauseScale = 0.9f;
constexpr float kDesignWidth = 750.f;

constexpr std::array<Color3B, 10> kLevelColors = {{
    {11, 163, 207},
    {32, 85, 183},
    {242, 152, 47},
    {230, 102, 63},
    {38, 210, 115},
    {59, 142, 53},
    {203, 131, 236},
    {232, 76, 208},
    {150, 125, 92},
    {146, 84, 247},
}};

constexpr std::array<Color3B, 9> kChainColors = {{
    {255, 153, 21},
    {255, 131, 21},
    {255, 87, 21},
    {255, 54, 21},
    {255, 21, 71},
    {255, 21, 126},
    {255, 21, 225},
    {181, 21, 255},
    {120, 21, 255},
}};

// The rolling counter's step for a gap of `gap` points.
int rollingStep(int gap) {
    if (gap <= 300) {
        return 10;
    }
    if (gap <= 3000) {
        return 110;
    }
    if (gap <= 30000) {
        return 1010;
    }
    return 10010;
}

float expPercent(const KaCardGame& game) {
    const int maxExp = game.getMaxExp();
    if (maxExp <= 0) {
        return 0.f;
    }
    // Whole percent, rounded down.
    const std::int64_t percent = static_cast<std::int64_t>(game.getExp()) * 100 / maxExp;
    return static_cast<float>(percent);
}

std::string formatInt(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

Scene* GameScene::createScene() {
    Scene* scene = Scene::create();
    if (GameScene* layer = GameScene::create()) {
        scene->addChild(layer);
    }
    return scene;
}

GameScene* GameScene::create() {
    auto* screen = new GameScene();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

GameScene::GameScene() = default;

GameScene* GameScene::getInstance() {
    return s_instance;
}

GameScene::~GameScene() {
    if (s_instance == this) {
        s_instance = nullptr;
    }
    if (m_registered && KaCardGame::getInstance()->getGameScene() == this) {
        KaCardGame::getInstance()->setGameScene(nullptr);
    }
    m_dangerLines.clear();
    m_popTemplate.reset();
}

bool GameScene::init() {
    if (!Layer::init()) {
        return false;
    }
    GameUtils* utils = GameUtils::getInstance();
    Node* root = m_finder.load(utils->isIphoneX() ? "csb/gameX.csb" : "csb/game.csb");
    utils->turnToCenter(root);
    addChild(root);

    m_game = KaCardGame::getInstance();
    m_game->setGameScene(this);
    m_registered = true;
    m_store = SettingsStore::getInstance();

    m_mPanBg = m_finder.find<Layout>(root, "mPanBg");
    m_mPanGame = m_finder.find<Widget>(root, "mPanGame");
    findTitleWidgets(m_mPanGame);
    findDropWidgets(m_mPanGame);
    findUndoWidgets(m_mPanGame);
    findBoardWidgets(m_mPanGame);
    computeDragOffset();
    makeRefusalNotice();
    // The board takes the taps that no button or card takes.
    m_mPanGame->setTouchEnabled(true);
    m_mPanGame->addTouchEventListener(
        [this](Ref* sender, TouchEventType type) { boardTouched(sender, type); });

    m_cardTheme = m_game->getCardTheme();
    setUiTheme(m_cardTheme);
    updateUndoStatus();
    updateKa2048Count();
    startGame();

    s_instance = this;
    utils->showBanner();
    schedule([this](double dt) { videoStatusCheck(dt); }, kVideoCheckInterval, "videoStatusCheck");
    scheduleUpdate();
    // The rules' timings are the 1x values; the player's speed runs every action of the screen.
    setActionSpeed(static_cast<float>(gamesettings::speedPercent()) / 100.f);
    return true;
}

template <class T>
T* GameScene::bind(Node* parent, const std::string& name, void (GameScene::*handler)(Ref*, TouchEventType)) {
    T* widget = m_finder.find<T>(parent, name);
    widget->setTouchEnabled(true);
    widget->addTouchEventListener(
        [this, handler](Ref* sender, TouchEventType type) { (this->*handler)(sender, type); });
    return widget;
}

void GameScene::findTitleWidgets(Node* panGame) {
    m_mPanTitle = m_finder.find<Node>(panGame, "mPanTitle");
    m_mPanTitle->setLocalZOrder(kTitleZOrder);
    auto* pause = bind<Widget>(m_mPanTitle, "panBtnPause", &GameScene::btnPauseTouched);
    m_mImgPause = m_finder.find<ImageView>(pause, "mImgPause");
    m_imgHightScore = m_finder.find<ImageView>(m_mPanTitle, "imgHightScore");
    m_txtTopScore = m_finder.find<Text>(m_mPanTitle, "txtTopScore");
    m_txtTopScore->setString("0");
    m_txtScore = m_finder.find<Text>(m_mPanTitle, "txtScore");
    m_txtScore->setString("0");
    m_mImgBarBg = m_finder.find<ImageView>(m_mPanTitle, "mImgBarBg");
    m_lbExp = m_finder.find<LoadingBar>(m_mPanTitle, "lbExp");
    auto* lvNow = m_finder.find<Node>(m_mPanTitle, "panLvNow");
    m_imgLvNowBg = m_finder.find<ImageView>(lvNow, "imgLvNowBg");
    m_txtLvNow = m_finder.find<Text>(lvNow, "txtLvNow");
    auto* lvNext = m_finder.find<Node>(m_mPanTitle, "panLvNext");
    m_imgLvNextBg = m_finder.find<ImageView>(lvNext, "imgLvNextBg");
    m_txtLvNext = m_finder.find<Text>(lvNext, "txtLvNext");
    m_panKa2048 = m_finder.find<Widget>(m_mPanTitle, "panKa2048");
    m_panKa2048->setLocalZOrder(kTitleZOrder);
    m_imgMergedNumBg = m_finder.find<ImageView>(m_panKa2048, "imgMergedNumBg");
    m_txtMergedNum = m_finder.find<Text>(m_panKa2048, "txtMergedNum");

    auto* dangerLine = m_finder.find<Node>(panGame, "panDangerLine");
    for (int i = 0; i < kDangerLinePieces; ++i) {
        m_dangerLines.push_back(m_finder.find<ImageView>(dangerLine, formatInt("imgDangerLine_%d", i)));
    }
}

void GameScene::findDropWidgets(Node* panGame) {
    m_panDrop = bind<Widget>(panGame, "panDrop", &GameScene::btnDropTouched);
    m_imgHalfUsed0 = m_finder.find<ImageView>(m_panDrop, "imgHalfUsed0");
    m_imgHalfUsed1 = m_finder.find<ImageView>(m_panDrop, "imgHalfUsed1");
    m_imgDropBoard = m_finder.find<ImageView>(m_panDrop, "imgDropBoard");
    m_imgDropBoard->setVisible(false);
    m_dropVideo1 = m_finder.find<ImageView>(m_panDrop, "dropVideo1");
    m_dropVideo2 = m_finder.find<ImageView>(m_panDrop, "dropVideo2");
    m_txtDrop = m_finder.find<Text>(m_panDrop, "txtDrop");
    m_imgBgBoard = m_finder.find<ImageView>(m_panDrop, "imgBgBoard");
    m_imgX0 = m_finder.find<ImageView>(m_panDrop, "imgX0");
    m_imgX1 = m_finder.find<ImageView>(m_panDrop, "imgX1");
    const Size size = m_panDrop->getContentSize();
    const Vec2 corner = m_panDrop->getPosition() - Vec2(size.width / 2.f, size.height / 2.f);
    m_dropArea = Rect(corner.x, corner.y, size.width, size.height);
}

void GameScene::findUndoWidgets(Node* panGame) {
    auto* undo = m_finder.find<Widget>(panGame, "panUnDo");
    m_imgUndoBg = bind<ImageView>(undo, "imgUndoBg", &GameScene::btnUndoTouched);
    m_imgFree = m_finder.find<ImageView>(undo, "imgFree");
    m_imgUndo = m_finder.find<ImageView>(undo, "imgUndo");
    m_imgLogoBg = m_finder.find<ImageView>(undo, "imgLogoBg");
    m_imgLogo = bind<ImageView>(undo, "imgLogo", &GameScene::btnHelpTouched);
    m_txtUndoNum = m_finder.find<Text>(undo, "txtUndoNum");
    m_hint.build(undo, m_imgLogoBg, [this] {
        playEffect("button.mp3");
        showHint();
    });
}

void GameScene::findBoardWidgets(Node* panGame) {
    auto* pop = m_finder.find<Widget>(panGame, "mPanMergedPop");
    m_popTemplate = pop;
    pop->removeFromParent();
    for (int c = 0; c < kColumns; ++c) {
        auto* place = m_finder.find<ImageView>(panGame, formatInt("imgPlace%d", c));
        place->setVisible(false);
        m_anchors[static_cast<std::size_t>(c)] = place->getPosition();
    }
    m_mPanNext = m_finder.find<Widget>(panGame, "mPanNext");
    m_mPanNext->setLocalZOrder(kNextPanelZOrder);
    m_mPanCurrent = bind<Widget>(panGame, "mPanCurrent", &GameScene::panCurrentTouched);
    m_mPanCurrent->setLocalZOrder(kCurrentPanelZOrder);
    m_counterPanelHome = m_panKa2048->getPosition();
    m_currentPanelHome = m_mPanCurrent->getPosition();
}

// Maps a touch (world) onto the centred 750-unit play area: the area's centring shift. With the
// exact fit of the tall layout the play area is not shifted, so the offset is 0 there and the
// dragged card stays under the finger.
void GameScene::computeDragOffset() {
    const Size visible = Director::getInstance()->getVisibleSize();
    m_dragOffset = Vec2(kDesignWidth / 2.f - visible.width / 2.f, 0.f);
}

void GameScene::playEffect(const char* file) {
    XSoundEngine::getInstance()->playEffect(file, false, 1.f, 0.f, 1.f);
}

std::string GameScene::scoreText(int value) {
    if (value <= kPlainScoreLimit) {
        return formatInt("%d", value);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2fk", static_cast<double>(value) / 1000.0);
    return text;
}

Color3B GameScene::levelColor(int level) {
    const int index = ((level % 10) + 10) % 10;
    return kLevelColors[static_cast<std::size_t>(index)];
}

Color3B GameScene::chainColor(int chainCount) {
    const int index = chainCount < 1 ? 0 : (chainCount > 9 ? 8 : chainCount - 1);
    return kChainColors[static_cast<std::size_t>(index)];
}

void GameScene::update(double dt) {
    // Time on the board counts as play; a pause screen over it does not.
    if (!m_gameEnded && m_game->getPauseLayer() == nullptr) {
        Statistics::getInstance()->addPlayTime(dt);
    }
    const int score = m_game->getScore();
    if (m_shownScore < score) {
        m_shownScore += rollingStep(score - m_shownScore);
        m_lbExp->setPercent(expPercent(*m_game));
    }
    m_txtScore->setString(scoreText(m_shownScore));
    if (m_shownTopScore < m_shownScore) {
        m_shownTopScore = m_shownScore;
        m_txtTopScore->setString(scoreText(m_shownTopScore));
    }
}

void GameScene::showShownScores() {
    m_shownScore = m_game->getScore();
    m_shownTopScore = m_game->getTopScore();
    m_txtScore->setString(scoreText(m_shownScore));
    m_txtTopScore->setString(scoreText(m_shownTopScore));
}

void GameScene::updateLvStatus() {
    const int level = m_game->getLevel();
    m_txtLvNow->setString(formatInt("%d", level));
    m_txtLvNext->setString(formatInt("%d", level + 1));
    m_imgLvNowBg->setColor(levelColor(level));
    m_imgLvNextBg->setColor(levelColor(level + 1));
    m_lbExp->setColor(levelColor(level));
    m_lbExp->setPercent(expPercent(*m_game));
}

void GameScene::updateKa2048Count() {
    const int count = m_game->getKa2048Count();
    m_txtMergedNum->setString(formatInt("x%d", count));
    m_panKa2048->setVisible(count >= 1);
}

void GameScene::videoStatusCheck(double /*dt*/) {
    updateUndoStatus();
    updateDropStatus();
}

void GameScene::setUiTheme(CardTheme theme) {
    const CTheme& palette = CTheme::get(theme);
    m_mPanBg->setColor(palette.getColor(0));
    for (ImageView* image : {m_mImgPause, m_imgHightScore, m_imgBgBoard, m_imgX0, m_imgX1}) {
        image->setColor(palette.getColor(1));
    }
    for (Text* text : {m_txtTopScore, m_txtScore, m_txtDrop}) {
        text->setTextColor(palette.getColor4B(1));
    }
    m_mImgBarBg->setColor(palette.getColor(5));
    for (ImageView* piece : m_dangerLines) {
        piece->setColor(palette.getColor(6));
    }
    for (ImageView* image : {m_imgHalfUsed0, m_imgHalfUsed1, m_imgDropBoard}) {
        image->setColor(palette.getColor(9));
    }
    m_imgUndoBg->setColor(palette.getColor(7));
    m_imgLogoBg->setColor(palette.getColor(8));
    m_hint.setColor(palette.getColor(8));
    m_txtDrop->setString(GameUtils::getInstance()->i18N("DISCARD"));
}

void GameScene::setTheme(CardTheme theme) {
    m_cardTheme = theme;
    setUiTheme(theme);
    for (const auto& column : m_board) {
        for (CCard* card : column) {
            if (card != nullptr) {
                card->setCardTheme(theme);
            }
        }
    }
    for (CCard* card : {m_currentCard, m_nextCard}) {
        if (card != nullptr) {
            card->setCardTheme(theme);
        }
    }
}

void GameScene::btnPauseTouched(Ref* sender, TouchEventType type) {
    auto* button = dynamic_cast<Node*>(sender);
    switch (type) {
    case TouchEventType::BEGAN:
        playEffect("button.mp3");
        button->setScale(kPauseScale);
        break;
    case TouchEventType::ENDED:
        button->setScale(1.f);
        openPause();
        break;
    case TouchEventType::CANCELED:
        button->setScale(1.f);
        break;
    default:
        break;
    }
}

void GameScene::openPause() {
    // Once the game is over there is nothing left to pause: the result screen is coming.
    if (!m_gameEnded) {
        saveGame();
        if (PauseLayer* pause = PauseLayer::create()) {
            addChild(pause);
        }
    }
}

void GameScene::btnHelpTouched(Ref* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::ENDED) {
        return;
    }
    if (HelpLayer* help = HelpLayer::create()) {
        addChild(help, kTutorialZOrder);
    }
}

void GameScene::showHint() {
    endHint();
    if (m_gameEnded || m_discarding || m_currentCard == nullptr || m_topCards[0] == nullptr) {
        return;
    }
    const std::vector<rules::RankedMove> ranked = rules::rankMoves(m_model, HintButton::kDepth);
    if (ranked.empty()) {
        return;
    }
    const int move = ranked.front().move;
    if (move == rules::kDiscardMove) {
        m_hint.show(
            move, [this](bool on) { on ? moveInDrop() : moveOutDrop(); }, this);
    } else if (CCard* top = m_topCards[static_cast<std::size_t>(move)]) {
        const RefPtr<CCard> card(top); // the light goes out on it even once it has left the board
        m_hint.show(
            move, [card](bool on) { on ? card->cardMoveIn() : card->cardMoveOut(); }, this);
    }
}

void GameScene::upgradeLv() {
    playEffect("LevelUp2.wav");
    if (LevelUpDialog* dialog = LevelUpDialog::create()) {
        DialogFrame::present(this, dialog, kLevelUpZOrder);
    }
    updateLvStatus();
}

void GameScene::showUnlockCard(int num) {
    playEffect("LevelUp2.wav");
    if (UnlockCardDialog* dialog = UnlockCardDialog::create()) {
        dialog->setCard(num);
        DialogFrame::present(this, dialog, kTutorialZOrder);
    }
    updateLvStatus();
}

void GameScene::showUnlockTheme(int theme) {
    playEffect("Achievement03.wav");
    if (UnlockThemeDialog* dialog = UnlockThemeDialog::create()) {
        dialog->setUnlockId(theme);
        DialogFrame::present(this, dialog, kTutorialZOrder);
    }
    updateLvStatus();
}

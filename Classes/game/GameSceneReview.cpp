// The review of a finished game on the play screen: its positions one at a time, each move
// marked with the strong player's judgement (worked out meanwhile by review::ReviewJudges), the
// played move ringed and the best one lit, with buttons and keys to go back, forward and play.
#include "game/GameScene.h"
#include "game/Spoken.h"

#include "GameUtils.h"
#include "KaCardGame.h"
#include "card/CCard.h"
#include "game/GameRecords.h"
#include "ui/ScreenOpeners.h"
#include "ui/TextButton.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Motion.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// From a position's rest to the next move while the review plays, seconds at 1x speed.
constexpr double kReviewBeat = 0.8;
// The card in hand's flight to its column in a replayed placement, seconds at 1x speed.
constexpr float kReviewFlight = 0.25f;
constexpr int kReviewZOrder = 5000;
constexpr float kLineFontSize = 26.f;
constexpr float kMarkFontSize = 24.f;
constexpr float kSummaryFontSize = 22.f;
constexpr float kMarkPadding = 36.f;
constexpr float kMarkHeight = 42.f;
constexpr float kFallbackLineY = 455.f;
constexpr float kButtonWidth = 165.f;
constexpr float kButtonHeight = 72.f;
constexpr float kButtonGap = 20.f;
constexpr float kButtonsY = 50.f; // above the visible bottom
const Color4B kLineColour{40, 40, 48, 255};
const Color4B kSummaryColour{96, 100, 112, 255};

// Each mark's pill colour (none: the neutral one of the end and of a move not judged yet).
Color3B markColour(review::Mark mark) {
    switch (mark) {
    case review::Mark::Best:
        return {32, 160, 80};
    case review::Mark::Good:
        return {120, 176, 48};
    case review::Mark::Mistake:
        return {232, 140, 24};
    case review::Mark::BigMistake:
        return {208, 48, 40};
    case review::Mark::None:
        break;
    }
    return {96, 100, 112};
}

// The hint and the help have nothing to offer over a finished game.
void hideNamed(Node* root, const std::array<const char*, 3>& names) {
    for (Node* child : root->getChildren()) {
        for (const char* name : names) {
            if (child->getName() == name) {
                child->setVisible(false);
            }
        }
        hideNamed(child, names);
    }
}

std::string moveName(int move) {
    GameUtils* utils = GameUtils::getInstance();
    if (move == rules::kDiscardMove) {
        return utils->i18N("REVIEW_DISCARD");
    }
    if (move == rules::kUndoMove) {
        return utils->i18N("REVIEW_UNDO");
    }
    return spoken::fill(utils->i18N("REVIEW_COLUMN"), {std::to_string(move + 1)});
}

} // namespace

bool GameScene::hasReviewableGame() {
    return !records::finished(*SettingsStore::getInstance()).empty();
}

bool GameScene::openLatestReview() {
    return openFinishedReview(1);
}

bool GameScene::openFinishedReview(int n, const screenopeners::GamesPlace* from) {
    Director* director = Director::getInstance();
    if (director->isInTransition()) {
        return false;
    }
    const std::vector<rules::GameRecord> games = records::finished(*SettingsStore::getInstance());
    if (n < 1 || n > static_cast<int>(games.size())) {
        return false;
    }
    std::string damage;
    const std::optional<review::ReviewGame> game =
        review::reviewGameOf(games[static_cast<std::size_t>(n - 1)], damage);
    if (!game) {
        logWarning("GameScene: finished game %d cannot be reviewed (%s)", n, damage.c_str());
        return false;
    }
    // Every screen of the player's lets go of their profile before the review's copy is
    // installed: the running game is stored, and no screen that goes tells the copy it left.
    KaCardGame* profile = KaCardGame::getInstance();
    if (GameScene* play = getInstance()) {
        if (play->m_mode == Mode::Play && !play->isDecided()) {
            play->saveGame();
        }
        play->letGoOfProfile();
    }
    profile->setPauseLayer(nullptr);
    profile->setMenuScene(nullptr);
    director->replaceSceneWithFade(createReviewScene(*game, from), screenopeners::kFadeSeconds);
    return true;
}

std::string GameScene::reviewMarkText(const review::Judgement& judgement) {
    GameUtils* utils = GameUtils::getInstance();
    switch (judgement.mark) {
    case review::Mark::Best:
        return utils->i18N("REVIEW_BEST");
    case review::Mark::Good:
        return utils->i18N("REVIEW_GOOD");
    case review::Mark::Mistake:
    case review::Mark::BigMistake:
        return spoken::fill(
            utils->i18N(judgement.mark == review::Mark::Mistake ? "REVIEW_MISTAKE" : "REVIEW_BIG_MISTAKE"),
            {scoreText(static_cast<int>(std::lround(judgement.lost))), moveName(judgement.best)});
    case review::Mark::None:
        break;
    }
    return utils->i18N("REVIEW_UNDO_MARK");
}

void GameScene::buildReview() {
    hideNamed(m_mPanGame, {"btnHint", "imgLogoBg", "imgLogo"});
    const float lineY = m_hud.dangerLine() == nullptr ? kFallbackLineY : m_hud.dangerLine()->getPositionY();
    const auto addText = [this](const char* name, float size, const Color4B& colour, float y) {
        Text* text = Text::create("", textbutton::kFont, size);
        if (text != nullptr) {
            text->setName(name);
            text->setTextColor(colour);
            text->setPosition(Vec2(375.f, y));
            m_mPanGame->addChild(text, kReviewZOrder + 1);
        }
        return text;
    };
    m_txtReviewMove = addText("txtReviewMove", kLineFontSize, kLineColour, lineY - 30.f);
    m_imgReviewMark = ImageView::create("btn_pill_bg.png");
    if (m_imgReviewMark != nullptr) {
        m_imgReviewMark->setName("imgReviewMark");
        m_imgReviewMark->setScale9Enabled(true);
        m_imgReviewMark->ignoreContentAdaptWithSize(false);
        m_imgReviewMark->setPosition(Vec2(375.f, lineY - 72.f));
        m_mPanGame->addChild(m_imgReviewMark, kReviewZOrder);
    }
    m_txtReviewMark = addText("txtReviewMark", kMarkFontSize, Color4B::WHITE, lineY - 72.f);
    m_txtReviewSummary = addText("txtReviewSummary", kSummaryFontSize, kSummaryColour, lineY - 112.f);

    buildReviewButtons();
    m_reviewJudges =
        std::make_unique<review::ReviewJudges>(m_review, rules::SearchLimits{rules::kHintBudget});
    showReviewPosition(0);
}

void GameScene::buildReviewButtons() {
    // Over everything of the screen but the review's own buttons: nothing of the game is played.
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();
    const Size visible = Director::getInstance()->getVisibleSize();
    Layout* cover = Layout::create();
    cover->setName("reviewCover");
    cover->setAnchorPoint(Vec2(0.f, 0.f));
    cover->setPosition(origin);
    cover->setContentSize(visible);
    cover->setTouchEnabled(true);
    addChild(cover, kReviewZOrder);

    const CTheme& palette = CTheme::get(m_cardTheme);
    enum Action { kBack, kPlay, kNext, kMenu };
    struct Button {
        const char* name;
        const char* label;
        Action action;
    };
    const char* leaveLabel = m_reviewFrom ? "REVIEW_TO_GAMES" : "BTN_MENU"; // back to the list
    const std::array<Button, 4> buttons = {{{"btnReviewBack", "REVIEW_BACK", kBack},
                                            {"btnReviewPlay", "REVIEW_PLAY", kPlay},
                                            {"btnReviewNext", "REVIEW_NEXT", kNext},
                                            {"btnReviewMenu", leaveLabel, kMenu}}};
    const float left = origin.x + visible.width / 2.f - 1.5f * (kButtonWidth + kButtonGap);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Action action = buttons[i].action;
        Layout* button = textbutton::make(
            buttons[i].name, GameUtils::getInstance()->i18N(buttons[i].label),
            Size(kButtonWidth, kButtonHeight), palette.getColor(static_cast<int>(2 + i % 3)),
            [this, action](Ref* /*sender*/, TouchEventType type) {
                // Left for the menu, the review fades out with its judging stopped: a press
                // during the fade is not taken.
                if (type != TouchEventType::ENDED || m_shownLeft) {
                    return;
                }
                playEffect("button.mp3");
                switch (action) {
                case kPlay:
                    toggleReviewPlay();
                    break;
                case kMenu:
                    leaveShownGame();
                    break;
                case kBack:
                case kNext:
                    setReviewPlaying(false);
                    stepReview(action == kBack ? -1 : 1);
                    break;
                }
            },
            kMarkFontSize);
        if (button == nullptr) {
            continue;
        }
        button->setPosition(
            Vec2(left + static_cast<float>(i) * (kButtonWidth + kButtonGap), origin.y + kButtonsY));
        addChild(button, kReviewZOrder + 1);
        m_reviewButtons[i] = button;
    }
}

review::Judgement GameScene::getReviewJudgement(std::size_t index) const {
    const std::optional<review::Judgement> judgement =
        m_reviewJudges != nullptr ? m_reviewJudges->get(index) : std::nullopt;
    return judgement.value_or(review::Judgement{});
}

void GameScene::showReviewPosition(std::size_t at) {
    settleReviewBoard();
    m_reviewAt = std::min(at, m_review.positions.size() - 1);
    moveOutDrop();
    cleanGame();
    for (int c = 0; c < kColumns; ++c) {
        resetColumn(c);
    }
    m_model = m_review.positions[m_reviewAt];
    m_game->showCounters(m_model.counters());
    buildBoardFromModel();
    showReviewStatus(true);
}

void GameScene::showReviewStatus(bool interrupt) {
    holdLastPlacedCard();
    updateDropStatus();
    updateUndoStatus();
    updateLvStatus();
    m_hud.showScores();
    showReviewTexts();
    if (m_txtReviewMove != nullptr && m_txtReviewMark != nullptr) {
        spoken::say(m_txtReviewMove->getString() + ". " + m_txtReviewMark->getString(), interrupt);
    }
}

void GameScene::holdLastPlacedCard() {
    m_lastPlacedCard.reset();
    if (m_model.canUndo()) {
        m_lastPlacedCard = getBoardCard(m_model.lastColumn(), m_model.lastSlot());
    }
}

void GameScene::stepReview(int step) {
    const std::size_t last = m_review.positions.size() - 1;
    if (step < 0) {
        // During a replay m_reviewAt is already the position after the move: one back is the
        // position the move started from.
        const auto back = static_cast<std::size_t>(-static_cast<long>(step));
        showReviewPosition(m_reviewAt > back ? m_reviewAt - back : 0);
        return;
    }
    if (step == 0) {
        return;
    }
    if (step > 1) {
        showReviewPosition(std::min(m_reviewAt + static_cast<std::size_t>(step), last)); // a jump
        return;
    }
    if (m_reviewReplaying) {
        showReviewPosition(m_reviewAt); // the running move ends at once, at rest
    }
    if (m_reviewAt < last) {
        replayReviewMove(m_reviewAt);
    } else {
        setReviewPlaying(false);
    }
}

// The move played as the player played it: a placement flies the card in hand to its column
// (as a drag would bring it there) and lands, merges, bombs or clears as in play; a discard
// flies to the discard area; an undo takes the card back.
void GameScene::replayReviewMove(std::size_t move) {
    const int played = m_review.moves[move];
    m_reviewAt = move + 1;
    m_reviewReplaying = true;
    // The marks belong to the positions: none shows while the move plays.
    m_reviewLit = -1;
    cardMoveOutAll();
    moveOutDrop();
    if (m_cursorRing != nullptr) {
        m_cursorRing->setVisible(false);
    }
    if (m_txtReviewMark != nullptr && m_imgReviewMark != nullptr) {
        m_txtReviewMark->setString("");
        m_imgReviewMark->setVisible(false);
    }
    if (played == rules::kUndoMove) {
        if (canTakeBack()) {
            performUndo();
        }
        return; // otherwise the board is seen not to rest as recorded, and is set up as it is
    }
    m_reviewDeal = m_review.positions[m_reviewAt].next();
    if (played == rules::kDiscardMove) {
        // A discard made with a video's discard: the copy's profile gets the one the video gave.
        m_game->setDropCapacity(std::max(1, m_game->getDropCapacity()));
        chooseDiscard();
        return;
    }
    const CCard* top = getTopCard(played);
    if (reducedMotion() || top == nullptr || m_currentCard == nullptr) {
        chooseColumn(played);
        return;
    }
    // Where the panel goes so that the card at its centre lands on the slot the card takes.
    Node* parent = m_mPanCurrent->getParent();
    const Size panel = m_mPanCurrent->getContentSize();
    const Vec2 cardAt = parent->convertToNodeSpace(
        m_mPanCurrent->convertToWorldSpace(Vec2(panel.width / 2.f, panel.height / 2.f)));
    const int slot = std::min(m_model.board().top(played) + 1, kMaxSlot);
    const Vec2 slotAt = parent->convertToNodeSpace(m_mPanGame->convertToWorldSpace(
        m_positions[static_cast<std::size_t>(played)][static_cast<std::size_t>(slot)]));
    auto* flight = Sequence::create({
        EaseSineInOut::create(MoveTo::create(kReviewFlight, m_mPanCurrent->getPosition() + slotAt - cardAt)),
        CallFunc::create([this, played] { chooseColumn(played); }),
    });
    flight->setTag(kReviewFlightTag);
    m_mPanCurrent->runAction(flight);
}

void GameScene::settleReviewBoard() {
    m_reviewReplaying = false;
    m_reviewDeal.reset();
    m_mPanCurrent->stopAllActions();
    m_mPanCurrent->setPosition(m_currentPanelHome);
    m_discarding = false;
    m_hud.stop2048Counter();
    std::vector<Node*> pops;
    for (Node* child : m_mPanGame->getChildren()) {
        if (child->getName() == kPopHolderName) {
            pops.push_back(child);
        }
    }
    for (Node* pop : pops) {
        pop->removeFromParent();
    }
}

bool GameScene::isReviewBoardBusy() const {
    if (isBoardBusy() || m_mPanCurrent->getActionByTag(kReviewFlightTag) != nullptr) {
        return true;
    }
    // A top card still landing or popping: the position it shows is not yet the one at rest.
    for (const CCard* top : m_topCards) {
        if (top != nullptr && top->getInAction()) {
            return true;
        }
    }
    return false;
}

// The cards on the board and in hand are those of `position`, slot by slot.
bool GameScene::showsReviewPosition(const rules::Game& position) const {
    const auto kindOf = [](const CCard* card) {
        return card == nullptr ? -1 : static_cast<int>(card->getNum());
    };
    if (kindOf(m_currentCard) != position.current().kind || kindOf(m_nextCard) != position.next().kind) {
        return false;
    }
    const rules::Board& board = position.board();
    for (int c = 0; c < kColumns; ++c) {
        for (int s = 0; s < kSlots; ++s) {
            const CCard* card = getBoardCard(c, s);
            const bool held = s <= board.top(c);
            if (!held ? card != nullptr
                      : card == nullptr || kindOf(card) != board.at(c, s).kind ||
                            card->hasBackItem() != board.at(c, s).undoItem) {
                return false;
            }
        }
    }
    return true;
}

void GameScene::reviewMoveRested() {
    m_reviewReplaying = false;
    const rules::Game& position = m_review.positions[m_reviewAt];
    if (!showsReviewPosition(position) || m_model.boardText() != position.boardText()) {
        logWarning("GameScene: review move %zu did not come to rest as recorded; shown as recorded",
                   m_reviewAt);
        showReviewPosition(m_reviewAt);
    } else {
        // The counters as recorded (a video's discard, the undos spent), the board as it lies.
        m_model = position;
        m_game->showCounters(m_model.counters());
        // Said after what the move did, as the play screen said it.
        showReviewStatus(false);
    }
    m_reviewWait = kReviewBeat;
    if (m_reviewAt + 1 >= m_review.positions.size()) {
        setReviewPlaying(false);
    }
}

void GameScene::toggleReviewPlay() {
    if (!m_reviewPlaying && m_reviewAt + 1 >= m_review.positions.size()) {
        showReviewPosition(0); // played to its end: playing starts it again
    }
    setReviewPlaying(!m_reviewPlaying);
}

void GameScene::setReviewPlaying(bool playing) {
    m_reviewPlaying = playing;
    m_reviewWait = kReviewBeat;
    textbutton::setLabel(m_reviewButtons[1],
                         GameUtils::getInstance()->i18N(playing ? "REVIEW_PAUSE" : "REVIEW_PLAY"));
}

bool GameScene::onReviewKey(const std::string& key) {
    if (m_shownLeft) {
        return true; // fading out to the menu, as the buttons
    }
    if (key == "left" || key == "right") {
        setReviewPlaying(false);
        stepReview(key == "left" ? -1 : 1);
    } else if (key == "space" || key == "return") {
        toggleReviewPlay();
    } else if (key == "escape") {
        leaveShownGame();
    }
    return true; // nothing of the game is played in a review
}

void GameScene::updateReview(double dt) {
    if (m_leaveWanted && !Director::getInstance()->isInTransition()) {
        leaveShownGame();
        return;
    }
    if (m_shownLeft || m_reviewJudges == nullptr) {
        return;
    }
    m_reviewJudges->step();
    if (m_reviewReplaying) {
        if (!isReviewBoardBusy()) {
            reviewMoveRested();
        }
        return;
    }
    if (m_reviewJudged != m_reviewJudges->judgedCount()) {
        showReviewTexts(); // the move shown or the summary may be judged now
    }
    if (m_reviewPlaying) {
        m_reviewWait -= dt * static_cast<double>(getActionSpeed());
        if (m_reviewWait <= 0.0) {
            m_reviewWait = kReviewBeat;
            stepReview(1);
        }
    }
}

// The line of the move, its mark in the mark's colour, the ring round the move played, the
// light on the best one, and the summary line (or how far the judging has come).
void GameScene::showReviewTexts() {
    GameUtils* utils = GameUtils::getInstance();
    const std::size_t moves = m_review.moves.size();
    const bool atEnd = m_reviewAt >= moves;
    std::optional<review::Judgement> judgement;
    if (!atEnd) {
        judgement = m_reviewJudges->get(m_reviewAt);
    }
    const int played = atEnd ? -1 : m_review.moves[m_reviewAt];
    std::string line;
    std::string mark;
    if (atEnd) {
        line = spoken::fill(utils->i18N("REVIEW_END"), {scoreText(m_model.counters().score)});
    } else {
        line = spoken::fill(utils->i18N("REVIEW_MOVE"),
                            {std::to_string(m_reviewAt + 1), std::to_string(moves), moveName(played)});
        mark = judgement ? reviewMarkText(*judgement) : utils->i18N("REVIEW_JUDGING");
    }
    if (m_txtReviewMove != nullptr) {
        m_txtReviewMove->setString(line);
    }
    if (m_txtReviewMark != nullptr && m_imgReviewMark != nullptr) {
        m_txtReviewMark->setString(mark);
        m_imgReviewMark->setVisible(!mark.empty());
        m_imgReviewMark->setContentSize(
            {m_txtReviewMark->getContentSize().width + kMarkPadding, kMarkHeight});
        m_imgReviewMark->setColor(markColour(judgement ? judgement->mark : review::Mark::None));
    }
    m_reviewJudged = m_reviewJudges->judgedCount();
    const bool finished = m_reviewJudged >= moves;
    std::string summary;
    if (finished) {
        const rules::ReviewSummary totals = review::summarise(m_reviewJudges->all());
        summary = spoken::fill(utils->i18N("REVIEW_SUMMARY"),
                               {std::to_string(totals.accuracy()), std::to_string(totals.bigMistakes)});
    } else {
        summary = spoken::fill(utils->i18N("REVIEW_JUDGING_ALL"),
                               {std::to_string(m_reviewJudged), std::to_string(moves)});
    }
    if (m_txtReviewSummary != nullptr) {
        m_txtReviewSummary->setString(summary);
    }
    showReviewMoves(played, judgement && judgement->mark != review::Mark::None ? judgement->best : -1);
}

void GameScene::showReviewMoves(int played, int best) {
    // The move played: the column cursor's ring round its column or the discard area.
    if (played >= 0 && played <= kColumns) {
        m_cursor = played;
        showCursor();
    } else if (m_cursorRing != nullptr) {
        m_cursorRing->setVisible(false);
    }
    moveOutDrop();
    m_reviewLit = best;
    if (best == rules::kDiscardMove) {
        moveInDrop();
    } else if (best >= 0) {
        if (CCard* top = m_topCards[static_cast<std::size_t>(best)]) {
            top->cardMoveIn();
        }
    }
}

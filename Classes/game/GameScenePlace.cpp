// Placing and merging: placing the card in hand on a column, the chain of
// merges down the column, the bomb and the 2048 clear.
#include "game/GameScene.h"

#include "KaCardGame.h"
#include "card/CCard.h"
#include "game/DailyDeal.h"
#include "game/Statistics.h"

#include "engine/actions/Actions.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/io/SettingsStore.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

#include <cstdio>

using namespace engine;

namespace {

constexpr int kCardZOrder = 100; // a card in slot s sits at 100 + s
constexpr int kPopZOrder = 2000;
constexpr float kEarlyOverTest = 0.5f; // the game-over test after a placement that merges

// One chain link: slide onto the lower card, shrink (the merge), grow back.
constexpr float kLinkSlide = 0.2f;
constexpr float kLinkShrink = 0.18f;
constexpr float kLinkScaleDown = 0.01f;

// The bomb: one card every 0.2 s from the top down, each turning for 0.5 s before it goes.
constexpr float kBombStep = 0.2f;
constexpr float kBombTurn = 0.5f;

// The 2048: the card flies to the middle for 1.2 s while the counter shows itself (the HUD's).
constexpr float kClearSeconds = 1.2f;
const Vec2 kClearTarget(375.f, 705.f);

constexpr float kPopRise = 60.f;
constexpr float kPopSeconds = 1.5f;
// A pop starts over the lower body of its card, so that it rises clear of the numbers above;
// pops of one chain stack upward, each older one kept a gap below the newer.
constexpr float kPopBelowCentre = 50.f;
constexpr float kPopGap = 4.f;
constexpr const char* kPopHolderName = "chainPopHolder";

} // namespace

rules::DealView GameScene::dealView() {
    if (m_game->isDaily()) {
        return rules::DealView{m_game->getScore(), daily::kDealLevel, &m_dailyRandom};
    }
    return rules::DealView{m_game->getScore(), m_game->getLevel(), &KaCardGame::dealRandom()};
}

KaCardGame::Pending GameScene::uncredited() const {
    KaCardGame::Pending pending;
    for (const rules::Event& event : m_running.uncredited()) {
        switch (event.type) {
        case rules::EventType::Link:
            pending.linkPoints.push_back(event.points);
            break;
        case rules::EventType::UndoItems:
            pending.undoItems += event.count;
            break;
        case rules::EventType::Cleared:
            ++pending.clears2048;
            break;
        default:
            break;
        }
    }
    return pending;
}

void GameScene::creditRunningMoves() {
    m_running.creditAll(*m_game);
}

void GameScene::addUndoItem(int column, int slot) {
    CCard* card = column < 0 ? m_currentCard : getBoardCard(column, slot);
    if (card != nullptr) {
        m_model.addUndoItem(column, slot);
        card->addBackItem();
    }
}

void GameScene::runBoardTimer(FiniteTimeAction* action) {
    action->setTag(kBoardTimerTag);
    runAction(action);
}

void GameScene::returnCurrentHome() {
    m_mPanCurrent->setPosition(m_currentPanelHome);
    cardMoveOutAll();
    moveOutDrop();
}

void GameScene::cardMoveOutAll() {
    for (CCard* top : m_topCards) {
        if (top != nullptr) {
            top->cardMoveOut();
        }
    }
}

// Slot 10 only takes a card that merges at once, a wild or a bomb; there is no slot 11.
bool GameScene::checkCanPlace(int column, int slot) const {
    return m_currentCard != nullptr && column >= 0 && column < kColumns &&
           slot == m_model.board().top(column) + 1 && m_model.canPlace(column);
}

void GameScene::seatCard(CCard* card, int column, int slot) {
    const auto c = static_cast<std::size_t>(column);
    const auto s = static_cast<std::size_t>(slot);
    m_mPanGame->addChild(card, kCardZOrder + slot);
    card->placeCard(m_positions[c][s]);
    card->setCol(column);
    card->setRow(slot);
    m_board[c][s] = card;
    m_topCards[c] = card;
}

// The placement, with everything it stores on the way (a tutorial seen, the first link's
// points, a level or a deck gained, the end of the game), is one transaction with the board it
// leaves.
void GameScene::placeCard(int column, int slot) {
    const auto c = static_cast<std::size_t>(column);
    SettingsStore::Transaction transaction(*m_store);
    cardMoveOutAll();
    rules::Events events;
    if (!m_model.place(column, events, dealView())) {
        m_mPanCurrent->setPosition(m_currentPanelHome);
        return;
    }
    Statistics::getInstance()->recordMove(events);
    CCard* landedOn = m_topCards[c];

    const RefPtr<CCard> card(m_currentCard);
    card->removeFromParent();
    seatCard(card.get(), column, slot);
    m_lastPlacedCard = card;
    m_currentCard = nullptr;

    m_mPanCurrent->setPosition(m_currentPanelHome);
    nextCard();
    updateUndoStatus();

    bool wild = false;
    for (const rules::Event& event : events) {
        switch (event.type) {
        case rules::EventType::Bomb:
            explodeColumn(column, slot);
            storeGame();
            return;
        case rules::EventType::WildTook:
            wild = true;
            break;
        default:
            break;
        }
    }
    m_running.add(events);
    playEffect("Outerglow4.wav");
    if (wild) {
        if (landedOn->getNum() == CARD_NUM_BASE) {
            card->setCarNum(CARD_NUM_64);
        } else {
            card->setNum(landedOn->getNum()); // the face changes with the merge
            playEffect("WildCardMerge.wav");
        }
    }
    if (!m_running.empty(column)) {
        mergedCard(column);
        runBoardTimer(Sequence::create(
            {DelayTime::create(kEarlyOverTest), CallFunc::create([this] { endGameIfOver(); })}));
    } else {
        card->placeAction();
        m_chainCounts[c] = 0;
        endGameIfOver();
    }
    storeGame();
}

// The bomb takes itself and every card below it, one every 0.2 s; it scores nothing.
void GameScene::explodeColumn(int column, int fromSlot) {
    const auto c = static_cast<std::size_t>(column);
    playEffect("BombCardExplosion.wav");
    CCard* base = m_board[c][0];
    m_topCards[c] = base;
    base->setInAction(true);
    float delay = 0.f;
    for (int slot = fromSlot; slot >= 1; --slot) {
        CCard* card = m_board[c][static_cast<std::size_t>(slot)];
        if (card == nullptr) {
            continue;
        }
        ParticleSystem* burst = ParticleSystem::create("bomb.plist");
        if (burst != nullptr) {
            card->addChild(burst);
            burst->setPosition(card->getContentSize().width / 2.f, card->getContentSize().height / 2.f);
            burst->stopSystem(); // it bursts when its card's turn comes
        }
        card->runAction(Sequence::create({
            DelayTime::create(delay),
            CallFunc::create([burst] {
                if (burst != nullptr) {
                    burst->resetSystem();
                }
            }),
            OrbitCamera::create(kBombTurn, 1.f, 0.f, -180.f, 180.f, 0.f, 0.f),
            CallFunc::create([this, card, c, slot] {
                card->died();
                m_board[c][static_cast<std::size_t>(slot)] = nullptr;
            }),
        }));
        delay += kBombStep;
    }
    const RefPtr<CCard> keepBase(base);
    runBoardTimer(Sequence::create({
        DelayTime::create(delay + kBombTurn),
        CallFunc::create([keepBase] { keepBase->setInAction(false); }),
    }));
}

void GameScene::endGameIfOver() {
    // While a chain still runs on a column the game goes on: the chain may free its column, its
    // own end runs this test again, and the points it has yet to score must reach the profile
    // before the game's counters are closed. This also covers the early test after a merge.
    for (int c = 0; c < kColumns; ++c) {
        const CCard* top = m_topCards[static_cast<std::size_t>(c)];
        if (m_chainCounts[static_cast<std::size_t>(c)] > 0 && top != nullptr && top->getInAction()) {
            return;
        }
    }
    if (checkGameOver()) {
        endGame();
    }
}

// One link of a chain at the top of `column`, as the model played it; each link starts the next
// when it ends.
void GameScene::mergedCard(int column) {
    const auto c = static_cast<std::size_t>(column);
    CCard* top = m_topCards[c];
    const int slot = top->getRow();
    CCard* lower = slot >= 2 ? m_board[c][static_cast<std::size_t>(slot - 1)] : nullptr;
    if (!m_running.nextIs(column, rules::EventType::Link) || lower == nullptr) {
        m_chainCounts[c] = 0;
        top->setInAction(false);
        endGameIfOver();
        return;
    }
    top->setInAction(true);
    m_chainCounts[c] = m_running.next(column).chain;
    {
        // Stored with the board, so that a level-up's experience never falls behind the save.
        SettingsStore::Transaction transaction(*m_store);
        m_running.creditNext(column, *m_game);
        storeGame();
    }
    top->runAction(Sequence::create({
        EaseSineIn::create(MoveTo::create(kLinkSlide, m_positions[c][static_cast<std::size_t>(slot - 1)])),
        EaseSineIn::create(ScaleTo::create(kLinkShrink, kLinkScaleDown)),
        CallFunc::create([this, column, top, lower, slot] { finishLink(column, top, lower, slot); }),
        EaseSineOut::create(ScaleTo::create(kLinkShrink, 1.f)),
        CallFunc::create([this, column, top] {
            m_board[static_cast<std::size_t>(column)][0]->getCardBg()->setVisible(true);
            playEffect("MergeCards4.wav");
            const auto col = static_cast<std::size_t>(column);
            const int count = m_chainCounts[col];
            if (count > 1) {
                showChainPop(top, count);
            }
            if (m_running.nextIs(column, rules::EventType::Cleared)) {
                merged2048(column);
            } else {
                mergedCard(column);
            }
        }),
    }));
}

// The middle of a link (0.38 s): the upper card absorbs the lower one and takes its slot; the
// undo items the two carried are credited with the link's own step.
void GameScene::finishLink(int column, CCard* card, CCard* lower, int slot) {
    const auto c = static_cast<std::size_t>(column);
    {
        SettingsStore::Transaction transaction(*m_store);
        m_running.finish(column, rules::EventType::Link, *m_game);
        m_running.finish(column, rules::EventType::UndoItems, *m_game);
        storeGame();
    }
    for (CCard* merging : {card, lower}) {
        if (merging->hasBackItem()) {
            merging->removeBackItem();
        }
    }
    card->mergedCard(lower);
    card->setLocalZOrder(kCardZOrder - 1 + slot);
    if (slot - 1 == 1) {
        // While the card grows back its slot would show the empty column's outline beneath.
        m_board[c][0]->getCardBg()->setVisible(false);
    }
    m_board[c][static_cast<std::size_t>(slot - 1)] = card;
    m_board[c][static_cast<std::size_t>(slot)] = nullptr;
}

void GameScene::showChainPop(const CCard* card, int chainCount) {
    if (!m_popTemplate) {
        return;
    }
    auto* pop = dynamic_cast<Widget*>(m_popTemplate->clone());
    if (pop == nullptr) {
        return;
    }
    if (Node* background = pop->getChildByName("mPanMergedBg")) {
        background->setColor(chainColor(chainCount));
    }
    pop->setOpacity(255);
    if (auto* number = dynamic_cast<Text*>(pop->getChildByName("txtMergedPopNum"))) {
        char text[16];
        std::snprintf(text, sizeof text, "x%d", chainCount);
        number->setString(text);
        number->setTextColor(Color4B::WHITE);
    }
    // The pop rises inside a holder that stays where the stack puts it.
    Node* holder = Node::create();
    holder->setName(kPopHolderName);
    holder->setTag(card->getCol() + 1);
    const Vec2 start = card->getPosition() - Vec2(0.f, kPopBelowCentre);
    holder->setPosition(start);
    m_mPanGame->addChild(holder, kPopZOrder);
    pop->setPosition(Vec2::ZERO);
    holder->addChild(pop);
    stackChainPops(holder, pop->getContentSize().height);
    pop->runAction(Sequence::create({
        Spawn::create({MoveBy::create(kPopSeconds, Vec2(0.f, kPopRise)), FadeOut::create(kPopSeconds)}),
        CallFunc::create([holder] { holder->removeFromParent(); }),
    }));
}

// Older pops of the same column move down until each is clear below the next newer one.
void GameScene::stackChainPops(Node* newest, float popHeight) {
    std::vector<Node*> column;
    for (Node* child : m_mPanGame->getChildren()) {
        if (child != newest && child->getName() == kPopHolderName && child->getTag() == newest->getTag()) {
            column.push_back(child);
        }
    }
    float floor = newest->getPositionY(); // the newer pop's centre, rise included
    for (auto it = column.rbegin(); it != column.rend(); ++it) {
        Node* holder = *it;
        const float rise =
            holder->getChildren().empty() ? 0.f : holder->getChildren().front()->getPositionY();
        const float highest = floor - popHeight - kPopGap;
        if (holder->getPositionY() + rise > highest) {
            holder->setPositionY(highest - rise);
        }
        floor = holder->getPositionY() + rise;
    }
}

// The column's 2048 flies off and takes the whole column with it; the discards are refilled.
void GameScene::merged2048(int column) {
    const auto c = static_cast<std::size_t>(column);
    playEffect("2048Success2.wav");
    const int slot = m_topCards[c]->getRow();

    CCard* card = m_board[c][static_cast<std::size_t>(slot)];
    card->runAction(Sequence::create({
        Spawn::create({
            OrbitCamera::create(kClearSeconds, 1.f, 0.f, 0.f, 721.f, 0.f, 0.f),
            MoveTo::create(kClearSeconds, kClearTarget),
            ScaleTo::create(kClearSeconds, 2.f),
            FadeOut::create(kClearSeconds),
        }),
        CallFunc::create([this, c, slot] {
            for (int s = slot; s >= 1; --s) {
                if (CCard* gone = m_board[c][static_cast<std::size_t>(s)]) {
                    gone->died();
                    m_board[c][static_cast<std::size_t>(s)] = nullptr;
                }
            }
        }),
    }));
    CCard* base = m_board[c][0];
    m_topCards[c] = base;
    base->setInAction(true);
    run2048Counter(base, column);
}

// The counter shows itself in the middle, counts the new 2048 at 1.9 s, reopens the column
// and goes home. The base card is held in case the board was cleared meanwhile.
void GameScene::run2048Counter(CCard* base, int column) {
    const RefPtr<CCard> keepBase(base);
    m_hud.play2048Counter([this, keepBase, column] {
        {
            SettingsStore::Transaction transaction(*m_store);
            m_running.finish(column, rules::EventType::Cleared, *m_game);
            storeGame();
        }
        keepBase->setInAction(false);
        videoStatusCheck(0.f);
    });
}

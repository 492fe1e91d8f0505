// Placing and merging: placing the card in hand on a column, the chain of
// merges down the column, the bomb and the 2048 clear.
#include "game/GameScene.h"
#include "game/Spoken.h"

#include "KaCardGame.h"
#include "card/CCard.h"
#include "game/DailyDeal.h"
#include "game/Statistics.h"

#include "engine/actions/Actions.h"
#include "engine/base/Motion.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/io/SettingsStore.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace {

constexpr int kCardZOrder = 100; // a card in slot s sits at 100 + s
constexpr int kPopZOrder = 2000;
constexpr float kEarlyOverTest = 0.5f; // the game-over test after a placement that merges

// One chain link: slide onto the lower card, press down (the merge), grow back with a pop.
// The press stops at the size a pressed button takes: a card shrunk much further shows as a
// small card of its own over the body of the card above it, a ghost that the eye follows.
constexpr float kLinkSlide = 0.2f;
constexpr float kLinkShrink = 0.18f;
constexpr float kLinkScaleDown = 0.85f;
// The grow back, within the same 0.18 s: to the card's size, on to a short pop (0.1 s over
// its size) and down to 1.
constexpr float kLinkGrow = 0.08f;
constexpr float kLinkPopUp = 0.05f;
constexpr float kLinkPopScale = 1.15f;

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

} // namespace

rules::DealView GameScene::dealView() {
    if (m_mode == Mode::Watch) {
        return rules::DealView{m_game->getScore(), m_game->getLevel(), &m_dailyRandom};
    }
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
    card->setLargeNumber(false);
    card->placeCard(m_positions[c][s]);
    card->setCol(column);
    card->setRow(slot);
    m_board[c][s] = card;
    m_topCards[c] = card;
}

// The placement, with everything it stores on the way (a tutorial seen, the first link's
// points, a level or a deck gained, the end of the game), is one transaction with the board it
// leaves. The model takes the move at once, whatever still plays on the column; the card lands
// there at once or when the column's move ends, and `slot` is the model's.
void GameScene::placeCard(int column, int /*slot*/) {
    SettingsStore::Transaction transaction(*m_store);
    cardMoveOutAll();
    rules::Events events;
    const int hand = m_model.current().kind;
    // The review replays a recorded move with the card the record dealt after it.
    const bool placed = m_reviewDeal ? m_model.placeDealt(column, *m_reviewDeal, events)
                                     : m_model.place(column, events, dealView());
    m_reviewDeal.reset();
    if (!placed) {
        m_mPanCurrent->setPosition(m_currentPanelHome);
        return;
    }
    m_record.add(column, hand, m_model);
    Statistics::getInstance()->recordMove(events);
    spoken::say(spoken::move(events, column, m_model.counters().score) + ". " + spoken::hand(m_model));
    const RefPtr<CCard> card(m_currentCard);
    card->removeFromParent();
    m_lastPlacedCard = card;
    m_currentCard = nullptr;
    m_mPanCurrent->setPosition(m_currentPanelHome);
    nextCard();
    m_running.add(events);
    if (isColumnBusy(column)) {
        waitAboveColumn(column, card.get(), events);
    } else {
        landCard(column, card.get(), events);
    }
    updateUndoStatus();
    storeMove();
}

bool GameScene::isColumnBusy(int column) const {
    const auto c = static_cast<std::size_t>(column);
    return m_moveRunning[c] || !m_waiting[c].empty();
}

bool GameScene::isBoardBusy() const {
    bool busy = m_discarding || m_currentCard == nullptr;
    for (int c = 0; c < kColumns && !busy; ++c) {
        busy = isColumnBusy(c);
    }
    return busy;
}

std::vector<CCard*> GameScene::getWaitingCards(int column) const {
    std::vector<CCard*> cards;
    for (const WaitingCard& waiting : m_waiting[static_cast<std::size_t>(column)]) {
        cards.push_back(waiting.card.get());
    }
    return cards;
}

void GameScene::landCard(int column, CCard* card, const rules::Events& events) {
    const auto c = static_cast<std::size_t>(column);
    m_running.land(column);
    CCard* landedOn = m_topCards[c];
    int slot = landedOn->getRow() + 1;
    int wildKind = -1; // the kind the rules gave a wild card
    bool bomb = false;
    for (const rules::Event& event : events) {
        switch (event.type) {
        case rules::EventType::Placed:
            slot = event.slot;
            break;
        case rules::EventType::Bomb:
            bomb = true;
            break;
        case rules::EventType::WildTook:
            wildKind = event.kind;
            break;
        default:
            break;
        }
    }
    seatCard(card, column, slot);
    if (bomb) {
        m_moveRunning[c] = true;
        explodeColumn(column, slot);
        return;
    }
    playEffect("Outerglow4.wav");
    if (wildKind >= 0) {
        if (landedOn->getNum() == CARD_NUM_BASE) {
            card->setCarNum(static_cast<CardNum>(wildKind));
        } else {
            card->setNum(static_cast<CardNum>(wildKind)); // the face changes with the merge
            playEffect("WildCardMerge.wav");
        }
    }
    if (m_running.nextIs(column, rules::EventType::Link)) {
        m_moveRunning[c] = true;
        mergedCard(column);
        runBoardTimer(Sequence::create(
            {DelayTime::create(kEarlyOverTest), CallFunc::create([this] { endGameIfOver(); })}));
    } else {
        card->placeAction();
        m_chainCounts[c] = 0;
        endGameIfOver();
    }
}

// Waiting cards stand one slot step apart above the column's highest card, the oldest lowest,
// drawn over the column's cards.
void GameScene::waitAboveColumn(int column, CCard* card, const rules::Events& events) {
    card->setCol(column);
    card->setLargeNumber(false);
    m_waiting[static_cast<std::size_t>(column)].push_back(WaitingCard{RefPtr<CCard>(card), events});
    placeWaitingCards(column);
}

void GameScene::placeWaitingCards(int column) {
    const auto c = static_cast<std::size_t>(column);
    int highest = 0;
    for (int s = 1; s < kSlots; ++s) {
        if (m_board[c][static_cast<std::size_t>(s)] != nullptr) {
            highest = s;
        }
    }
    int slot = highest + 1;
    for (WaitingCard& waiting : m_waiting[c]) {
        CCard* card = waiting.card.get();
        const int shown = std::min(slot, kMaxSlot);
        if (card->getParent() == nullptr) {
            m_mPanGame->addChild(card, kCardZOrder + kSlots + slot);
        } else {
            card->setLocalZOrder(kCardZOrder + kSlots + slot);
        }
        card->placeCard(m_anchors[c] + Vec2(0.f, (1.f - static_cast<float>(shown)) * m_slotStep));
        ++slot;
    }
}

// Cards that only land (no chain, no bomb) leave the column quiet, so the next one lands too.
void GameScene::columnSettled(int column) {
    const auto c = static_cast<std::size_t>(column);
    m_moveRunning[c] = false;
    if (m_waiting[c].empty()) {
        return;
    }
    while (!m_moveRunning[c] && !m_waiting[c].empty()) {
        const WaitingCard waiting = m_waiting[c].front();
        m_waiting[c].pop_front();
        waiting.card->removeFromParent();
        landCard(column, waiting.card.get(), waiting.events);
    }
    placeWaitingCards(column);
    updateUndoStatus();
}

void GameScene::dropWaitingCards() {
    for (auto& column : m_waiting) {
        for (const WaitingCard& waiting : column) {
            waiting.card->removeFromParent();
        }
        column.clear();
    }
    m_moveRunning.fill(false);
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
            CallFunc::create([burst = RefPtr<ParticleSystem>(burst)] {
                if (burst) {
                    burst->resetSystem();
                }
            }),
            // With reduced motion the card fades where it lies for the turn's time.
            reducedMotion() ? static_cast<FiniteTimeAction*>(FadeOut::create(kBombTurn))
                            : OrbitCamera::create(kBombTurn, 1.f, 0.f, -180.f, 180.f, 0.f, 0.f),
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
        CallFunc::create([this, keepBase, column] {
            keepBase->setInAction(false);
            columnSettled(column);
        }),
    }));
}

void GameScene::endGameIfOver() {
    if (m_mode == Mode::Review) {
        return; // a reviewed game's last position rests on the board, as its end left it
    }
    // While a chain still runs on a column the game goes on: the chain may free its column, its
    // own end runs this test again, and the points it has yet to score must reach the profile
    // before the game's counters are closed. This also covers the early test after a merge.
    for (int c = 0; c < kColumns; ++c) {
        const CCard* top = m_topCards[static_cast<std::size_t>(c)];
        if (m_chainCounts[static_cast<std::size_t>(c)] > 0 && top != nullptr && top->getInAction()) {
            return;
        }
        if (!m_waiting[static_cast<std::size_t>(c)].empty()) {
            return; // its landing, and any chain after it, runs this test again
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
        columnSettled(column);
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
    // Once the card lies on the lower one the two press down as one, so no smaller card shows
    // over a whole one; the merged card grows back a little past its size and settles.
    top->runAction(Sequence::create({
        EaseSineIn::create(MoveTo::create(kLinkSlide, m_positions[c][static_cast<std::size_t>(slot - 1)])),
        CallFunc::create([lower] {
            lower->stopAllActions();
            lower->runAction(EaseSineIn::create(ScaleTo::create(kLinkShrink, kLinkScaleDown)));
        }),
        EaseSineIn::create(ScaleTo::create(kLinkShrink, kLinkScaleDown)),
        CallFunc::create([this, column, top, lower, slot] { finishLink(column, top, lower, slot); }),
        EaseSineOut::create(ScaleTo::create(kLinkGrow, 1.f)),
        EaseSineOut::create(ScaleTo::create(kLinkPopUp, kLinkPopScale)),
        EaseSineIn::create(ScaleTo::create(kLinkShrink - kLinkGrow - kLinkPopUp, 1.f)),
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
    if (!m_popTemplate || engine::reducedMotion()) {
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
    // With reduced motion it only fades, where it lies, for the flight's time.
    FiniteTimeAction* leave = reducedMotion()
                                  ? static_cast<FiniteTimeAction*>(FadeOut::create(kClearSeconds))
                                  : Spawn::create({
                                        OrbitCamera::create(kClearSeconds, 1.f, 0.f, 0.f, 721.f, 0.f, 0.f),
                                        MoveTo::create(kClearSeconds, kClearTarget),
                                        ScaleTo::create(kClearSeconds, 2.f),
                                        FadeOut::create(kClearSeconds),
                                    });
    card->runAction(Sequence::create({
        leave,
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
        if (m_board[static_cast<std::size_t>(column)][0] == keepBase.get()) {
            columnSettled(column);
        }
        videoStatusCheck(0.f);
    });
}

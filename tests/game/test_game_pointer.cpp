// Where drops and taps land on the real play screen: the mouse aims with the whole column, a
// finger with the top card's hit area and the card under it on every layout; taps place and
// discard; only a target that would take the card lights up; every refusal says why.
#include "test_game_screen.h"

#include "I18N.h"
#include "engine/audio/AudioEngine.h"
#include "engine/ui/ImageView.h"

namespace katest {
namespace {

using engine::TouchKind;
using engine::Vec2;

class GamePointerTest : public GameScreenTest {
protected:
    // Drags the card in hand so that the drop point (play-area units) is `point`.
    void dragTo(const Vec2& point, TouchKind kind) {
        engine::Runtime& runtime = engine::Runtime::getInstance();
        const Vec2 from = worldCentre(m_screen->getPanCurrent());
        const Vec2 to = fingerFor(point);
        runtime.touchDown(from, kind);
        for (int i = 1; i <= 4; ++i) {
            runtime.touchMove(from + (to - from) * (static_cast<float>(i) / 4.f), kind);
        }
        runtime.touchUp(to, kind);
    }
    // The column whose top card the card in hand went onto, or −1.
    int landedColumn(const std::vector<std::vector<int>>& before) const {
        for (int c = 0; c < GameScene::kColumns; ++c) {
            if (columnKinds(c).size() != before[static_cast<std::size_t>(c)].size()) {
                return c;
            }
        }
        return -1;
    }
    std::vector<std::vector<int>> board() const {
        std::vector<std::vector<int>> columns;
        columns.reserve(GameScene::kColumns);
        for (int c = 0; c < GameScene::kColumns; ++c) {
            columns.push_back(columnKinds(c));
        }
        return columns;
    }
};

struct Aim {
    const char* what;
    float dx; // from column 1's anchor
    float dy; // from the strip's bottom (the danger line) when `fromBottom`, else from the anchor
    bool fromBottom;
    int mouse;  // the column a mouse release lands on, −1 none
    int finger; // the column a finger release lands on
};

// Mouse releases anywhere over a column's strip land there, on both layouts; a finger keeps
// the top card's hit area (one fifth of the card left of its anchor to 0.3 w − 10 right of it).
TEST_F(GamePointerTest, DropsLandByPointerKindOverTheColumnStrip) {
    const Aim aims[] = {
        {"on the anchor", 0, 0, false, 1, 1},
        {"40 right of the anchor", 40, 0, false, 1, -1},
        {"40 left of the anchor", -40, 0, false, 1, -1},
        {"just inside the left edge", -89, 0, false, 1, -1},
        {"on the midpoint to the right neighbour", 90, 0, false, 2, -1},
        {"just past the midpoint to the left", -91, 0, false, 0, -1},
        {"on the column's head", 0, 95, false, 1, 1},
        {"just above the danger line", 0, 2, true, 1, -1},
        {"below the danger line", 0, -2, true, -1, -1},
    };
    for (const ScreenFrame& frame : kScreenFrames) {
        for (const TouchKind kind : {TouchKind::MOUSE, TouchKind::FINGER}) {
            for (const Aim& aim : aims) {
                SCOPED_TRACE(std::string(frame.suffix) + (kind == TouchKind::MOUSE ? " mouse " : " finger ") +
                             aim.what);
                startScreenEnvironment(frame.width, frame.height);
                seedGame({{k16}, {k32}, {k64}, {k128}}, k2, k4);
                openScreen();
                const engine::Rect strip = m_screen->columnStrip(1);
                const Vec2 anchor = m_screen->getTopCard(1)->getPosition();
                const Vec2 point =
                    anchor + Vec2(aim.dx, aim.fromBottom ? strip.getMinY() - anchor.y + aim.dy : aim.dy);
                const auto before = board();
                dragTo(point, kind);
                EXPECT_EQ(landedColumn(before), kind == TouchKind::MOUSE ? aim.mouse : aim.finger);
                closeScreen();
            }
        }
    }
}

// The dragged card stays under the pointer: the drag offset is the play area's centring shift
// (0 on the tall layout, whose play area is not shifted).
TEST_F(GamePointerTest, TheDraggedCardStaysUnderTheFingerOnEveryLayout) {
    const struct {
        int width, height;
        float offset;
    } frames[] = {{750, 1334, 0.f}, {750, 1564, 0.f}, {1080, 2160, 0.f}, {1000, 1334, -125.f}};
    for (const auto& f : frames) {
        SCOPED_TRACE(std::to_string(f.width) + "x" + std::to_string(f.height));
        startScreenEnvironment(f.width, f.height);
        seedGame({{k16}, {k32}, {k64}, {k128}}, k2, k4);
        openScreen();
        EXPECT_NEAR(m_screen->getDragOffset().x, f.offset, 0.01f);
        const Vec2 target = m_screen->getTopCard(2)->getPosition();
        engine::Runtime::getInstance().touchDown(worldCentre(m_screen->getPanCurrent()));
        engine::Runtime::getInstance().touchMove(fingerFor(target));
        const Vec2 underFinger =
            m_screen->getPanGame()->convertToWorldSpace(m_screen->getPanCurrent()->getPosition());
        EXPECT_NEAR(underFinger.x, fingerFor(target).x, 0.01f) << "the card is drawn where the finger is";
        EXPECT_TRUE(m_screen->getTopCard(2)->getBoard()->isVisible());
        engine::Runtime::getInstance().touchUp(fingerFor(target));
        EXPECT_EQ(columnKinds(2), (std::vector<int>{k64, k2}));
        closeScreen();
    }
}

// Only a target that would take the card lights up: not a full column, and not the discard area
// with no discard left.
TEST_F(GamePointerTest, OnlyAcceptingTargetsLightUp) {
    const std::vector<int> full = {k2, k4, k8, k16, k32, k64, k128, k256, k512, k1024};
    seedGame({full, {k2}}, k4, k8);
    seedInts({{"KA_GAME_DROP", 0}});
    openScreen();
    engine::Runtime& runtime = engine::Runtime::getInstance();
    runtime.touchDown(worldCentre(m_screen->getPanCurrent()), TouchKind::MOUSE);
    runtime.touchMove(fingerFor(m_screen->getTopCard(0)->getPosition()), TouchKind::MOUSE);
    EXPECT_FALSE(m_screen->getTopCard(0)->getBoard()->isVisible()) << "a full column does not light up";
    runtime.touchMove(fingerFor(m_screen->getTopCard(1)->getPosition()), TouchKind::MOUSE);
    EXPECT_TRUE(m_screen->getTopCard(1)->getBoard()->isVisible());
    EXPECT_FALSE(m_screen->getTopCard(0)->getBoard()->isVisible());
    const engine::Rect drop = m_screen->getDropArea();
    runtime.touchMove(fingerFor({drop.getMidX(), drop.getMidY()}), TouchKind::MOUSE);
    EXPECT_FALSE(find("imgDropBoard")->isVisible()) << "no discard left";
    EXPECT_FALSE(m_screen->getTopCard(1)->getBoard()->isVisible());
    runtime.touchUp(fingerFor({drop.getMidX(), drop.getMidY()}), TouchKind::MOUSE);
}

// A tap on a column places the card there with the drop's rules; a tap on a full column and on
// the undo button with nothing to undo say why nothing happened.
TEST_F(GamePointerTest, TapsPlaceAndRefusalsSayWhy) {
    const std::vector<int> full = {k2, k4, k8, k16, k32, k64, k128, k256, k512, k1024};
    seedGame({full, {k2}, {k8}}, k2, k16);
    openScreen();
    const std::string beforeSound = engine::AudioEngine::getInstance()->getLastEffectFile();
    tapUndo();
    EXPECT_EQ(m_screen->getRefusalText(), "Nothing to undo");

    const engine::Rect strip = m_screen->columnStrip(1);
    engine::Runtime::getInstance().touchDown(fingerFor({strip.getMidX() + 50.f, strip.getMinY() + 10.f}));
    engine::Runtime::getInstance().touchUp(fingerFor({strip.getMidX() + 50.f, strip.getMinY() + 10.f}));
    EXPECT_EQ(columnKinds(1), (std::vector<int>{k2, k2})) << "the tap places at once; the chain starts";
    EXPECT_EQ(currentKind(), k16);
    stepSeconds(1.0);
    EXPECT_EQ(columnKinds(1), std::vector<int>{k4});

    const engine::Rect column0 = m_screen->columnStrip(0);
    engine::Runtime::getInstance().touchDown(fingerFor({column0.getMidX(), column0.getMidY()}));
    engine::Runtime::getInstance().touchUp(fingerFor({column0.getMidX(), column0.getMidY()}));
    EXPECT_EQ(m_screen->getRefusalText(), "Column full");
    EXPECT_EQ(columnKinds(0), full);
    EXPECT_EQ(currentKind(), k16);
    EXPECT_EQ(engine::AudioEngine::getInstance()->getLastEffectFile(), "button.mp3")
        << "the soft refusal sound";
    stepSeconds(2.0);
    EXPECT_EQ(m_screen->getRefusalText(), "") << "the notice fades out by itself";

    // A press on the board that moves away is no tap.
    engine::Runtime::getInstance().touchDown(fingerFor({strip.getMidX(), strip.getMidY()}));
    engine::Runtime::getInstance().touchMove(fingerFor({strip.getMidX() + 100.f, strip.getMidY()}));
    engine::Runtime::getInstance().touchUp(fingerFor({strip.getMidX(), strip.getMidY()}));
    EXPECT_EQ(currentKind(), k16);
}

// The notices in the three languages.
TEST_F(GamePointerTest, RefusalTextsInEveryLanguage) {
    const struct {
        const char* file;
        const char* full;
        const char* discards;
        const char* undo;
    } languages[] = {
        {"res/en.xml", "Column full", "No discards left", "Nothing to undo"},
        {"res/por.xml", "Coluna cheia", "Sem descartes", "Nada a desfazer"},
        {"res/spa.xml", "Columna llena", "Sin descartes", "Nada que deshacer"},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.file);
        I18N::getInstance()->loadFile(language.file);
        EXPECT_EQ(I18N::getInstance()->getStringByKey("COLUMN_FULL"), language.full);
        EXPECT_EQ(I18N::getInstance()->getStringByKey("NO_DISCARDS_LEFT"), language.discards);
        EXPECT_EQ(I18N::getInstance()->getStringByKey("NOTHING_TO_UNDO"), language.undo);
        EXPECT_NE(I18N::getInstance()->getStringByKey("NO_UNDOS_LEFT"), "");
    }
    I18N::getInstance()->loadFile("res/en.xml");
}

// Without a video service the undo button shows its count, greyed at 0, and no video offer.
TEST_F(GamePointerTest, NoVideoOfferWithoutTheService) {
    seedGame({{k2}}, k4, k16);
    seedInts({{"KA_UNDO", 0}, {"KA_GAME_DROP", 0}});
    openScreen();
    dragToColumn(0);
    stepSeconds(0.5);
    EXPECT_FALSE(find("imgFree")->isVisible());
    EXPECT_TRUE(find("txtUndoNum")->isVisible());
    EXPECT_EQ(textOf("txtUndoNum"), "0");
    EXPECT_LT(find("imgUndoBg")->getOpacity(), 255) << "greyed";
    EXPECT_FALSE(find("dropVideo1")->isVisible());
    EXPECT_FALSE(find("dropVideo2")->isVisible());
    EXPECT_TRUE(find("imgHalfUsed0")->isVisible());
    EXPECT_TRUE(find("imgHalfUsed1")->isVisible());
    tapUndo();
    EXPECT_EQ(columnKinds(0), (std::vector<int>{k2, k4})) << "nothing to stand in for the undo";
    EXPECT_EQ(m_screen->getRefusalText(), "No undos left");
}

} // namespace
} // namespace katest

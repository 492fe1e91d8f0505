// Every screen and dialog built from its real scene file, on a normal and a tall frame, over
// the screen it opens on in the game: each named widget is there and of its kind. With
// KA_SCREENSHOT_DIR set, the same run also writes a picture of each, named
// ui-<screen>-<design height>.png (KA_SCREENSHOT_LANG picks the language file: en, por or spa):
//   KA_SCREENSHOT_DIR=docs/screenshots game_tests --gtest_filter='Frames/ScreenLookTest.*'
#include "I18N.h"
#include "game/GameRecords.h"
#include "support/Pictures.h"
#include "test_game_screen.h"
#include "test_ui_fixture.h"
#include "ui/CardLayer.h"
#include "ui/ExitLayer.h"
#include "ui/GuideLayer.h"
#include "ui/HelpLayer.h"
#include "ui/LevelUpDialog.h"
#include "ui/MenuScene.h"
#include "ui/NotifyDialog.h"
#include "ui/PauseLayer.h"
#include "ui/SettingsLayer.h"
#include "ui/SkinDescDialog.h"
#include "ui/SkinLayer.h"
#include "ui/StatsLayer.h"
#include "ui/UnlockCardDialog.h"
#include "ui/UnlockThemeDialog.h"

#include "engine/app/RunOptions.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

struct Screen {
    const char* name;
    // Builds the screen on the test's scene, or over the play screen it opens on in the game.
    std::function<void(katest::UiTest& test)> build;
    // Frames stepped before the picture: the theme-unlocked dialog's bar and lock take 2 s.
    int frames = 120;
};

MenuScene* addMenu(katest::UiTest& t) {
    MenuScene* menu = MenuScene::create();
    t.m_scene->addChild(menu);
    return menu;
}

// A game in progress half way through, as a player sees it behind a dialog. With `firstGame`
// the player has never scored, so the play screen opens the guide by itself.
GameScene* openGame(katest::UiTest& t, bool firstGame = false) {
    using namespace katest;
    if (!firstGame) {
        UiTest::storeInts({{"KA_TOP_SCORE", 4560},
                           {"KA_SCORE", 1230},
                           {"_KA_STATUS", 1},
                           {"KA_GAME_CURRENT_CARD", k4},
                           {"KA_GAME_NEXT_CARD", k8},
                           {"KA_GAME_DROP", 1},
                           {"KA_TU_BACK", 1},
                           {"KA_TU_MERGED", 1},
                           {"KA_TU_BOMB", 1}});
        engine::SettingsStore::getInstance()->setStringForKey(
            "KA_GAME_CARDS", boardText({{k64, k32, k16, k8}, {k128, k4}, {k256, k64, k32}, {k16, k2}}));
    }
    return t.openPlayScreen();
}

template <class T> T* addOverGame(katest::UiTest& t, int z) {
    GameScene* game = openGame(t);
    T* dialog = T::create();
    game->addChild(dialog, z);
    return dialog;
}

// The statistics over the menu, with a profile that fills every row and the chart.
void openStats(katest::UiTest& t) {
    katest::UiTest::storeInts({{"KA_TOP_SCORE", 18420},
                               {"KA_2048COUNT", 3},
                               {"KA_STAT_GAMES", 41},
                               {"KA_STAT_BEST_CHAIN", 6},
                               {"KA_STAT_BEST_CARD", 11},
                               {"KA_STAT_BOMBS", 57},
                               {"KA_STAT_WILDS", 49},
                               {"KA_STAT_SECONDS", 31337}});
    std::string scores;
    for (int i = 0; i < 30; ++i) {
        scores += std::to_string(2000 + (i * 7919) % 9000 + i * 300) + ",";
    }
    engine::SettingsStore::getInstance()->setStringForKey("KA_STAT_LAST_SCORES", scores);
    addMenu(t)->addChild(StatsLayer::create(), 900);
}

// Today's daily game on the play screen.
void openDaily(katest::UiTest& t) {
    engine::currentRunOptions().today = 20261224;
    katest::UiTest::storeInts(
        {{"KA_TOP_SCORE", 4560}, {"KA_TU_BACK", 1}, {"KA_TU_MERGED", 1}, {"KA_TU_BOMB", 1}});
    KaCardGame::getInstance()->setDaily(true);
    t.openPlayScreen();
}

// The review of a game the greedy player made from a fixed deal, every move judged: at rest at
// its first move the strong player marks as a mistake (or its last move), or a few frames into
// the replay of its first chain of three links or more.
void openReview(katest::UiTest& t, bool midChain) {
    rules::Game game(2027);
    rules::Counters counters;
    counters.level = 6;
    game.start(counters);
    review::ReviewGame played{{game}, {}};
    std::size_t chain = 0;
    bool chainFound = false;
    for (int move = 0; move < 40 && !game.isOver(); ++move) {
        const int column = rules::greedyColumn(game);
        rules::Events events;
        if (column < 0 || !game.place(column, events)) {
            break;
        }
        const auto links = std::count_if(events.begin(), events.end(), [](const rules::Event& e) {
            return e.type == rules::EventType::Link;
        });
        if (!chainFound && links >= 3) {
            chain = played.moves.size();
            chainFound = true;
        }
        played.positions.push_back(game);
        played.moves.push_back(column);
    }
    engine::Director::getInstance()->replaceScene(GameScene::createReviewScene(played));
    katest::stepFrames(2);
    t.m_scene = engine::Director::getInstance()->getRunningScene();
    GameScene* screen = GameScene::getInstance();
    for (int wait = 0; wait < 3000 && !screen->isReviewJudged(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        katest::stepFrames(1);
    }
    std::size_t shown = 0;
    while (shown + 1 < played.moves.size() &&
           screen->getReviewJudgement(shown).mark != review::Mark::Mistake &&
           screen->getReviewJudgement(shown).mark != review::Mark::BigMistake) {
        ++shown;
    }
    if (midChain) {
        screen->stepReview(static_cast<int>(chain));
        screen->stepReview(1);
    } else {
        screen->stepReview(static_cast<int>(shown));
    }
}

// The statistics' list of games over a dozen finished games of the greedy player, every third
// one the daily deal.
void openGames(katest::UiTest& t) {
    for (int seed = 1; seed <= 12; ++seed) {
        rules::Game game(static_cast<std::uint64_t>(seed));
        rules::Counters counters;
        counters.level = 6;
        game.start(counters);
        const bool daily = seed % 3 == 0;
        rules::GameRecord record =
            rules::GameRecord::begin(game, daily, daily ? 20270101 + seed / 3 : 0, false);
        for (int move = 0; move < 20 * seed && !game.isOver(); ++move) {
            const int column = rules::greedyColumn(game);
            const int hand = game.current().kind;
            rules::Events events;
            if (column < 0 || !game.place(column, events)) {
                break;
            }
            record.add(column, hand, game);
        }
        record.score = game.counters().score;
        records::finish(*engine::SettingsStore::getInstance(), record);
    }
    openStats(t);
    for (engine::Node* child : t.m_scene->getChildren().back()->getChildren()) {
        if (auto* stats = dynamic_cast<StatsLayer*>(child)) {
            stats->openGames();
        }
    }
}

const std::vector<Screen>& screens() {
    static const std::vector<Screen> list = {
        {"menu", [](katest::UiTest& t) { addMenu(t); }},
        {"pause", [](katest::UiTest& t) { openGame(t)->addChild(PauseLayer::create()); }},
        {"result",
         [](katest::UiTest& t) {
             GameScene* game = openGame(t);
             PauseLayer* layer = PauseLayer::create();
             game->addChild(layer, 210);
             layer->gameOver();
         }},
        {"skins", [](katest::UiTest& t) { addMenu(t)->addChild(SkinLayer::create()); }},
        {"skin-desc",
         [](katest::UiTest& t) {
             SkinLayer* skins = SkinLayer::create();
             addMenu(t)->addChild(skins);
             SkinDescDialog* dialog = SkinDescDialog::create();
             skins->addChild(dialog, SkinLayer::kDescZOrder);
             dialog->setSkinId(5);
         }},
        {"levelup", [](katest::UiTest& t) { addOverGame<LevelUpDialog>(t, 210); }},
        {"guide", [](katest::UiTest& t) { openGame(t, true); }},
        {"help", [](katest::UiTest& t) { addOverGame<HelpLayer>(t, 200); }},
        {"help-rules", [](katest::UiTest& t) { addOverGame<HelpLayer>(t, 200)->showPage(1); }},
        {"help-special", [](katest::UiTest& t) { addOverGame<HelpLayer>(t, 200)->showPage(2); }},
        {"help-progress", [](katest::UiTest& t) { addOverGame<HelpLayer>(t, 200)->showPage(3); }},
        {"card-tutorial", [](katest::UiTest& t) { addOverGame<CardLayer>(t, 200)->setCard(15); }},
        {"notice", [](katest::UiTest& t) { addMenu(t)->addChild(NotifyDialog::create(), 2000); }},
        {"unlock-theme",
         [](katest::UiTest& t) {
             katest::UiTest::storeInts({{"_KA_PLAYTIME", 5}});
             addOverGame<UnlockThemeDialog>(t, 200)->setUnlockId(2);
         },
         150},
        {"unlock-card", [](katest::UiTest& t) { addOverGame<UnlockCardDialog>(t, 200)->setCard(16); }},
        {"exit",
         [](katest::UiTest& t) {
             addMenu(t);
             GameUtils::getInstance()->exitGame();
         }},
        {"stats", openStats},
        {"games", openGames},
        {"settings", [](katest::UiTest& t) { addMenu(t)->addChild(SettingsLayer::create(), 900); }},
        {"daily", openDaily},
        // The demo ten seconds in, from a player at level 6 like the others.
        {"watch",
         [](katest::UiTest& t) {
             engine::Director::getInstance()->replaceScene(GameScene::createWatchScene());
             katest::stepFrames(2);
             t.m_scene = engine::Director::getInstance()->getRunningScene();
         },
         600},
        {"review", [](katest::UiTest& t) { openReview(t, false); }},
        // The card in hand landed, the chain's second link pressing down.
        {"review-move", [](katest::UiTest& t) { openReview(t, true); }, 40},
    };
    return list;
}

class ScreenLookTest : public katest::UiTest, public ::testing::WithParamInterface<katest::ScreenFrame> {
protected:
    void SetUp() override {}
};

TEST_P(ScreenLookTest, EveryScreenFindsEveryNamedWidgetOfItsKind) {
    const char* shotDir = std::getenv("KA_SCREENSHOT_DIR");
    const char* language = std::getenv("KA_SCREENSHOT_LANG");
    for (const Screen& screen : screens()) {
        SCOPED_TRACE(screen.name);
        startPlayer(GetParam().width, GetParam().height);
        storeOwnedThemes("1,1,1,0,0,0,0,0,0,0,");
        storeInts({{"_KA_PLAYTIME", 7}, {"KA_LV", 6}});
        if (language != nullptr) {
            I18N::getInstance()->loadFile(std::string("res/") + language + ".xml");
        }
        screen.build(*this);
        katest::stepFrames(screen.frames);
        const std::string log = engine::takeLogCapture();
        EXPECT_EQ(log.find("is missing"), std::string::npos) << log;
        EXPECT_EQ(log.find("expected kind"), std::string::npos) << log;
        EXPECT_EQ(log.find("cannot load"), std::string::npos) << log;
        // The deck list shows a card of every deck.
        if (std::string(screen.name) == "skins" && language == nullptr) {
            katest::expectLooksLikeReference(std::string("skins-") + GetParam().suffix);
        }
        if (shotDir != nullptr) {
            const std::string file = std::string(shotDir) + "/ui-" + screen.name + "-" + GetParam().suffix +
                                     (language != nullptr ? std::string("-") + language : "") + ".png";
            EXPECT_TRUE(engine::Runtime::getInstance().screenshot(file));
        } else {
            katest::drawFrame(); // the screen's drawing code runs all the same
        }
        TearDown();
    }
}

// The scene files of the screens and dialogs (the play screen and the card node keep theirs).
const char* const kUiSceneFiles[] = {
    "csb/menu.csb",        "csb/menuX.csb",      "csb/pause.csb",        "csb/pauseX.csb",
    "csb/skin.csb",        "csb/skinX.csb",      "csb/upgradeLv.csb",    "csb/guide.csb",
    "csb/help.csb",        "csb/cardLayer.csb",  "csb/notifyDialog.csb", "csb/cardDesc.csb",
    "csb/unlockTheme.csb", "csb/unlockCard.csb", "msg/msgLayer.csb",
};

struct Damage {
    const char* name;
    // The damaged text made from the file's real text.
    std::function<std::string(std::string)> apply;
};

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A damaged or foreign scene file gives an incomplete screen with a log line, never a crash:
// a file that is no scene at all, one with nothing but its root, and one whose widgets are all
// of the wrong kind. Each screen is opened and stepped, and its close or play button pressed.
class DamagedSceneTest : public katest::UiTest {
protected:
    void SetUp() override {}
};

TEST_F(DamagedSceneTest, EveryScreenOpensLogsAndStaysUsableWithoutItsWidgets) {
    const Damage damages[] = {
        {"not a scene",
         [](const std::string&) { return std::string("{\"name\": \"broken\", \"children\": [ {"); }},
        {"root only",
         [](const std::string&) { return std::string("{\"name\": \"empty\", \"type\": \"node\"}"); }},
        {"wrong kinds",
         [](std::string text) {
             // Texts become images and everything else texts.
             text = replaceAll(text, "\"type\": \"text\"", "\"type\": \"was-text\"");
             for (const char* kind : {"image", "panel", "scrollView", "loadingBar"}) {
                 text = replaceAll(text, std::string("\"type\": \"") + kind + "\"", "\"type\": \"text\"");
             }
             return replaceAll(text, "\"type\": \"was-text\"", "\"type\": \"image\"");
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        startPlayer();
        const std::string overlay = katest::makeTempDir();
        std::filesystem::create_directories(overlay + "/csb");
        std::filesystem::create_directories(overlay + "/msg");
        for (const char* file : kUiSceneFiles) {
            std::ofstream(overlay + "/" + file)
                << damage.apply(engine::FileUtils::getInstance().getStringFromFile(file));
        }
        for (const Screen& screen : screens()) {
            SCOPED_TRACE(screen.name);
            if (std::string(screen.name) == "daily" || std::string(screen.name) == "watch" ||
                std::string(screen.name).rfind("review", 0) == 0) {
                continue; // the bare play screen: its scene file is not among the damaged ones
            }
            startPlayer();
            engine::FileUtils::getInstance().addSearchPath(overlay, true); // found before the good files
            screen.build(*this);
            katest::stepFrames(3);
            EXPECT_FALSE(engine::takeLogCapture().empty()) << "the damage is logged";
            // Whatever close buttons the screen still has can be pressed.
            for (const char* name : {"mPanClose", "btnNo"}) {
                if (engine::Node* button = findDeep(m_scene, name)) {
                    tap(button);
                }
            }
            katest::stepFrames(3);
            TearDown();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, ScreenLookTest, ::testing::ValuesIn(katest::kScreenFrames),
                         [](const ::testing::TestParamInfo<katest::ScreenFrame>& param) {
                             return std::string("h") + param.param.suffix;
                         });

} // namespace

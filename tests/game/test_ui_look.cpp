// Every screen and dialog built from its real scene file, on a normal and a tall frame: each
// named widget is there and of its kind. With KA_SCREENSHOT_DIR set, the same run also writes
// a picture of each (KA_SCREENSHOT_LANG picks the language file: en, por or spa).
#include "test_ui_fixture.h"

#include "I18N.h"
#include "ui/CardLayer.h"
#include "ui/ExitLayer.h"
#include "ui/GuideLayer.h"
#include "ui/HelpLayer.h"
#include "ui/LevelUpDialog.h"
#include "ui/MenuScene.h"
#include "ui/NotifyDialog.h"
#include "ui/PauseLayer.h"
#include "ui/SkinDescDialog.h"
#include "ui/SkinLayer.h"
#include "ui/UnlockCardDialog.h"
#include "ui/UnlockThemeDialog.h"

#include <cstdlib>
#include <functional>

namespace {

struct Frame {
    int width;
    int height;
    const char* suffix;
};

constexpr Frame kFrames[] = {{750, 1334, "1334"}, {750, 1624, "1564"}};

struct Screen {
    const char* name;
    // Builds the screen on `scene` (over a menu where a dialog needs something beneath).
    std::function<void(engine::Scene* scene)> build;
};

MenuScene* addMenu(engine::Scene* scene) {
    MenuScene* menu = MenuScene::create();
    scene->addChild(menu);
    return menu;
}

template <class T> T* addOverMenu(engine::Scene* scene, int z) {
    MenuScene* menu = addMenu(scene);
    T* dialog = T::create();
    menu->addChild(dialog, z);
    return dialog;
}

const std::vector<Screen>& screens() {
    static const std::vector<Screen> list = {
        {"menu", [](engine::Scene* s) { addMenu(s); }},
        {"pause",
         [](engine::Scene* s) {
             KaCardGame::getInstance()->addScore(1230);
             s->addChild(PauseLayer::create());
         }},
        {"result",
         [](engine::Scene* s) {
             KaCardGame::getInstance()->addScore(4560);
             PauseLayer* layer = PauseLayer::create();
             s->addChild(layer, 210);
             layer->gameOver();
         }},
        {"skins", [](engine::Scene* s) { addMenu(s)->addChild(SkinLayer::create()); }},
        {"skinDesc",
         [](engine::Scene* s) {
             SkinLayer* skins = SkinLayer::create();
             addMenu(s)->addChild(skins);
             SkinDescDialog* dialog = SkinDescDialog::create();
             skins->addChild(dialog, SkinLayer::kDescZOrder);
             dialog->setSkinId(5);
         }},
        {"levelUp", [](engine::Scene* s) { addOverMenu<LevelUpDialog>(s, 210); }},
        {"guide", [](engine::Scene* s) { addOverMenu<GuideLayer>(s, 200); }},
        {"help", [](engine::Scene* s) { addOverMenu<HelpLayer>(s, 200); }},
        {"cardTutorial", [](engine::Scene* s) { addOverMenu<CardLayer>(s, 200)->setCard(15); }},
        {"notice", [](engine::Scene* s) { addOverMenu<NotifyDialog>(s, 2000); }},
        {"unlockTheme",
         [](engine::Scene* s) {
             UnlockThemeDialog* dialog = addOverMenu<UnlockThemeDialog>(s, 200);
             dialog->setUnlockId(2);
         }},
        {"unlockCard", [](engine::Scene* s) { addOverMenu<UnlockCardDialog>(s, 200)->setCard(16); }},
        {"exit",
         [](engine::Scene* s) {
             addMenu(s);
             s->addChild(ExitLayer::create(), 9999);
         }},
    };
    return list;
}

class ScreenLookTest : public katest::UiTest, public ::testing::WithParamInterface<Frame> {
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
        screen.build(m_scene);
        katest::stepFrames(120);
        const std::string log = engine::takeLogCapture();
        EXPECT_EQ(log.find("is missing"), std::string::npos) << log;
        EXPECT_EQ(log.find("expected kind"), std::string::npos) << log;
        EXPECT_EQ(log.find("cannot load"), std::string::npos) << log;
        if (shotDir != nullptr) {
            const std::string file = std::string(shotDir) + "/" + screen.name + "_" + GetParam().suffix +
                                     (language != nullptr ? std::string("_") + language : "") + ".png";
            EXPECT_TRUE(engine::Runtime::getInstance().screenshot(file));
        }
        TearDown();
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, ScreenLookTest, ::testing::ValuesIn(kFrames),
                         [](const ::testing::TestParamInfo<Frame>& param) {
                             return std::string("h") + param.param.suffix;
                         });

} // namespace

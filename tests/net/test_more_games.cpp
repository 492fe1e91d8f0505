// The more-games list: splitting, storing a list reply, and the layer that shows it.
#include "NetFixture.h"
#include "ZipMaker.h"

#include "GameUtils.h"
#include "jniInteraction.h"
#include "support/Headless.h"
#include "ui/MgLayer.h"

#include "engine/app/Runtime.h"
#include "engine/app/ScriptRunner.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"

#include <filesystem>

namespace {

using Pieces = std::vector<std::string>;

TEST(SplitTest, EmptyPiecesAreDroppedButTheLastIsAlwaysKept) {
    const struct {
        const char* text;
        const char* separator;
        Pieces pieces;
    } cases[] = {
        {"a&b&c", "&", {"a", "b", "c"}},
        {"a&b&", "&", {"a", "b", ""}},
        {"a&&b", "&", {"a", "b"}},
        {"&a", "&", {"a"}},
        {"abc", "&", {"abc"}},
        {"", "&", {""}},
        {"&&", "&", {""}},
        {"x@y@", "@", {"x", "y", ""}},
        {"x@@z", "@", {"x", "z"}},
    };
    for (const auto& c : cases) {
        Pieces pieces;
        GameUtils::split(c.text, c.separator, pieces);
        EXPECT_EQ(pieces, c.pieces) << '"' << c.text << '"';
    }
}

class MoreGamesTest : public nettest::NetFixture {
protected:
    engine::SettingsStore& store() { return *engine::SettingsStore::getInstance(); }

    struct Entry {
        std::string id, file, url;
    };
    std::vector<Entry> storedList() {
        std::vector<Entry> list;
        const int count = store().getIntegerForKey("vtMgNum", -1);
        for (int i = 0; i < count; ++i) {
            const std::string id = store().getStringForKey("vtMgId" + std::to_string(i));
            list.push_back(
                {id, store().getStringForKey("vtMgFile" + id), store().getStringForKey("vtMgUrl" + id)});
        }
        return list;
    }

    void storeList(const std::vector<Entry>& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            store().setStringForKey("vtMgId" + std::to_string(i), list[i].id);
            store().setStringForKey("vtMgFile" + list[i].id, list[i].file);
            store().setStringForKey("vtMgUrl" + list[i].id, list[i].url);
        }
        store().setIntegerForKey("vtMgNum", static_cast<int>(list.size()));
    }

    // A fresh running scene with the layer on it.
    MgLayer* showLayer() {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        katest::stepFrames(2);
        GameUtils::getInstance()->showMoreGame(nullptr);
        katest::stepFrames(1);
        for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren()) {
            if (auto* layer = dynamic_cast<MgLayer*>(child)) {
                return layer;
            }
        }
        return nullptr;
    }

    static engine::ScrollView* listOf(MgLayer* layer) {
        engine::Node* background = layer->getChildren().at(0)->getChildByName("mImgBg");
        return background ? dynamic_cast<engine::ScrollView*>(background->getChildByName("mScContent"))
                          : nullptr;
    }

    static std::vector<engine::Node*> cellsOf(engine::ScrollView* list) {
        return list->getInnerContainer()->getChildren();
    }

    static void tap(engine::Node* node) {
        const engine::Vec2 centre = engine::ScriptRunner::nodeCentre(*node);
        engine::Runtime::getInstance().touchDown(centre);
        katest::stepFrames(1);
        engine::Runtime::getInstance().touchUp(centre);
        katest::stepFrames(1);
    }
};

TEST_F(MoreGamesTest, AListReplyIsStoredRecordByRecord) {
    const struct {
        const char* reply;
        std::vector<Entry> list;
    } cases[] = {
        {"g1@g1.png@http://one#g2@g2.png@http://two#",
         {{"g1", "g1.png", "http://one"}, {"g2", "g2.png", "http://two"}}},
        {"g1@g1.png@#g2@g2.png@http://two", {{"g1", "g1.png", ""}, {"g2", "g2.png", "http://two"}}},
        {"g1@@http://one#g2@g2.png@http://two", {{"g2", "g2.png", "http://two"}}},
        {"g1@g1.png@http://one##g2@g2.png@http://two",
         {{"g1", "g1.png", "http://one"}, {"g2", "g2.png", "http://two"}}},
        {"g1@g1.png@http://one@extra#g2@g2.png", {}},
    };
    for (const auto& c : cases) {
        GameUtils::getInstance()->setMoreGameCode("a004");
        GameUtils::getInstance()->setMoreGameVersion(7);
        GameUtils::getInstance()->setMgInfo(c.reply);
        const auto list = storedList();
        ASSERT_EQ(list.size(), c.list.size()) << c.reply;
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].id, c.list[i].id) << c.reply;
            EXPECT_EQ(list[i].file, c.list[i].file) << c.reply;
            EXPECT_EQ(list[i].url, c.list[i].url) << c.reply;
        }
        EXPECT_EQ(store().getStringForKey("vtMgMc"), "a004");
        EXPECT_EQ(store().getIntegerForKey("vtMgVer"), 7);
    }
    store().setIntegerForKey("vtMgNum", 5);
    GameUtils::getInstance()->setMgInfo("");
    EXPECT_EQ(store().getIntegerForKey("vtMgNum"), 5) << "an empty reply is ignored";
}

TEST_F(MoreGamesTest, ThreeEntriesOfA200HighTemplateFillTheListFromTheTop) {
    nettest::writeFile(dataDir() + "g1.png",
                       nettest::readFile(std::string(KA_TEST_RES_DIR) + "/mg/mgPanShu.png"));
    storeList({{"g1", "g1.png", "http://one"},
               {"g2", "missing.png", "http://two"},
               {"g3", "g3.png", "http://three"}});
    MgLayer* layer = showLayer();
    ASSERT_NE(layer, nullptr);
    engine::ScrollView* list = listOf(layer);
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 670.f);
    const auto cells = cellsOf(list);
    ASSERT_EQ(cells.size(), 3u);
    const float ys[] = {450.f, 230.f, 10.f};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(cells[i]->getContentSize().height, 200.f);
        EXPECT_EQ(cells[i]->getPosition(), engine::Vec2(10.f, ys[i])) << i;
    }
    // A picture that is there is shown; a missing one leaves the template's.
    auto* first = dynamic_cast<engine::ImageView*>(cells[0]->getChildByName("mImgGame"));
    auto* second = dynamic_cast<engine::ImageView*>(cells[1]->getChildByName("mImgGame"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getTextureFile(), dataDir() + "g1.png");
    EXPECT_NE(first->getTexture(), nullptr);
    EXPECT_EQ(second->getTextureFile(), "logo_2048.png");
}

TEST_F(MoreGamesTest, AMissingListShowsOneCellWhoseTouchOpensTheStorePage) {
    MgLayer* layer = showLayer();
    ASSERT_NE(layer, nullptr);
    const auto cells = cellsOf(listOf(layer));
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(MgLayer::storePageLink(), MgLayer::kDefaultStoreUrl);
    jniInteraction::resetRequestCounts();
    tap(cells[0]);
    EXPECT_EQ(jniInteraction::getRequestCount("moreGame"), 1);
}

TEST_F(MoreGamesTest, PictureNamesThatLeaveTheDataFolderAreIgnored) {
    const std::string outside = katest::makeTempDir() + "/outside.png";
    nettest::writeFile(outside, nettest::readFile(std::string(KA_TEST_RES_DIR) + "/mg/mgPanShu.png"));
    std::filesystem::create_symlink(outside, dataDir() + "link.png");
    const std::string relativeOutside =
        "../" + std::filesystem::path(outside).parent_path().filename().string() + "/outside.png";
    storeList({{"a", outside, ""}, {"b", relativeOutside, ""}, {"c", "link.png", ""}});
    MgLayer* layer = showLayer();
    ASSERT_NE(layer, nullptr);
    for (engine::Node* cell : cellsOf(listOf(layer))) {
        auto* image = dynamic_cast<engine::ImageView*>(cell->getChildByName("mImgGame"));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getTextureFile(), "logo_2048.png");
    }
    EXPECT_NE(takeLog().find("is not inside the data folder"), std::string::npos);
}

TEST_F(MoreGamesTest, TheCloseButtonClosesOnReleaseAndSlidingOffOnlyRestoresIt) {
    MgLayer* layer = showLayer();
    ASSERT_NE(layer, nullptr);
    engine::Node* close = layer->getChildren().at(0)->getChildByName("mImgBg")->getChildByName("mBtnClose");
    ASSERT_NE(close, nullptr);
    const engine::Vec2 centre = engine::ScriptRunner::nodeCentre(*close);
    engine::Runtime& runtime = engine::Runtime::getInstance();
    runtime.touchDown(centre);
    katest::stepFrames(1);
    EXPECT_FLOAT_EQ(close->getScale(), 1.3f);
    runtime.touchMove(engine::Vec2(10, 10));
    katest::stepFrames(1);
    runtime.touchUp(engine::Vec2(10, 10));
    katest::stepFrames(1);
    EXPECT_FLOAT_EQ(close->getScale(), 1.2f);
    EXPECT_EQ(layer->getParent(), engine::Director::getInstance()->getRunningScene()) << "still open";

    jniInteraction::resetRequestCounts();
    tap(close);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(jniInteraction::getRequestCount("moreGame"), 0);
}

TEST_F(MoreGamesTest, EveryFifthStartShowsTheLayerWhileMoreGamesAreOn) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    katest::stepFrames(1);
    GameUtils::getInstance()->setMoreGameEnabled(true);
    store().setIntegerForKey("_vt_mg_ct", 3);
    GameUtils::getInstance()->autoShowMoreGame(scene);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    GameUtils::getInstance()->autoShowMoreGame(scene);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<MgLayer*>(scene->getChildren()[0]), nullptr);
}

} // namespace

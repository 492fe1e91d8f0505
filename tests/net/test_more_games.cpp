// The more-games list: splitting, storing a list reply, and the layer that shows it.
#include "NetFixture.h"
#include "ZipMaker.h"

#include "GameUtils.h"
#include "jniInteraction.h"
#include "net/MoreGamesFolder.h"
#include "support/Headless.h"
#include "ui/MgLayer.h"

#include "engine/app/Runtime.h"
#include "engine/app/ScriptRunner.h"
#include "engine/base/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/PictureHeader.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"

#include <filesystem>

namespace {

using Pieces = std::vector<std::string>;

// An empty piece before a separator disappears, while whatever follows the last separator is kept
// even when empty. So "a&&b" gives two pieces, "a&b&" gives three with an empty last one, and "&&"
// gives a single empty piece.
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
    // Reads the list back in two steps: the position gives the id, and the id gives the rest. For
    // position 0, vtMgId0 holds "g1", then vtMgFileg1 and vtMgUrlg1 hold its file and address.
    // Without a stored count the default of -1 skips the loop and the list is empty.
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

    // The reverse of storedList, written straight to the store without going through setMgInfo.
    // Ids must differ within a list, because file and address are kept by id and a repeated one
    // would overwrite the earlier entry's.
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
        // No parent is passed, so the layer is looked for on the running scene. That is why the
        // new scene gets its frames first.
        GameUtils::getInstance()->showMoreGame(nullptr);
        katest::stepFrames(1);
        for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren()) {
            if (auto* layer = dynamic_cast<MgLayer*>(child)) {
                return layer;
            }
        }
        // Lets the caller's ASSERT_NE report a layer that did not appear.
        return nullptr;
    }

    // Follows the layout's names from the layer's first child down to the scroll view. A missing
    // background or list, or one of another type, gives null.
    static engine::ScrollView* listOf(MgLayer* layer) {
        engine::Node* background = layer->getChildren().at(0)->getChildByName("mImgBg");
        return background ? dynamic_cast<engine::ScrollView*>(background->getChildByName("mScContent"))
                          : nullptr;
    }

    // The cells hang on the scroll view's inner container, in the order of the stored entries. The
    // returned vector does not own them, so it must not be used after the layer is gone.
    static std::vector<engine::Node*> cellsOf(engine::ScrollView* list) {
        return list->getInnerContainer()->getChildren();
    }

    // Press and release fall in separate frames, as with a real finger. The centre is taken once,
    // before the press, so both land on the same point even if the node changes its scale in
    // between.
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
        // Code and version are set before the reply, and both must be in the store once it has
        // been handled.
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
    // A count that no reply above produces. Had the empty reply been taken for a list without
    // records, this would become 0.
    store().setIntegerForKey("vtMgNum", 5);
    GameUtils::getInstance()->setMgInfo("");
    EXPECT_EQ(store().getIntegerForKey("vtMgNum"), 5) << "an empty reply is ignored";
}

TEST_F(MoreGamesTest, ThreeEntriesOfA200HighTemplateFillTheListFromTheTop) {
    nettest::writeFile(MoreGamesFolder::path() + "g1.png",
                       nettest::readFile(std::string(KA_TEST_RES_DIR) + "/mg/mgPanShu.png"));
    // An error page saved under a picture's name: the file exists, but it cannot be shown.
    nettest::writeFile(MoreGamesFolder::path() + "g3.png", "<html>not a picture</html>");
    storeList({{"g1", "g1.png", "http://one"},
               {"g2", "missing.png", "http://two"},
               {"g3", "g3.png", "http://three"}});
    MgLayer* layer = showLayer();
    ASSERT_NE(layer, nullptr);
    engine::ScrollView* list = listOf(layer);
    ASSERT_NE(list, nullptr);
    // Each cell takes its height of 200 and a gap of 20, with 10 more at the edge: 3 * 220 + 10 =
    // 670.
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 670.f);
    const auto cells = cellsOf(list);
    ASSERT_EQ(cells.size(), 3u);
    // Positions count from the bottom, so the first entry has the largest: 670 - 220 = 450, then
    // 230, then 10.
    const float ys[] = {450.f, 230.f, 10.f};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(cells[i]->getContentSize().height, 200.f);
        EXPECT_EQ(cells[i]->getPosition(), engine::Vec2(10.f, ys[i])) << i;
    }
    // A picture that is there is shown; a missing or damaged one leaves the template's.
    auto* first = dynamic_cast<engine::ImageView*>(cells[0]->getChildByName("mImgGame"));
    auto* second = dynamic_cast<engine::ImageView*>(cells[1]->getChildByName("mImgGame"));
    auto* third = dynamic_cast<engine::ImageView*>(cells[2]->getChildByName("mImgGame"));
    // Stops here if a cell lacks its picture, since the checks below follow these pointers.
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->getTextureFile(), MoreGamesFolder::path() + "g1.png");
    EXPECT_NE(first->getTexture(), nullptr);
    EXPECT_EQ(second->getTextureFile(), "logo_2048.png");
    EXPECT_EQ(third->getTextureFile(), "logo_2048.png");
    // The failed picture must leave the template's texture in place, not just its name.
    EXPECT_NE(third->getTexture(), nullptr);

    // Counter and log are cleared right before the tap, so what is found afterwards comes from the
    // tap alone.
    jniInteraction::resetRequestCounts();
    takeLog();
    tap(cells[0]);
    EXPECT_EQ(jniInteraction::getRequestCount("moreGame"), 1);
    EXPECT_NE(takeLog().find("MgLayer: opening http://one"), std::string::npos);
}

// A reply, or a damaged store, with an absurd number of entries is not shown in full.
TEST_F(MoreGamesTest, TheListIsCappedInTheStoreAndOnScreen) {
    std::string reply;
    // Makes 50 records more than the cap, with ids g0, g1 and so on that do not repeat.
    for (int i = 0; i < GameUtils::kMaxMoreGames + 50; ++i) {
        reply.append("g").append(std::to_string(i)).append("@g.png@http://x#");
    }
    GameUtils::getInstance()->setMgInfo(reply);
    EXPECT_EQ(store().getIntegerForKey("vtMgNum"), GameUtils::kMaxMoreGames);
    // Positions start at 0, so this is the first one beyond the cap. The surplus must not be
    // written at all, not merely left out of the count.
    EXPECT_FALSE(store().hasKey("vtMgId" + std::to_string(GameUtils::kMaxMoreGames)));

    // These counts go straight into the store, past the cap that setMgInfo applies, so the layer
    // has to apply its own. The entries stored above remain in place for the last case.
    const struct {
        int stored;
        std::size_t cells;
    } cases[] = {{-3, 0}, {0, 0}, {1'000'000, static_cast<std::size_t>(GameUtils::kMaxMoreGames)}};
    for (const auto& c : cases) {
        store().setIntegerForKey("vtMgNum", c.stored);
        MgLayer* layer = showLayer();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(cellsOf(listOf(layer)).size(), c.cells) << c.stored;
        // With no cells the computed height must still not fall below zero.
        EXPECT_GE(listOf(layer)->getInnerContainerSize().height, 0.f) << c.stored;
    }
}

// The header is judged before a downloaded picture is loaded.
TEST(PictureHeaderTest, SizesOfPngAndJpegHeadersAndNothingForTheRest) {
    const std::string dir = katest::makeTempDir() + "/";
    const std::string png = nettest::readFile(std::string(KA_TEST_RES_DIR) + "/mg/mgPanShu.png");
    // A PNG header claiming 100000 x 100000 pixels, with nothing behind it.
    const std::string bomb = png.substr(0, 16) + std::string("\x00\x01\x86\xa0\x00\x01\x86\xa0", 8);
    // JPEG: SOI, an APP0 segment of 16 bytes, then a baseline frame header of 100 x 200.
    const std::string app0 = std::string("\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    // A JPEG frame header gives the height before the width, so the 100 and 200 written here are
    // expected below as width 200 and height 100.
    const std::string jpeg =
        std::string("\xff\xd8", 2) + app0 + std::string("\xff\xc0\x00\x11\x08\x00\x64\x00\xc8", 9);
    // The cut files end inside the header: 20 bytes of the PNG hold the width but not the height,
    // and 24 bytes of the JPEG stop after the frame segment's length. In bad-length.jpg the
    // segment claims a length of 1, although a length counts its own two bytes. In scan-first.jpg
    // the picture data starts before any frame header.
    const struct {
        const char* name;
        std::string bytes;
        int width, height; // 0: no size
    } cases[] = {
        {"real.png", png, 480, 1200},
        {"bomb.png", bomb, 100000, 100000},
        {"cut.png", png.substr(0, 20), 0, 0},
        {"baseline.jpg", jpeg, 200, 100},
        {"scan-first.jpg", std::string("\xff\xd8\xff\xda\x00\x02", 6), 0, 0},
        {"cut.jpg", jpeg.substr(0, 24), 0, 0},
        {"bad-length.jpg", std::string("\xff\xd8\xff\xe0\x00\x01", 6), 0, 0},
        {"page.html", "<html>not found</html>", 0, 0},
        {"empty", "", 0, 0},
    };
    for (const auto& c : cases) {
        nettest::writeFile(dir + c.name, c.bytes);
        const auto size = engine::readPictureSize(dir + c.name);
        if (c.width == 0) {
            EXPECT_FALSE(size.has_value()) << c.name;
        } else {
            ASSERT_TRUE(size.has_value()) << c.name;
            EXPECT_EQ(size->width, c.width) << c.name;
            EXPECT_EQ(size->height, c.height) << c.name;
        }
    }
    // A file that does not exist gives no size, just like an unreadable one.
    EXPECT_FALSE(engine::readPictureSize(dir + "absent.png").has_value());
}

TEST_F(MoreGamesTest, APictureThatClaimsAHugeSizeIsNotLoaded) {
    const std::string png = nettest::readFile(std::string(KA_TEST_RES_DIR) + "/mg/mgPanShu.png");
    // Only bytes 16 to 23, the width and height, are exchanged. The rest of the real picture
    // follows, so the claimed size is the reason to refuse it.
    nettest::writeFile(MoreGamesFolder::path() + "bomb.png",
                       png.substr(0, 16) + std::string("\x00\x01\x86\xa0\x00\x01\x86\xa0", 8) +
                           png.substr(24));
    storeList({{"b", "bomb.png", ""}});
    MgLayer* layer = showLayer();
    ASSERT_NE(layer, nullptr);
    auto* image = dynamic_cast<engine::ImageView*>(cellsOf(listOf(layer)).at(0)->getChildByName("mImgGame"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getTextureFile(), "logo_2048.png");
    // The limit is on each side: 480 x 1200 for the real picture passes, 100000 x 100000 does not.
    EXPECT_NE(takeLog().find("is not a PNG or JPEG picture of at most 2048 x 2048"), std::string::npos);
}

// A list that was not stored differs from a stored count of 0: the first shows a single cell that
// leads to the store page, the second shows none.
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

TEST_F(MoreGamesTest, PictureNamesThatLeaveTheMoreGamesFolderAreIgnored) {
    // A real picture, so that its place and not its contents must be what gets it refused.
    const std::string outside = katest::makeTempDir() + "/outside.png";
    nettest::writeFile(outside, nettest::readFile(std::string(KA_TEST_RES_DIR) + "/mg/mgPanShu.png"));
    std::filesystem::create_symlink(outside, MoreGamesFolder::path() + "link.png");
    const std::string relativeOutside =
        "../" + std::filesystem::path(outside).parent_path().filename().string() + "/outside.png";
    // Three ways out of the folder: an absolute path, a path that climbs with "..", and a plain
    // name that is a link to a file elsewhere. The last shows that checking the text of the name
    // is not enough.
    storeList({{"a", outside, ""}, {"b", relativeOutside, ""}, {"c", "link.png", ""}});
    MgLayer* layer = showLayer();
    ASSERT_NE(layer, nullptr);
    for (engine::Node* cell : cellsOf(listOf(layer))) {
        auto* image = dynamic_cast<engine::ImageView*>(cell->getChildByName("mImgGame"));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getTextureFile(), "logo_2048.png");
    }
    EXPECT_NE(takeLog().find("is not inside the more-games folder"), std::string::npos);
}

TEST_F(MoreGamesTest, TheCloseButtonClosesOnReleaseAndSlidingOffOnlyRestoresIt) {
    MgLayer* layer = showLayer();
    ASSERT_NE(layer, nullptr);
    // Closing destroys the layer at the end of the frame; keep it to look at it afterwards.
    const engine::RefPtr<MgLayer> keep(layer);
    engine::Node* close = layer->getChildren().at(0)->getChildByName("mImgBg")->getChildByName("mBtnClose");
    ASSERT_NE(close, nullptr);
    const engine::Vec2 centre = engine::ScriptRunner::nodeCentre(*close);
    engine::Runtime& runtime = engine::Runtime::getInstance();
    runtime.touchDown(centre);
    katest::stepFrames(1);
    // A press enlarges the button to 1.3. Its resting scale is 1.2 and not 1, as the check after
    // sliding off shows.
    EXPECT_FLOAT_EQ(close->getScale(), 1.3f);
    // Moves the finger off the button before it is lifted, so the release must not count as a
    // click.
    runtime.touchMove(engine::Vec2(10, 10));
    katest::stepFrames(1);
    runtime.touchUp(engine::Vec2(10, 10));
    katest::stepFrames(1);
    EXPECT_FLOAT_EQ(close->getScale(), 1.2f);
    EXPECT_EQ(layer->getParent(), engine::Director::getInstance()->getRunningScene()) << "still open";

    jniInteraction::resetRequestCounts();
    tap(close);
    // The layer has left the scene but can still be asked for its parent, thanks to the reference
    // held above.
    EXPECT_EQ(layer->getParent(), nullptr);
    // Closing must not open a game or the store page as a side effect.
    EXPECT_EQ(jniInteraction::getRequestCount("moreGame"), 0);
}

TEST_F(MoreGamesTest, EveryFifthStartShowsTheLayerWhileMoreGamesAreOn) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    katest::stepFrames(1);
    GameUtils::getInstance()->setMoreGameEnabled(true);
    // The counter stands at three starts, so the first call below is the fourth and shows nothing,
    // and the second is the fifth and shows the layer.
    store().setIntegerForKey("_vt_mg_ct", 3);
    GameUtils::getInstance()->autoShowMoreGame(scene);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    GameUtils::getInstance()->autoShowMoreGame(scene);
    // No frame is stepped in between: the layer is on the scene as soon as the call returns.
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<MgLayer*>(scene->getChildren()[0]), nullptr);
}

} // namespace

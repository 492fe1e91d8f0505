// Scene files: the tree and its fields, finding widgets among direct children, cloning a loaded
// template, and the one-line errors that name the file and the JSON path.
#include "engine/app/Engine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/io/SceneLoader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

using namespace engine;

namespace {

// Each test gets its own freshly loaded csb/sample.csb. SetUp points the shared FileUtils at the
// test data and holds the loaded root, path() walks from that root, and TearDown releases it and
// puts the shared settings back. The log capture is on throughout, so a test can also read what
// the load itself logged.
class SceneLoaderTest : public ::testing::Test {
protected:
    // Built with the fixture, so it exists before SetUp loads anything and is still there when
    // TearDown releases the tree.
    engine::Engine m_context; // this test's own, dropped after each test
    // Resources from tests/data (its csb/ folder) through the "res" search path, fonts from the build.
    void SetUp() override {
        FileUtils& files = FileUtils::getInstance();
        // FileUtils is one shared instance, so both settings are saved before they are
        // overwritten; otherwise tests that run later would resolve files against this test's
        // folders.
        m_savedRoot = files.getResourceRoot();
        m_savedPaths = files.getSearchPaths();
        files.setResourceRoot(KA_SOURCE_DIR "/tests/data");
        files.setSearchPaths({"res", KA_TEST_RES_DIR});
        setLogCaptureEnabled(true);
        // Throws away earlier output, so the capture starts with the load below. Nothing in SetUp
        // reads it after that, because MissingPicturesLeaveTheWidgetSizedAndPictureLess looks for
        // a warning from this very load.
        takeLogCapture();
        m_root = SceneLoader::createNode("csb/sample.csb");
        ASSERT_NE(m_root, nullptr) << SceneLoader::getLastError();
        // The fixture's own reference keeps the tree alive for the whole test and is paired with
        // the release in TearDown. The assertion above returns first when the load failed, so null
        // is not retained.
        m_root->retain();
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the root can still be
        // null here while the settings below must be restored all the same.
        if (m_root) {
            m_root->release();
        }
        setLogCaptureEnabled(false);
        FileUtils::getInstance().setResourceRoot(m_savedRoot);
        FileUtils::getInstance().setSearchPaths(m_savedPaths);
    }
    // Takes one direct-child step per name and carries null to the end once a name is missing. The
    // cast also gives null for the wrong class, so a non-null result proves both the place in the
    // tree and the kind of widget. An empty list yields the root.
    template <class T> T* path(std::initializer_list<const char*> names) const {
        Node* node = m_root;
        for (const char* name : names) {
            node = node ? node->getChildByName(name) : nullptr;
        }
        return dynamic_cast<T*>(node);
    }

    Node* m_root = nullptr;
    std::string m_savedRoot;
    std::vector<std::string> m_savedPaths;
};

TEST_F(SceneLoaderTest, WidgetsAreFoundByNameAmongDirectChildrenOnly) {
    EXPECT_EQ(SceneLoader::getLastError(), "");
    EXPECT_EQ(m_root->getName(), "root");
    EXPECT_NE(path<Layout>({"mPan"}), nullptr);
    EXPECT_NE(path<ImageView>({"mPan", "mPanClose", "imgClose"}), nullptr);
    // imgClose sits two levels further down, under mPan and mPanClose, so null here shows that the
    // lookup does not search deeper than direct children.
    EXPECT_EQ(m_root->getChildByName("imgClose"), nullptr);
    EXPECT_EQ(m_root->getChildByName("txtTitle"), nullptr);
    // The same rule one level lower: leaving mPanClose out of the path must not find its child.
    EXPECT_EQ(path<Node>({"mPan", "imgClose"}), nullptr);
    // A scroll view's children live in its inner container.
    auto* list = path<ScrollView>({"list"});
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->getInnerContainer()->getChildByName("entry"), nullptr);
}

// The expected numbers mirror csb/sample.csb, so a change to that file has to be matched here and
// in the picture and clone tests.
TEST_F(SceneLoaderTest, FieldsAndDefaultsOfEachKind) {
    auto* pan = path<Layout>({"mPan"});
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(pan->getPosition(), Vec2(75, 300));
    EXPECT_EQ(pan->getContentSize(), Size(600, 700));
    EXPECT_EQ(pan->getAnchorPoint(), Vec2(0, 0));
    EXPECT_TRUE(pan->isBackGroundColorEnabled());
    EXPECT_EQ(pan->getBackGroundColor(), Color3B::fromHex(0x203040));
    EXPECT_EQ(pan->getBackGroundColorOpacity(), 200);
    EXPECT_TRUE(pan->isClippingEnabled());
    EXPECT_TRUE(pan->isTouchEnabled());
    EXPECT_EQ(pan->getTag(), -1);

    auto* title = path<Text>({"mPan", "txtTitle"});
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Title");
    EXPECT_EQ(title->getFontSize(), 40.f);
    // The fourth component is alpha, so this checks that 0x80 survives along with the three colour
    // channels.
    EXPECT_EQ(title->getTextColor(), Color4B(0xFF, 0xEE, 0xDD, 0x80));
    EXPECT_EQ(title->getTextHorizontalAlignment(), TextHAlignment::CENTER);
    EXPECT_EQ(title->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(title->isTouchEnabled());

    auto* icon = path<ImageView>({"mPan", "imgIcon"});
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getTag(), 7);
    EXPECT_EQ(icon->getLocalZOrder(), 3);

    auto* bar = path<LoadingBar>({"mPan", "barExp"});
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 100.f); // clamped
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::RIGHT);

    auto* close = path<ImageView>({"mPan", "mPanClose", "imgClose"});
    ASSERT_NE(close, nullptr);
    // The two scales differ on purpose of the check: one shared value, or swapped axes, would fail
    // one of these lines.
    EXPECT_EQ(close->getScaleX(), 0.5f);
    EXPECT_EQ(close->getScaleY(), 2.f);

    auto* list = path<ScrollView>({"list"});
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getDirection(), ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(list->getInnerContainerSize(), Size(1500, 200));
    EXPECT_TRUE(list->isClippingEnabled()); // on by default for scroll views
    EXPECT_TRUE(list->isTouchEnabled());

    Node* hidden = m_root->getChildByName("hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->getOpacity(), 128);
    EXPECT_EQ(hidden->getColor(), Color3B::fromHex(0xFF0000));
    EXPECT_EQ(hidden->getRotation(), 90.f);
    EXPECT_EQ(hidden->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_NE(dynamic_cast<Widget*>(hidden), nullptr); // "node" is a plain widget
}

// SetUp has already asserted that the load succeeded, so a missing picture is not a load error.
// The widget keeps the file name and its size but has no texture; with no picture to measure, 120
// by 90 cannot have come from one.
TEST_F(SceneLoaderTest, MissingPicturesLeaveTheWidgetSizedAndPictureLess) {
    auto* icon = path<ImageView>({"mPan", "imgIcon"});
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getTextureFile(), "missing/icon.png");
    EXPECT_EQ(icon->getTexture(), nullptr);
    EXPECT_EQ(icon->getContentSize(), Size(120, 90));
    auto* bar = path<LoadingBar>({"mPan", "barExp"});
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(400, 30));
    // The warning was logged while SetUp loaded the tree. Taking the capture empties it, so it can
    // be examined only once.
    EXPECT_NE(takeLogCapture().find("missing/icon.png"), std::string::npos);
}

TEST_F(SceneLoaderTest, CloneKeepsNamesTagsKindsAndChildrenButNotHandlers) {
    auto* pan = path<Layout>({"mPan"});
    ASSERT_NE(pan, nullptr);
    // Gives the original a handler, so that the empty listener on the copy below means it was
    // dropped and not that there was none to copy.
    pan->addTouchEventListener([](Ref*, TouchEventType) {});
    Node* copy = pan->clone();
    ASSERT_NE(copy, nullptr);
    auto* panCopy = dynamic_cast<Layout*>(copy);
    ASSERT_NE(panCopy, nullptr);
    EXPECT_EQ(panCopy->getName(), "mPan");
    EXPECT_EQ(panCopy->getParent(), nullptr);
    EXPECT_TRUE(panCopy->isTouchEnabled());
    EXPECT_FALSE(panCopy->getTouchEventListener());
    EXPECT_EQ(panCopy->getBackGroundColor(), pan->getBackGroundColor());
    EXPECT_TRUE(panCopy->isClippingEnabled());
    // Fatal on a mismatch, because the loop below uses one index for both child lists.
    ASSERT_EQ(panCopy->getChildrenCount(), pan->getChildrenCount());
    for (std::size_t i = 0; i < pan->getChildrenCount(); ++i) {
        const Node* original = pan->getChildren()[i];
        const Node* cloned = panCopy->getChildren()[i];
        // Different addresses show that the children were copied too, and not shared between the
        // two parents.
        EXPECT_NE(original, cloned);
        EXPECT_EQ(cloned->getName(), original->getName());
        EXPECT_EQ(cloned->getTag(), original->getTag());
        EXPECT_EQ(cloned->getLocalZOrder(), original->getLocalZOrder());
        EXPECT_EQ(cloned->getPosition(), original->getPosition());
        EXPECT_EQ(cloned->getContentSize(), original->getContentSize()) << original->getName();
        // typeid of the dereferenced pointer gives the run-time class, so a child copied as a mere
        // base class fails here even though its name and size match.
        EXPECT_EQ(typeid(*cloned), typeid(*original)) << original->getName();
    }
    auto* title = dynamic_cast<Text*>(panCopy->getChildByName("txtTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Title");
    EXPECT_EQ(title->getTextColor(), Color4B(0xFF, 0xEE, 0xDD, 0x80));
    auto* icon = dynamic_cast<ImageView*>(panCopy->getChildByName("imgIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getTextureFile(), "missing/icon.png");
    auto* bar = dynamic_cast<LoadingBar*>(panCopy->getChildByName("barExp"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 100.f);
    // The loop compares direct children only; this grandchild shows that the copy goes further
    // down.
    EXPECT_NE(panCopy->getChildByName("mPanClose")->getChildByName("imgClose"), nullptr);
}

// A chain of `depth` nodes, each the only child of the one before.
std::string nested(int depth) {
    std::string json;
    for (int i = 0; i < depth; ++i) {
        json += R"({"children":[)";
    }
    // The innermost node is an empty object, so nested(2) gives {"children":[{"children":[{}]}]},
    // three nodes with every bracket closed. The deep case is therefore valid JSON and can be
    // refused for its depth alone.
    json += "{}";
    for (int i = 0; i < depth; ++i) {
        json += "]}";
    }
    return json;
}

// Every fault returns null and logs exactly one line naming the file and where the fault is.
TEST_F(SceneLoaderTest, FaultsAreOneLogLineNamingTheFileAndThePath) {
    struct Case {
        const char* what;
        std::string file; // loaded through the search paths when `json` is empty
        std::string json;
        // Fragments that must each occur in the error. List positions in the paths count from 0,
        // so /children/1/position is the second child's position.
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases = {
        {"missing file", "csb/nothere.csb", "", {"csb/nothere.csb", "not found"}},
        {"bad JSON (trailing comma)", "csb/broken.csb", "", {"csb/broken.csb", "line 4", "column"}},
        {"unknown type",
         "csb/unknownType.csb",
         "",
         {"csb/unknownType.csb", "/children/0/type", "\"button\""}},
        {"position not a pair",
         "mem.csb",
         R"({"children":[{"name":"a"},{"position":[1]}]})",
         {"mem.csb", "/children/1/position"}},
        {"name not a string",
         "mem.csb",
         R"({"children":[{"children":[{"name":5}]}]})",
         {"/children/0/children/0/name"}},
        {"opacity out of range", "mem.csb", R"({"opacity":300})", {"/opacity"}},
        {"bad colour", "mem.csb", R"({"type":"panel","bgColor":"red"})", {"/bgColor", "#RRGGBB"}},
        {"children not a list", "mem.csb", R"({"children":{}})", {"/children"}},
        {"child not an object", "mem.csb", R"({"children":[3]})", {"/children/0"}},
        {"bad enum", "mem.csb", R"({"type":"text","align":"middle"})", {"/align", "\"center\""}},
        {"root is not an object", "mem.csb", "[]", {"mem.csb: /"}},
        {"empty text", "mem.csb", "", {"mem.csb"}},
        {"truncated", "mem.csb", R"({"children":[{"name":)", {"mem.csb", "line 1"}},
        {"nested too deep", "mem.csb", nested(200), {"mem.csb", "/children/0/children/0", "too deep"}},
    };
    for (const Case& c : cases) {
        takeLogCapture();
        // Empty json normally means a file on disk, but the "empty text" case has to reach the
        // string loader. The name mem.csb decides that, so in-memory cases with empty text must
        // use it.
        Node* node = c.json.empty() && c.file != "mem.csb"
                         ? SceneLoader::createNode(c.file)
                         : SceneLoader::createNodeFromString(c.json, c.file);
        EXPECT_EQ(node, nullptr) << c.what;
        const std::string error = SceneLoader::getLastError();
        const std::string logged = takeLogCapture();
        EXPECT_EQ(logged, "warning: " + error + "\n") << c.what;
        // Together with the equality above, a count of one rules out a line break inside the
        // message itself.
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << c.what;
        for (const std::string& word : c.mentions) {
            EXPECT_NE(error.find(word), std::string::npos)
                << c.what << ": \"" << error << "\" lacks " << word;
        }
    }
    // A later success clears the error.
    EXPECT_NE(SceneLoader::createNodeFromString("{}", "ok.csb"), nullptr);
    EXPECT_EQ(SceneLoader::getLastError(), "");
}

} // namespace

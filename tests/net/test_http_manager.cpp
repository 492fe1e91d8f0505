// HTTPManager and the configuration node's four requests, seen from the server and the log.
#include "NetFixture.h"
#include "ZipMaker.h"

#include "net/HTTPManager.h"
#include "net/HTTPManagerDelegate.h"
#include "net/HttpCheckNode.h"
#include "net/MoreGamesFolder.h"

#include "engine/app/RunOptions.h"
#include "engine/base/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/net/HttpResponse.h"

#include <filesystem>
#include <memory>

namespace {

using nettest::TestServer;

// Keeps the tag of each reply handed to the delegate, in order of arrival, so a test can tell a
// reply that came from one that did not. Where a test declares it on the stack after its manager,
// it is destroyed first, which the manager's link to its delegate allows for.
struct Recorder final : HTTPManagerDelegate {
    std::vector<std::string> tags;
    void onHttpManagerRequestCompleted(engine::HttpClient*, engine::HttpResponse* response) override {
        tags.push_back(response->getHttpRequest()->getTag());
    }
};

class HttpManagerTest : public nettest::NetFixture {
protected:
    // A manager of the test's own, apart from the one HttpCheckNode holds, so a test can choose
    // its delegate or leave it without one.
    engine::RefPtr<HTTPManager> makeManager() { return HTTPManager::create(server().url()); }
    engine::SettingsStore& store() { return *engine::SettingsStore::getInstance(); }
    // The two parts are joined as they are, so the folder path has to end with a slash. It is
    // asked for anew on each call because the folder depends on the cache path, which a test can
    // change.
    static std::string archive() { return MoreGamesFolder::path() + MoreGamesFolder::kArchiveName; }
};

// Three calls make four requests: getMgInfo("a007") posts mgInfo and also asks for the archive
// a007.zip.
TEST_F(HttpManagerTest, TheFourRequestsGoToTheirPathsWithTheirBodiesAndTags) {
    // Replies must be set before the requests go out, since a path without one answers 404 and the
    // log lines checked below expect 200.
    server().setReply("/f12/gameInfo", {200, "", false, false, ""});
    server().setReply("/f12/getUserId", {200, "", false, false, ""});
    server().setReply("/f12/mgInfo", {200, "", false, false, ""});
    server().setReply("/download/a007.zip", {200, "", false, false, ""});
    HttpCheckNode* check = HttpCheckNode::getInstance();
    check->getGameInfo();
    check->getUserId();
    check->getMgInfo("a007");
    // The default is true, so a key that was not written fails here. The call itself has to store
    // false, before any reply is pumped. The check at the end uses the opposite default for the
    // same reason.
    EXPECT_FALSE(store().getBoolForKey("vtMgPicDown", true)) << "marked as not downloaded when asked for";
    ASSERT_TRUE(nettest::pumpUntilIdle());

    const auto requests = server().requests();
    // Stops the test on a wrong count, because the loop below indexes the record by the expected
    // list's size.
    ASSERT_EQ(requests.size(), 4u);
    // The order is that of the calls, so this also pins that the server receives the requests in
    // the order they were made. The download is a POST too, with an empty body.
    const std::vector<TestServer::Request> expected = {{"POST", "/f12/gameInfo", "p1=3&ga=f1&ver=2"},
                                                       {"POST", "/f12/getUserId", "p1=3&ga=f1"},
                                                       {"POST", "/f12/mgInfo", "ga=f1&ver=2&mc=a007"},
                                                       {"POST", "/download/a007.zip", ""}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(requests[i].method, expected[i].method) << i;
        EXPECT_EQ(requests[i].path, expected[i].path) << i;
        EXPECT_EQ(requests[i].body, expected[i].body) << i;
    }
    // Taken once into a variable, because the searches below all need the same text.
    const std::string log = takeLog();
    for (const char* tag : {"gameInfo", "getUserId", "mgInfo"}) {
        EXPECT_NE(log.find(std::string(tag) + " compeled"), std::string::npos) << tag;
        EXPECT_NE(log.find(std::string("response code:HTTP Status Code:200 , tag = ") + tag),
                  std::string::npos)
            << tag;
    }
    // The download is logged under the tag mgFile and not under its path, so it stays out of the
    // loop above.
    EXPECT_NE(log.find("mgFile compeled"), std::string::npos);
    EXPECT_TRUE(store().getBoolForKey("vtMgPicDown", false));
}

TEST_F(HttpManagerTest, APostUsesTheRequestBaseAndItsPathAsTagAndStopsAtAZeroByte) {
    server().setReply("/f12/gameInfo", {200, "", false, false, ""});
    const auto manager = makeManager();
    EXPECT_EQ(manager->getRequestBase(), server().url() + "/f12/");
    EXPECT_EQ(manager->getDownloadBase(), server().url() + "/download/");
    Recorder recorder;
    manager->setHttpDelegate(&recorder);
    // The length is given because a string built from the bare literal would end at the zero byte
    // and the manager would not see the rest: 4 characters, the zero and 6 more make 11. The
    // server must get just the first 4.
    manager->sendPostRequest("gameInfo", std::string("p1=3\0hidden", 11));
    ASSERT_TRUE(nettest::pumpUntilIdle());
    EXPECT_EQ(recorder.tags, std::vector<std::string>{"gameInfo"});
    ASSERT_EQ(server().requests().size(), 1u);
    EXPECT_EQ(server().requests()[0].path, "/f12/gameInfo");
    EXPECT_EQ(server().requests()[0].body, "p1=3");
}

TEST_F(HttpManagerTest, AnEmptyTagReachesTheDelegateWithoutTheCompletionLine) {
    server().setReply("/plain", {200, "x", false, false, ""});
    const auto manager = makeManager();
    Recorder recorder;
    manager->setHttpDelegate(&recorder);
    // A GET takes a whole address, while the POST above takes a path that is put behind the
    // request base.
    manager->sendGetRequest(server().url() + "/plain", "");
    ASSERT_TRUE(nettest::pumpUntilIdle());
    // One empty tag is not the same as no tags: the list must hold a single empty string, which
    // proves the reply was delivered.
    EXPECT_EQ(recorder.tags, std::vector<std::string>{""});
    // The spelling must stay that of the log line the other tests find, since a search for
    // something absent would pass with any other word.
    EXPECT_EQ(takeLog().find("compeled"), std::string::npos);
}

TEST_F(HttpManagerTest, WithoutADelegateRepliesAreDropped) {
    server().setReply("/f12/gameInfo", {200, "mg=1", false, false, ""});
    const auto manager = makeManager();
    manager->sendPostRequest("gameInfo", "p1=3");
    ASSERT_TRUE(nettest::pumpUntilIdle());
    EXPECT_EQ(server().requestCount("/f12/gameInfo"), 1u);
    EXPECT_NE(takeLog().find("gameInfo compeled"), std::string::npos);
}

// The manager follows its delegate by a link that goes empty when the delegate goes: an answer
// that comes afterwards finds no one (under the sanitizers: touches no freed memory).
TEST_F(HttpManagerTest, ADelegateThatGoesBeforeItsReplyGetsNothing) {
    server().setReply("/f12/gameInfo", {200, "mg=1", false, false, ""});
    const auto manager = makeManager();
    // Held by pointer so the test can destroy it at a chosen moment, between sending the request
    // and pumping the reply.
    auto recorder = std::make_unique<Recorder>();
    manager->setHttpDelegate(recorder.get());
    EXPECT_EQ(manager->getHttpDelegate(), recorder.get());
    manager->sendPostRequest("gameInfo", "p1=3");
    recorder.reset();
    // The link is empty at once, before any frame or reply is processed.
    EXPECT_EQ(manager->getHttpDelegate(), nullptr);
    ASSERT_TRUE(nettest::pumpUntilIdle());
    EXPECT_EQ(server().requestCount("/f12/gameInfo"), 1u);
    EXPECT_NE(takeLog().find("gameInfo compeled"), std::string::npos);
}

// Only a whole 2xx reply replaces mg.zip (an empty one too); an error page or a cut transfer
// leaves the archive from before. The pictures count as downloaded either way.
TEST_F(HttpManagerTest, OnlyAWholeSuccessfulReplyReplacesTheArchive) {
    // The source lies in the data folder under another name, so building it does not touch the
    // archive under test.
    const std::string zip = dataDir() + "source.zip";
    ASSERT_TRUE(nettest::writeZip(zip, {{"g1.png", std::string(4000, 'p')}}));
    struct Case {
        const char* name;
        TestServer::Reply reply;
        bool replaces;
    };
    // The values follow the order of Reply's fields, with cut as the last. The cut transfer also
    // has status 200, so only the missing second half of the body tells it from a good reply.
    const Case cases[] = {
        {"empty 200", {200, "", false, false, "", false}, true},
        {"error page", {500, "<html>server error</html>", false, false, "", false}, false},
        {"not found", {404, "", false, false, "", false}, false},
        {"cut transfer", {200, nettest::readFile(zip), false, false, "", true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset in each round, so the true expected below comes from this round's download and not
        // from the one before.
        store().setBoolForKey("vtMgPicDown", false);
        // Written again each time because the first case replaces it with an empty file.
        nettest::writeFile(archive(), "old archive");
        server().setReply("/download/a002.zip", c.reply);
        const auto manager = makeManager();
        Recorder recorder;
        manager->setHttpDelegate(&recorder);
        manager->downLoadRequest("mgFile", "a002.zip");
        ASSERT_TRUE(nettest::pumpUntilIdle());
        EXPECT_TRUE(recorder.tags.empty()) << "the download is not the delegate's";
        EXPECT_EQ(nettest::readFile(archive()), c.replaces ? c.reply.body : "old archive");
        EXPECT_TRUE(store().getBoolForKey("vtMgPicDown", false));
        // Looks for leftovers after failures as well as successes: a name containing .mg.zip.tmp
        // must not survive either.
        for (const auto& entry : std::filesystem::directory_iterator(MoreGamesFolder::path())) {
            EXPECT_EQ(entry.path().filename().string().find(".mg.zip.tmp"), std::string::npos)
                << "a temporary file was left: " << entry.path();
        }
    }
}

// The archive is written without following a link planted at its name.
TEST_F(HttpManagerTest, TheArchiveIsNotWrittenThroughALink) {
    const std::string outside = dataDir() + "outside.txt";
    nettest::writeFile(outside, "untouched");
    // A link cannot be created at a name that is taken. Removing a file that is not there does no
    // harm.
    std::filesystem::remove(archive());
    std::filesystem::create_symlink(outside, archive());
    server().setReply("/download/a002.zip", {200, "new archive", false, false, "", false});
    // The test's only reference to this manager ends with the statement, before the reply arrives,
    // so a request under way must not depend on the caller keeping the manager.
    makeManager()->downLoadRequest("mgFile", "a002.zip");
    ASSERT_TRUE(nettest::pumpUntilIdle());
    EXPECT_EQ(nettest::readFile(outside), "untouched");
    // Looks at the link itself and not at its target: the reply must not replace the link either.
    EXPECT_TRUE(std::filesystem::is_symlink(archive()));
}

TEST_F(HttpManagerTest, TheDownloadIsUnpackedIntoTheMoreGamesFolder) {
    const std::string zip = dataDir() + "source.zip";
    // One entry lies in a subfolder and one at the top, so unpacking has to create folders and
    // keep the entries' relative paths.
    ASSERT_TRUE(nettest::writeZip(zip, {{"pics/g1.png", "picture one"}, {"g2.png", "picture two"}}));
    server().setReply("/download/a002.zip", {200, nettest::readFile(zip), false, false, ""});
    makeManager()->downLoadRequest("mgFile", "a002.zip");
    ASSERT_TRUE(nettest::pumpUntilIdle());
    EXPECT_EQ(nettest::readFile(MoreGamesFolder::path() + "pics/g1.png"), "picture one");
    EXPECT_EQ(nettest::readFile(MoreGamesFolder::path() + "g2.png"), "picture two");
    EXPECT_FALSE(std::filesystem::exists(dataDir() + "g2.png")) << "nothing of it in the data folder";
}

// What an earlier version left in the data folder moves to the cache folder once: the archive
// and its pictures, nothing else of the data folder, and a second start finds nothing to move.
TEST_F(HttpManagerTest, AnOldDownloadInTheDataFolderMovesToTheCacheFolderOnce) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setCachePath(dataDir() + "cache");
    const std::vector<nettest::ZipEntry> pictures = {{"pics/g1.png", "picture one"},
                                                     {"g2.png", "picture two"}};
    // The archive names the two pictures but not notes.txt, which is what tells the download's
    // files from the player's.
    ASSERT_TRUE(nettest::writeZip(dataDir() + "mg.zip", pictures));
    std::filesystem::create_directories(dataDir() + "pics");
    for (const auto& picture : pictures) {
        nettest::writeFile(dataDir() + picture.name, picture.data);
    }
    nettest::writeFile(dataDir() + "notes.txt", "the player's");
    const std::string folder = dataDir() + "cache/more-games/";
    // The second round expects the very same state, so a move with nothing left to do must not
    // delete or empty what the first one put in the cache folder.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        MoreGamesFolder::moveFromDataFolder();
        EXPECT_EQ(MoreGamesFolder::path(), folder);
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + "mg.zip"));
        for (const auto& picture : pictures) {
            EXPECT_EQ(nettest::readFile(folder + picture.name), picture.data);
            EXPECT_FALSE(std::filesystem::exists(dataDir() + picture.name)) << picture.name;
        }
        EXPECT_FALSE(std::filesystem::exists(dataDir() + "mg.zip"));
        EXPECT_EQ(nettest::readFile(dataDir() + "notes.txt"), "the player's");
    }
    // FileUtils is shared by the whole process, so the path set above must not reach the tests
    // that follow.
    files.setCachePath("");
}

TEST_F(HttpManagerTest, WithoutAServerNothingIsSent) {
    engine::currentRunOptions().serverUrl.clear();
    // The node has to start again to notice that the address is gone.
    relaunch();
    EXPECT_FALSE(HttpCheckNode::getInstance()->hasServer());
    HttpCheckNode::getInstance()->getGameInfo();
    HttpCheckNode::getInstance()->getMgInfo("a002");
    // This address is whole and its server is running, yet nothing may go out: the manager itself
    // must refuse when it has no server, not just fail on an empty base.
    HttpCheckNode::getInstance()->getManager()->sendGetRequest(server().url() + "/plain", "plain");
    ASSERT_TRUE(nettest::pumpUntilIdle());
    EXPECT_TRUE(server().requests().empty());

    // The settings key is the second source of the address.
    store().setStringForKey("KA_SERVER_URL", server().url() + "/");
    relaunch();
    server().setReply("/f12/getUserId", {200, "", false, false, ""});
    HttpCheckNode::getInstance()->getUserId();
    ASSERT_TRUE(nettest::pumpUntilIdle());
    // The stored address ends with a slash and the path is still recorded with a single one, so
    // the slash is dropped before the base is built.
    EXPECT_EQ(server().requestCount("/f12/getUserId"), 1u);
}

} // namespace

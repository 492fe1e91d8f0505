// The remote configuration: the 300-second window and its cache, the reply's keys, the
// more-games check that follows, the user id, and the faults that change nothing.
#include "NetFixture.h"

#include "GameUtils.h"
#include "net/HttpCheckNode.h"

#include "engine/app/RunOptions.h"
#include "engine/io/SettingsStore.h"

#include <limits>

namespace {

using nettest::TestServer;

class GameInfoTest : public nettest::NetFixture {
protected:
    void SetUp() override {
        // Runs first because the base resets the server, which would wipe the reply set below.
        NetFixture::SetUp();
        // The more-games requests that a reply may start get a quiet answer.
        server().setReply("/f12/mgInfo", {200, "", false, false, ""});
    }
    GameUtils& hub() { return *GameUtils::getInstance(); }
    engine::SettingsStore& store() { return *engine::SettingsStore::getInstance(); }
};

// One reply, the praise switch and code set beforehand, and the four values expected after it is
// applied.
struct ReplyCase {
    const char* reply;
    bool praiseBefore;
    const char* codeBefore;
    bool praise;
    bool moreGames;
    int version;
    const char* code;
};

TEST_F(GameInfoTest, RepliesSetTheSwitchesByTheFirstOccurrenceOfEachKey) {
    // A switch value other than empty, "0" or "false" turns the switch on, even "no". For a bare
    // "mg" the value is "mg" itself, which also counts as on. An empty "mc=" returns the code to
    // "a002", while a missing "mc" leaves it alone. Numbers take leading digits after spaces, so "
    // 12abc" is 12; text without digits gives 0, and 99999999999 is held at 2147483647.
    const ReplyCase cases[] = {
        {"praise=1&mg=1&mgv=3&mc=a005", false, "a002", true, true, 3, "a005"},
        {"mg=1&mg=0", false, "a002", false, true, 0, "a002"},
        {"praise=false", true, "a002", false, false, 0, "a002"},
        {"praise=0", true, "a002", false, false, 0, "a002"},
        {"praise=no", false, "a002", true, false, 0, "a002"},
        {"praise=", true, "a002", true, false, 0, "a002"}, // empty: unchanged
        {"mc=", false, "zz9", false, false, 0, "a002"},
        {"praise=1", false, "zz9", true, false, 0, "zz9"}, // no "mc": the code stays
        {"mg=1&", false, "a002", false, true, 0, "a002"},  // trailing "&": an empty item
        {"=1&mg=1", false, "a002", false, true, 0, "a002"},
        {"mg", false, "a002", false, true, 0, "a002"}, // no "=": key and value are the piece
        {"mgv= 12abc", false, "a002", false, false, 12, "a002"},
        {"mgv=-4", false, "a002", false, false, -4, "a002"},
        {"mgv=x", false, "a002", false, false, 0, "a002"},
        {"mgv=99999999999", false, "a002", false, false, 2147483647, "a002"},
        {"other=1&&&x=y", false, "a002", false, false, 0, "a002"},
    };
    for (const ReplyCase& c : cases) {
        // A new hub for each row, so that a more-games switch or version set by one reply cannot
        // pass for the result of the next.
        relaunch();
        hub().setPraiseEnabled(c.praiseBefore);
        hub().setMoreGameCode(c.codeBefore);
        hub().setGameInfo(c.reply);
        EXPECT_EQ(hub().isPraise(), c.praise) << c.reply;
        EXPECT_EQ(hub().isMoreGameEnabled(), c.moreGames) << c.reply;
        EXPECT_EQ(hub().getMoreGameVersion(), c.version) << c.reply;
        EXPECT_EQ(hub().getMoreGameCode(), c.code) << c.reply;
        EXPECT_EQ(store().getStringForKey("vtgameInfo"), c.reply) << "cached as received";
    }
}

TEST_F(GameInfoTest, AnEmptyReplyIsIgnored) {
    store().setStringForKey("vtgameInfo", "mg=1");
    hub().setGameInfo("");
    EXPECT_EQ(store().getStringForKey("vtgameInfo"), "mg=1");
    // Gives a request sent by mistake time to reach the server before the record is checked.
    ASSERT_TRUE(nettest::pumpUntilIdle());
    EXPECT_TRUE(server().requests().empty());
}

// What the store holds before the reply, the version the reply announces, and how many list and
// archive requests should follow.
struct ListCase {
    const char* storedCode; // nullptr: absent
    int storedVersion;
    int picturesDown; // -1: absent
    int version;
    std::size_t listRequests;
    std::size_t archiveRequests;
};

// The stored list's code and version decide the list request; a download that did not finish
// decides the archive request alone.
TEST_F(GameInfoTest, TheStoredListDecidesWhatIsFetchedAgain) {
    // The reply always names code "a002" and version 3. A stored version 4 is not older, so the
    // list stays, but its unfinished pictures still cost one archive request. Version 2, another
    // code or no code fetches both, even where the pictures were marked as down. With the picture
    // key absent and the list current, nothing is fetched.
    const ListCase cases[] = {
        {"a002", 3, 1, 3, 0, 0}, {"a002", 3, 0, 3, 0, 1}, {"a002", 3, -1, 3, 0, 0}, {"a002", 4, 0, 3, 0, 1},
        {"a002", 2, 1, 3, 1, 1}, {"a009", 3, 1, 3, 1, 1}, {"", 3, 1, 3, 1, 1},      {nullptr, 0, -1, 0, 1, 1},
    };
    for (const ListCase& c : cases) {
        const std::string label = std::string(c.storedCode ? c.storedCode : "(none)") + " v" +
                                  std::to_string(c.storedVersion) + " down " + std::to_string(c.picturesDown);
        // Zeroes the request counts for this row. It also forgets the replies, so they have to be
        // set again.
        server().reset();
        server().setReply("/f12/mgInfo", {200, "", false, false, ""});
        server().setReply("/download/a002.zip", {200, "", false, false, ""});
        // The stores outlive a relaunch, so keys left by the previous row must go before this row
        // sets its own.
        for (const char* key : {"vtMgMc", "vtMgVer", "vtMgPicDown"}) {
            store().deleteValueForKey(key);
        }
        if (c.storedCode) {
            store().setStringForKey("vtMgMc", c.storedCode);
            store().setIntegerForKey("vtMgVer", c.storedVersion);
        }
        // -1 leaves the key out, which is a different case from storing false: false means an
        // archive download is still owed.
        if (c.picturesDown >= 0) {
            store().setBoolForKey("vtMgPicDown", c.picturesDown == 1);
        }
        relaunch();
        hub().setGameInfo("mg=1&mgv=" + std::to_string(c.version) + "&mc=a002");
        ASSERT_TRUE(nettest::pumpUntilIdle());
        EXPECT_EQ(server().requestCount("/f12/mgInfo"), c.listRequests) << label;
        EXPECT_EQ(server().requestCount("/download/a002.zip"), c.archiveRequests) << label;
    }
}

TEST_F(GameInfoTest, OneRequestPerWindowAndTheCacheInBetween) {
    server().setReply("/f12/gameInfo", {200, "mg=1&mgv=0&mc=a002", false, false, ""});
    store().setStringForKey("vtMgMc", "a002"); // the list is current: only gameInfo is requested
    const double start = 1'000'000.0;
    hub().checkGameInfo(start);
    // The store keeps a float. Near one million its steps are 0.0625, so 1000300 is held exactly
    // and the boundary checks below are reliable.
    EXPECT_FLOAT_EQ(store().getFloatForKey("vtgameReqT"), static_cast<float>(start + 300.0));
    ASSERT_TRUE(nettest::pumpUntilIdle());
    EXPECT_TRUE(hub().isMoreGameEnabled()) << "the reply is applied when it arrives";

    // The new hub starts without the switch, so seeing it on before any frame is stepped proves
    // that it came from the cache.
    relaunch();
    hub().checkGameInfo(start + 100.0);
    EXPECT_TRUE(hub().isMoreGameEnabled()) << "the cached reply is applied at once";
    // The comparison is strict: at 1000300 the stored time 1000300 has not passed, so the count
    // stays at 1. At 1000301 the next request goes out.
    hub().checkGameInfo(start + 300.0); // not later than the stored time yet
    ASSERT_TRUE(nettest::pumpUntilIdle());
    EXPECT_EQ(server().requestCount("/f12/gameInfo"), 1u);

    hub().checkGameInfo(start + 301.0);
    ASSERT_TRUE(nettest::pumpUntilIdle());
    EXPECT_EQ(server().requestCount("/f12/gameInfo"), 2u);
}

// A stored time that this clock cannot have written (the clock was set back, or the value is
// damaged) would silence the configuration until then; it counts as passed.
TEST_F(GameInfoTest, AStoredTimeFarAheadOfTheClockDoesNotBlockTheRequest) {
    server().setReply("/f12/gameInfo", {200, "", false, false, ""});
    const double now = 1'000'000.0;
    // The first value is the furthest ahead that a check at this time would write itself, so it
    // still blocks. One a day ahead and a NaN, which compares false with everything, must both let
    // the request through.
    const float stored[] = {static_cast<float>(now + 300.0), static_cast<float>(now + 86'400.0),
                            std::numeric_limits<float>::quiet_NaN()};
    // Running totals, since the server is not reset between rounds: blocked, then one request,
    // then a second.
    const std::size_t expected[] = {0, 1, 2};
    for (std::size_t i = 0; i < 3; ++i) {
        store().setFloatForKey("vtgameReqT", stored[i]);
        hub().checkGameInfo(now);
        ASSERT_TRUE(nettest::pumpUntilIdle());
        EXPECT_EQ(server().requestCount("/f12/gameInfo"), expected[i]) << stored[i];
    }
    // The last request replaced the NaN with an ordinary end of window.
    EXPECT_FLOAT_EQ(store().getFloatForKey("vtgameReqT"), static_cast<float>(now + 300.0));
}

TEST_F(GameInfoTest, TheClockVersionSendsOneRequestForTwoCalls) {
    server().setReply("/f12/gameInfo", {200, "", false, false, ""});
    hub().checkGameInfo();
    // No frame is stepped between the calls, so it is the time stored by the first call, not its
    // reply, that holds back the second.
    hub().checkGameInfo();
    ASSERT_TRUE(nettest::pumpUntilIdle());
    EXPECT_EQ(server().requestCount("/f12/gameInfo"), 1u);
}

TEST_F(GameInfoTest, WithoutAServerNothingIsSentAndNothingApplied) {
    // Cleared before the relaunch, so the new game starts without an address.
    engine::currentRunOptions().serverUrl.clear();
    relaunch();
    store().setStringForKey("vtgameInfo", "mg=1");
    hub().checkGameInfo(1'000'000.0);
    ASSERT_TRUE(nettest::pumpUntilIdle());
    EXPECT_TRUE(server().requests().empty());
    // No window is opened when nothing was sent.
    EXPECT_FALSE(store().hasKey("vtgameReqT"));
}

// A failure gives the two log lines and touches neither the switches nor the cache.
TEST_F(GameInfoTest, AnErrorStatusOrARefusedConnectionChangesNothing) {
    // This body would turn both switches on if it were applied, so the checks below show that the
    // status decides.
    server().setReply("/f12/gameInfo", {500, "mg=1&praise=1", false, false, ""});
    // The first round gets status 500 from the server. The second finds no listener, so there is
    // no HTTP status and the log shows 0.
    for (const bool refused : {false, true}) {
        if (refused) {
            engine::currentRunOptions().serverUrl =
                "http://127.0.0.1:" + std::to_string(nettest::closedPort());
            relaunch();
        }
        // Calls the node directly, so the 300-second window plays no part and both rounds send.
        HttpCheckNode::getInstance()->getGameInfo();
        ASSERT_TRUE(nettest::pumpUntilIdle());
        // Taking the log also empties it, so the second round sees only its own lines.
        const std::string log = takeLog();
        EXPECT_NE(log.find(refused ? "response code:HTTP Status Code:0 , tag = gameInfo"
                                   : "response code:HTTP Status Code:500 , tag = gameInfo"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("response failed"), std::string::npos) << log;
        EXPECT_NE(log.find("error buffer:"), std::string::npos) << log;
        // No "data " line may appear, even though the 500 reply carried a body.
        EXPECT_EQ(log.find("data "), std::string::npos) << log;
        EXPECT_FALSE(hub().isMoreGameEnabled());
        EXPECT_FALSE(hub().isPraise());
        EXPECT_FALSE(store().hasKey("vtgameInfo"));
    }
}

// Three characters are refused and four accepted. The last step shows that a refused reply leaves
// the earlier id in place instead of clearing it.
TEST_F(GameInfoTest, AUserIdNeedsFourCharacters) {
    HttpCheckNode* check = HttpCheckNode::getInstance();
    server().setReply("/f12/getUserId", {200, "abc", false, false, ""});
    check->getUserId();
    ASSERT_TRUE(nettest::pumpUntilIdle());
    EXPECT_EQ(check->getUserIdText(), "");
    server().setReply("/f12/getUserId", {200, "abcd", false, false, ""});
    check->getUserId();
    ASSERT_TRUE(nettest::pumpUntilIdle());
    EXPECT_EQ(check->getUserIdText(), "abcd");
    server().setReply("/f12/getUserId", {200, "xyz", false, false, ""});
    check->getUserId();
    ASSERT_TRUE(nettest::pumpUntilIdle());
    EXPECT_EQ(check->getUserIdText(), "abcd");
}

// The reply holds one entry closed by "#", with its fields split by "@". The trailing "#" does not
// add a second entry, so the count is 1. The first field, "g1", completes the key "vtMgFileg1",
// under which the second, "g1.png", is stored.
TEST_F(GameInfoTest, AListReplyIsStoredThroughTheNode) {
    server().setReply("/f12/mgInfo", {200, "g1@g1.png@http://a#", false, false, ""});
    HttpCheckNode::getInstance()->getMgInfo("a002");
    ASSERT_TRUE(nettest::pumpUntilIdle());
    EXPECT_EQ(store().getIntegerForKey("vtMgNum"), 1);
    EXPECT_EQ(store().getStringForKey("vtMgFileg1"), "g1.png");
}

} // namespace

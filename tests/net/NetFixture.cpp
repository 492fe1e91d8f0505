/*
 * Gives each network test a fresh engine and game wired to the shared test server. Responses
 * arrive only while frames are stepped, so the tests wait by pumping frames instead of blocking.
 */
#include "NetFixture.h"

#include "GameUtils.h"
#include "net/HttpCheckNode.h"
#include "support/GameSession.h"
#include "support/Headless.h"

#include "engine/app/RunOptions.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"

#include <chrono>
#include <thread>

namespace nettest {

bool pumpUntil(const std::function<bool()>& done) {
    // 20000 frames sleeping 500 microseconds each make the bound at least 10 seconds.
    for (int frame = 0; frame < 20000; ++frame) {
        if (done()) {
            return true;
        }
        katest::stepFrames(1);
        // Leaves the worker and the server a moment per frame; headless frames are fast.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
}

bool pumpUntilIdle() {
    return pumpUntil([] { return engine::HttpClient::getInstance()->getPendingCount() == 0; });
}

void NetFixture::SetUp() {
    m_engine = std::make_unique<katest::HeadlessEngine>();
    katest::relaunchGame(m_game);
    server().reset();
    engine::currentRunOptions().serverUrl = server().url();
    engine::setLogCaptureEnabled(true);
    // Drops lines captured before the test body.
    engine::takeLogCapture();
}

void NetFixture::TearDown() {
    // Must precede the wait: a hanging request would keep the pending count above zero.
    server().release();
    EXPECT_TRUE(pumpUntilIdle()) << "requests still unanswered at the end of the test";
    m_game.reset();
    m_engine.reset();
    engine::currentRunOptions().serverUrl.clear();
    engine::setLogCaptureEnabled(false);
}

std::string NetFixture::takeLog() {
    return engine::takeLogCapture();
}

} // namespace nettest

#pragma once

#include "TestServer.h"
#include "support/GameSession.h"
#include "support/Headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace nettest {

// Steps engine frames (responses reach the game only there) until `done` holds; false when
// it still does not after a generous bound.
bool pumpUntil(const std::function<bool()>& done);
// Steps frames until every request sent so far has been answered on the main thread.
bool pumpUntilIdle();

// An engine context of its own (a fresh data directory and settings store) and a game context
// (a fresh service hub and configuration node) pointed at the test server, and the log captured.
class NetFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TestServer& server() { return TestServer::instance(); }
    // The log lines written since the last call.
    std::string takeLog();
    // The writable directory, ending with "/".
    const std::string& dataDir() const { return m_engine->dataDir(); }
    // The game launched again over the same stores (a new hub, profile and server check).
    void relaunch() { katest::relaunchGame(m_game); }

private:
    std::unique_ptr<katest::HeadlessEngine> m_engine;
    std::unique_ptr<GameContext> m_game;
};

} // namespace nettest

// Speech through a real Speech Dispatcher daemon on a socket of the test's own: sentences are
// accepted in order while speech is on, nothing is sent while it is off, and a missing service
// is reported without holding anything up.
#include "support/SpeechService.h"

#include "engine/speech/Speech.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Speech;
using Status = engine::Speech::Status;

namespace {

class SpeechTest : public ::testing::Test {
protected:
    void TearDown() override {
        Speech::getInstance().setEnabled(false);
        static_cast<void>(Speech::getInstance().waitUntilIdle(5.0)); // a test that failed may leave it busy
        Speech::getInstance().takeSent();
    }
};

TEST_F(SpeechTest, TheServiceAcceptsWhatIsSaidWhileSpeechIsOn) {
    katest::SpeechService service;
    ASSERT_TRUE(service.ok()) << service.why();
    Speech& speech = Speech::getInstance();
    speech.say("before speech is on");
    EXPECT_EQ(speech.getStatus(), Status::OFF);

    speech.setEnabled(true);
    speech.say("Menu");
    speech.say("Play, button", false);
    speech.say("Column 2: 64, 32, 8; 7 free", false);
    ASSERT_TRUE(speech.waitUntilIdle(10.0));
    EXPECT_EQ(speech.getStatus(), Status::READY);
    EXPECT_EQ(speech.takeSent(),
              (std::vector<std::string>{"Menu", "Play, button", "Column 2: 64, 32, 8; 7 free"}));

    // A stale sentence still waiting is dropped for the one that interrupts it.
    speech.say("Score 9,400", false);
    speech.say("Game over, score 9,400");
    ASSERT_TRUE(speech.waitUntilIdle(10.0));
    const std::vector<std::string> sent = speech.takeSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), "Game over, score 9,400");

    speech.setEnabled(false);
    speech.say("after speech is off");
    ASSERT_TRUE(speech.waitUntilIdle(10.0));
    EXPECT_EQ(speech.getStatus(), Status::OFF);
    EXPECT_TRUE(speech.takeSent().empty());
}

TEST_F(SpeechTest, AMissingServiceIsReportedAndNothingWaitsForIt) {
    katest::NoSpeechService none;
    Speech& speech = Speech::getInstance();
    speech.setEnabled(true);
    speech.say("Menu");
    ASSERT_TRUE(speech.waitUntilIdle(10.0));
    EXPECT_EQ(speech.getStatus(), Status::UNAVAILABLE);
    speech.say("Play, button");
    ASSERT_TRUE(speech.waitUntilIdle(10.0));
    EXPECT_TRUE(speech.takeSent().empty());

    // Switched off and on again, it tries anew and finds the service started meanwhile.
    speech.setEnabled(false);
    katest::SpeechService service;
    ASSERT_TRUE(service.ok()) << service.why();
    speech.setEnabled(true);
    speech.say("Menu");
    ASSERT_TRUE(speech.waitUntilIdle(10.0));
    EXPECT_EQ(speech.getStatus(), Status::READY);
    EXPECT_EQ(speech.takeSent(), (std::vector<std::string>{"Menu"}));
}

} // namespace

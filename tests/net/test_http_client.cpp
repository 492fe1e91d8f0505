// The engine's HTTP client against the local test server: what goes out, what comes back, on
// which thread, and how each kind of failure is reported.
#include "NetFixture.h"
#include "ZipMaker.h"

#include "engine/app/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

#include <httplib.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

using nettest::TestServer;

// What a callback saw.
struct Outcome {
    bool succeed = false;
    // The -1 stands apart from the 0 the client reports when no status came back, so a value
    // nobody filled in cannot pass for a refused connection.
    long code = -1;
    std::string body;
    std::string error;
    std::string tag;
    // Starts as the id of no thread, so the comparison with the test's own thread holds only if
    // the callback really stored one.
    std::thread::id thread;
};

// Fixture for tests that drive HttpClient directly. A test of a single exchange goes through
// fetch(); tests that need several requests in flight, or other frames run in between, send by
// hand and pump themselves.
class HttpClientTest : public nettest::NetFixture {
protected:
    // Sends one request and pumps frames until its callback ran.
    std::optional<Outcome> fetch(engine::HttpRequest::Type type, const std::string& url,
                                 const std::string& body = "", const std::string& tag = "t") {
        // Stays empty until the callback ran. That is both the condition for pumping and the way a
        // caller tells "no answer" from "answered with a failure".
        std::optional<Outcome> outcome;
        // The request starts with a reference that belongs to this function and is given back by
        // release() after send(). The callback still reads the request's tag later, so from then
        // on it lives by the client's hold on it.
        auto* request = new engine::HttpRequest();
        request->setRequestType(type);
        request->setUrl(url);
        // Pointer and length are passed apart, so the body is not ended by a zero byte in it.
        request->setRequestData(body.data(), body.size());
        request->setTag(tag);
        // Everything of interest is copied out here, so the checks in the tests do not depend on
        // how long the response object lives.
        request->setResponseCallback([&outcome](engine::HttpClient*, engine::HttpResponse* response) {
            const std::vector<char>& data = *response->getResponseData();
            outcome = Outcome{response->isSucceed(),
                              response->getResponseCode(),
                              std::string(data.begin(), data.end()),
                              response->getErrorBuffer(),
                              response->getHttpRequest()->getTag(),
                              std::this_thread::get_id()};
        });
        engine::HttpClient::getInstance()->send(request);
        request->release();
        // An EXPECT, because a fatal assertion cannot be used in a function that returns a value.
        // The empty optional carries the failure on, which is why callers begin with
        // ASSERT_TRUE(outcome) before they dereference it.
        EXPECT_TRUE(nettest::pumpUntil([&outcome] { return outcome.has_value(); }))
            << "no response for " << url;
        return outcome;
    }

    // Replaces both limits at once, starting from a default Limits. A test that wants to change
    // only one passes the default of the other, taken from Limits{}.
    void setLimits(std::chrono::milliseconds total, std::size_t maxBody) {
        engine::HttpClient::Limits limits;
        limits.totalTimeout = total;
        limits.maxBodyBytes = maxBody;
        engine::HttpClient::getInstance()->setLimits(limits);
    }
};

TEST_F(HttpClientTest, PostSendsItsBodyAndTheReplyArrivesOnTheMainThread) {
    // The fields of a reply, in the order the tests here use them: status, body, sent in chunks,
    // never answered, redirect target.
    server().setReply("/echo", {200, "pong", false, false, ""});
    const auto outcome = fetch(engine::HttpRequest::Type::POST, server().url() + "/echo", "a=1&b=2", "echo");
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->succeed);
    EXPECT_EQ(outcome->code, 200);
    EXPECT_EQ(outcome->body, "pong");
    EXPECT_EQ(outcome->error, "");
    EXPECT_EQ(outcome->tag, "echo");
    // The callback has to run inside the frames pumped by fetch(), not on a thread that does the
    // transfer.
    EXPECT_EQ(outcome->thread, std::this_thread::get_id());
    // The server's own record shows what really went over the wire; exactly one entry also rules
    // out a repeated request.
    const auto requests = server().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "a=1&b=2");
}

// The answer goes to the Director of the client's own context, even while another context is
// current when the transfer ends.
TEST_F(HttpClientTest, TheAnswerArrivesInTheClientsOwnContext) {
    server().setReply("/echo", {200, "pong", false, false, ""});
    bool answered = false;
    auto* request = new engine::HttpRequest();
    request->setUrl(server().url() + "/echo");
    request->setResponseCallback(
        [&answered](engine::HttpClient*, engine::HttpResponse*) { answered = true; });
    engine::HttpClient::getInstance()->send(request);
    request->release();
    {
        // The block ends the nested engine before the last pump, so that pump runs without it.
        engine::Engine inner;
        // Frames of the nested context, until well after the server has answered.
        for (int frame = 0, after = 0; frame < 5000 && after < 50; ++frame) {
            // Only the nested director gets frames here. If the reply were handed to whichever
            // context is current, one of these frames would run the callback.
            inner.director().mainLoop(1.0 / 60.0, nullptr);
            // Counts frames from the moment the server has seen the request. If that happens in
            // frame 12, the loop goes on to frame 61, at least 50 ms in all; the limit of 5000
            // ends it if the request never arrives.
            after += server().requests().empty() ? 0 : 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(answered) << "answered in the nested context";
    }
    // The answer must have been kept, not dropped, while the other context was running.
    EXPECT_TRUE(nettest::pumpUntil([&answered] { return answered; }));
}

TEST_F(HttpClientTest, GetAndChunkedRepliesArriveWhole) {
    // A chunked reply declares no length, so the client has to collect until the final chunk;
    // comparing all 100,000 bytes shows a lost or doubled piece.
    const std::string big(100'000, 'x');
    server().setReply("/chunked", {200, big, true, false, ""});
    const auto outcome = fetch(engine::HttpRequest::Type::GET, server().url() + "/chunked");
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->succeed);
    EXPECT_EQ(outcome->body, big);
    // Uses at(), which throws on an empty list, since the number of requests is not asserted
    // first.
    EXPECT_EQ(server().requests().at(0).method, "GET");
}

TEST_F(HttpClientTest, AnErrorStatusFailsWithTheStatusAndKeepsTheBody) {
    server().setReply("/missing", {404, "not here", false, false, ""});
    const auto outcome = fetch(engine::HttpRequest::Type::POST, server().url() + "/missing");
    ASSERT_TRUE(outcome);
    // A 404 is a complete exchange and still counts as a failure. The code tells the two kinds
    // apart: a real status here, 0 where no reply came.
    EXPECT_FALSE(outcome->succeed);
    EXPECT_EQ(outcome->code, 404);
    EXPECT_EQ(outcome->error, "HTTP status 404");
    EXPECT_EQ(outcome->body, "not here");
}

TEST_F(HttpClientTest, ARefusedConnectionFailsWithoutAStatus) {
    const auto outcome = fetch(engine::HttpRequest::Type::POST,
                               "http://127.0.0.1:" + std::to_string(nettest::closedPort()) + "/x");
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->succeed);
    EXPECT_EQ(outcome->code, 0);
    // Only some text is required, as its wording is not the subject here.
    EXPECT_NE(outcome->error, "");
}

TEST_F(HttpClientTest, AServerThatNeverAnswersTimesOut) {
    // A short total timeout keeps the test quick; the body limit stays at its default.
    setLimits(std::chrono::milliseconds(300), engine::HttpClient::Limits{}.maxBodyBytes);
    server().setReply("/hang", {200, "", false, true, ""});
    const auto outcome = fetch(engine::HttpRequest::Type::GET, server().url() + "/hang");
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->succeed);
    EXPECT_EQ(outcome->code, 0);
    EXPECT_NE(outcome->error.find("timed out"), std::string::npos) << outcome->error;
}

// With a declared length the transfer is refused up front; a chunked reply is cut at the cap.
TEST_F(HttpClientTest, AnOversizedBodyFailsCleanly) {
    // The limit is inclusive: 5000 bytes fail in either form, while exactly 1000 pass.
    setLimits(engine::HttpClient::Limits{}.totalTimeout, 1000);
    server().setReply("/sized", {200, std::string(5000, 'a'), false, false, ""});
    server().setReply("/chunked", {200, std::string(5000, 'b'), true, false, ""});
    server().setReply("/fits", {200, std::string(1000, 'c'), true, false, ""});
    for (const char* path : {"/sized", "/chunked"}) {
        const auto outcome = fetch(engine::HttpRequest::Type::GET, server().url() + path);
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->succeed) << path;
        // What had already arrived before the cut is not handed out, so a caller never takes part
        // of a body for the whole.
        EXPECT_EQ(outcome->body, "") << path;
        EXPECT_EQ(outcome->error, "response body larger than 1000 bytes") << path;
    }
    const auto fits = fetch(engine::HttpRequest::Type::GET, server().url() + "/fits");
    ASSERT_TRUE(fits);
    EXPECT_TRUE(fits->succeed);
    EXPECT_EQ(fits->body.size(), 1000u);
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreSpokenAlsoForRedirects) {
    nettest::writeFile(dataDir() + "secret.txt", "secret");
    // The redirect points at a file that exists and has known content, so following it would show
    // up in the body.
    server().setReply("/to-file", {302, "", false, false, "file://" + dataDir() + "secret.txt"});
    // The counterpart: a redirect to http is followed, which shows that the other one fails for
    // its scheme and not because redirects are off.
    server().setReply("/to-http", {302, "", false, false, server().url() + "/target"});
    server().setReply("/target", {200, "arrived", false, false, ""});

    for (const std::string& url : {"file://" + dataDir() + "secret.txt", server().url() + "/to-file"}) {
        const auto outcome = fetch(engine::HttpRequest::Type::GET, url);
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->succeed) << url;
        EXPECT_EQ(outcome->body.find("secret"), std::string::npos) << url;
        EXPECT_NE(outcome->error, "") << url;
    }
    const auto redirected = fetch(engine::HttpRequest::Type::GET, server().url() + "/to-http");
    ASSERT_TRUE(redirected);
    EXPECT_TRUE(redirected->succeed);
    EXPECT_EQ(redirected->body, "arrived");
}

// A TLS server with a certificate made for this test and signed by itself: the client speaks
// https to it and refuses it, because nothing vouches for the certificate.
TEST_F(HttpClientTest, HttpsIsSpokenAndAnUntrustedCertificateIsRefused) {
    const std::string dir = dataDir();
    ASSERT_TRUE(nettest::writeSelfSignedCertificate(dir + "cert.pem", dir + "key.pem"));
    httplib::SSLServer tls((dir + "cert.pem").c_str(), (dir + "key.pem").c_str());
    // The constructor loads certificate and key; this is where a failure to do so shows.
    ASSERT_TRUE(tls.is_valid());
    tls.Get("/x", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("secret", "text/plain");
    });
    // Binding comes before the thread starts, since the request needs the port number that was
    // picked.
    const int port = tls.bind_to_any_port("127.0.0.1");
    std::thread serving([&tls] { tls.listen_after_bind(); });
    const auto outcome =
        fetch(engine::HttpRequest::Type::GET, "https://127.0.0.1:" + std::to_string(port) + "/x");
    // Stop and join come before the first fatal assertion. An ASSERT that returned early would
    // destroy a thread that is still joinable, and that ends the whole program.
    tls.stop();
    serving.join();
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->succeed);
    EXPECT_EQ(outcome->body, "");
    // The reason must name the certificate; a connection that failed for another cause would also
    // leave an empty body.
    EXPECT_NE(outcome->error.find("certificate"), std::string::npos) << outcome->error;
}

// One worker: replies come back in the order the requests were sent, each exactly once.
TEST_F(HttpClientTest, ManyRequestsAreEachAnsweredOnce) {
    server().setReply("/n", {200, "ok", false, false, ""});
    std::vector<std::string> tags;
    for (int i = 0; i < 20; ++i) {
        auto* request = new engine::HttpRequest();
        request->setRequestType(engine::HttpRequest::Type::POST);
        request->setUrl(server().url() + "/n");
        request->setTag(std::to_string(i));
        request->setResponseCallback([&tags](engine::HttpClient*, engine::HttpResponse* r) {
            tags.push_back(r->getHttpRequest()->getTag());
        });
        // All twenty are handed over before this test pumps a frame, so they really queue up.
        engine::HttpClient::getInstance()->send(request);
        request->release();
    }
    // Waits until nothing is left to do, not for the twentieth tag, so a second answer to a
    // request would be counted too.
    ASSERT_TRUE(nettest::pumpUntilIdle());
    ASSERT_EQ(tags.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(tags[static_cast<std::size_t>(i)], std::to_string(i));
    }
}

} // namespace

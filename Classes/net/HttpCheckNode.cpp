/*
 * Builds small form bodies, posts them through one HTTPManager and hands each reply to the handler
 * that matches its tag. The path a request is posted to comes back as the tag of its reply, so the
 * same constants serve for sending and for routing. A user id stays in the node, while the other
 * two replies go to a sink shared by the whole process. The manager is made in init(), which must
 * run before any request.
 */
#include "net/HttpCheckNode.h"

#include "engine/base/ContextSlot.h"

#include "net/HTTPManager.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/net/HttpResponse.h"

namespace {

// Request parameters that never change.
constexpr const char* kPlatform = "3";
constexpr const char* kGame = "f1";
constexpr const char* kVersion = "2";
// A user id reply shorter than this is not an id.
constexpr std::size_t kMinUserIdLength = 4;

// One for the process, like the functions it holds (GameContext fills it in).
HttpCheckNode::ReplySink g_replySink;

} // namespace

HttpCheckNode* HttpCheckNode::getInstance() {
    engine::RefPtr<HttpCheckNode>& check =
        engine::ContextSlot<engine::RefPtr<HttpCheckNode>>::holder("server check (HttpCheckNode)");
    if (!check) {
        auto* made = new HttpCheckNode();
        check.reset(made);
        made->release(); // the holder keeps the one reference
        made->init();
    }
    return check.get();
}

// Answers still on their way find the manager's link to this node empty.
HttpCheckNode::~HttpCheckNode() = default;

bool HttpCheckNode::init() {
    if (!Node::init()) {
        return false;
    }
    // Without a configured address the manager is still made and simply sends nothing, so the
    // other methods use m_manager without a null check.
    m_manager = HTTPManager::create(HTTPManager::configuredServerUrl());
    m_manager->setHttpDelegate(this);
    return true;
}

bool HttpCheckNode::hasServer() const {
    return m_manager->hasServer();
}

void HttpCheckNode::getGameInfo() {
    // The body comes out as "p1=3&ga=f1&ver=2".
    m_manager->sendPostRequest(kGameInfo,
                               std::string("p1=") + kPlatform + "&ga=" + kGame + "&ver=" + kVersion);
}

void HttpCheckNode::getUserId() {
    m_manager->sendPostRequest(kUserId, std::string("p1=") + kPlatform + "&ga=" + kGame);
}

// The list and its pictures always go together.
void HttpCheckNode::getMgInfo(const std::string& code) {
    m_manager->sendPostRequest(kMgInfo, std::string("ga=") + kGame + "&ver=" + kVersion + "&mc=" + code);
    getMgFile(code);
}

void HttpCheckNode::getMgFile(const std::string& code) {
    // Cleared before the request goes out, so a flag left by an earlier code cannot pass for this
    // download.
    engine::SettingsStore::getInstance()->setBoolForKey(HTTPManager::kPicturesDownloadedKey, false);
    // Code "ab" asks for "ab.zip"; the manager unpacks that reply itself and does not pass it to
    // this node.
    m_manager->downLoadRequest(kMgFile, code + ".zip");
}

void HttpCheckNode::setUserId(const std::string& text) {
    // Only the length is checked: "123" is ignored and leaves the earlier id in place, "1234"
    // replaces it.
    if (text.size() >= kMinUserIdLength) {
        m_userId = text;
    }
}

HttpCheckNode::ReplySink HttpCheckNode::installReplySink(const ReplySink& sink) {
    // Copied before the overwrite, so the caller gets the old pair of functions back.
    const ReplySink before = g_replySink;
    g_replySink = sink;
    return before;
}

void HttpCheckNode::setGameInfo(const std::string& text) {
    // The two functions are checked separately, so a sink may take one kind of reply and not the
    // other.
    if (g_replySink.gameInfo == nullptr) {
        engine::logError("HttpCheckNode: no game context takes the game info; dropped");
        return;
    }
    g_replySink.gameInfo(text);
}

void HttpCheckNode::setMgInfo(const std::string& text) {
    if (g_replySink.mgInfo == nullptr) {
        engine::logError("HttpCheckNode: no game context takes the more-games list; dropped");
        return;
    }
    g_replySink.mgInfo(text);
}

void HttpCheckNode::onHttpManagerRequestCompleted(engine::HttpClient* /*client*/,
                                                  engine::HttpResponse* response) {
    const std::string& tag = response->getHttpRequest()->getTag();
    if (tag.empty()) {
        return;
    }
    char status[256];
    // A long tag is cut to fit the 255 characters and closing zero of the buffer.
    std::snprintf(status, sizeof status, "HTTP Status Code:%ld , tag = %s", response->getResponseCode(),
                  tag.c_str());
    engine::log("response code:%s", status);
    // A failed reply ends here, so the stored id and the sink keep what they had.
    if (!response->isSucceed()) {
        engine::logWarning("response failed");
        engine::logWarning("error buffer:%s", response->getErrorBuffer().c_str());
        return;
    }
    const std::vector<char>& data = response->getResponseDataRef();
    // Built from the range because the data has no closing zero to rely on; a zero byte inside
    // stays in the string but ends the logged text.
    const std::string body(data.begin(), data.end());
    engine::log("data %s", body.c_str());
    if (tag == kUserId) {
        setUserId(body);
    } else if (tag == kGameInfo) {
        setGameInfo(body);
    } else if (tag == kMgInfo) {
        setMgInfo(body);
    }
}

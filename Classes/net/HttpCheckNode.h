#pragma once

#include "net/HTTPManagerDelegate.h"

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <string>

class HTTPManager;

// The network side of the remote configuration: sends the game-info, user-id and more-games
// requests through its HTTPManager and routes the replies by tag. A process-wide node that is
// never added to a scene; replies arrive on the main thread.
class HttpCheckNode : public engine::Node, public HTTPManagerDelegate {
public:
    static constexpr const char* kGameInfo = "gameInfo";
    static constexpr const char* kUserId = "getUserId";
    static constexpr const char* kMgInfo = "mgInfo";
    static constexpr const char* kMgFile = "mgFile";

    // The current game context's node (GameContext), made on first use; never in a scene.
    static HttpCheckNode* getInstance();

    bool init() override;
    // True when a server address is configured (otherwise every request is dropped).
    bool hasServer() const;

    void getGameInfo();
    void getUserId();
    void getMgInfo(const std::string& code);
    void getMgFile(const std::string& code);

    // Reply handlers. The configuration and the more-games list go on to the reply sink.
    void setUserId(const std::string& text);
    void setGameInfo(const std::string& text);
    void setMgInfo(const std::string& text);

    // Who takes the configuration and the more-games list: the hub (GameUtils::setGameInfo and
    // setMgInfo), which sits above this node. The game context fills it in while it lives; a
    // reply without a sink is logged and dropped.
    struct ReplySink {
        void (*gameInfo)(const std::string& text) = nullptr;
        void (*mgInfo)(const std::string& text) = nullptr;
    };
    // Installs `sink` and returns the one installed before, to put back.
    static ReplySink installReplySink(const ReplySink& sink);
    const std::string& getUserIdText() const { return m_userId; }

    void onHttpManagerRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response) override;
    HTTPManager* getManager() const { return m_manager.get(); }

private:
    HttpCheckNode() = default;
    ~HttpCheckNode() override;

    engine::RefPtr<HTTPManager> m_manager;
    std::string m_userId;
};

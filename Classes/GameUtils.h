#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
class SettingsStore;
} // namespace engine

class I18N;

// The service hub: the one object through which screens reach everything outside the game
// rules (advertisements with their continuations, notices, texts, rating, more games, the exit
// confirmation, layout helpers). It is also where the Java side's callbacks land.
// Main thread only; made on first use and kept until the process ends.
class GameUtils {
public:
    using Continuation = std::function<void()>;

    static GameUtils* getInstance();
    // Does nothing: the hub lives as long as its game context (GameContext).
    static void distoryInstance();

    void init();

    // Layout: forwards to the game context's screen geometry (ui/ScreenGeometry.h).
    void setIsIphoneX(bool tall);
    bool isIphoneX() const;
    void turnToCenter(engine::Node* node);
    void enterBackground();
    void enterForeground();
    // Opens the exit confirmation on the running scene (z-order 9999).
    void exitGame();

    // Advertisements
    void showBanner();
    void hidenBanner();
    // Runs `continuation` once, before returning, whether or not an advertisement shows.
    void showInterstitial(const Continuation& continuation);
    void adIntCallBack();
    // A video can be offered now: the platform has a video service and a video is ready.
    bool isVideoAdEnable();
    // The platform has a video service at all (the desktop and the browser have none).
    bool hasVideoService() const;
    // `continuation` (the reward) runs when Java reports the video watched; a later request
    // replaces an unconsumed one.
    void showVideoAd(const Continuation& continuation);
    void videoAdSucc();
    void videoAdFail();
    void showAdWall(int kind);
    void awardCallBack(int a, int b);
    void notifyVideoAdSucc();

    // Texts and notices
    std::string i18N(const std::string& key);
    bool isChinese();
    void showNotice(const std::string& text);

    // Rating, sharing, leaderboards, more games
    void praise();
    bool isPraise() const { return m_praiseEnabled; }
    void rateSucc();
    void popRate();
    void shareShow();
    void shareScreenShot(const std::string& title, const std::string& text);
    void shareSucc();
    bool isShareAwardEnable() const { return false; }
    void showLeaderboard();
    void uploadScores(const std::string& board, int score);
    // Every 5th call while more games are enabled (counted across launches) shows the promotion.
    void autoShowMoreGame(engine::Node* node);
    // Opens the more-games layer on the running scene (`node` is not used).
    void showMoreGame(engine::Node* node);
    int moreGameStatus();
    // The same with the random draw given (its value modulo 10 decides).
    int moreGameStatus(int draw);
    void jumpToUrl(const std::string& url);

    // Remote configuration: asks the server for the game info at most once per 300 s and
    // otherwise applies the cached reply. Does nothing while no game server is configured.
    void checkGameInfo();
    // The same at `now` (seconds since the epoch).
    void checkGameInfo(double now);
    // Applies (and caches) a configuration reply "key=value&key=value…"; the first occurrence
    // of a key wins. Then requests the more-games list and pictures when they are out of date.
    void setGameInfo(const std::string& text);
    // Stores a more-games list reply: records "id@picture@link" separated by "#", at most
    // kMaxMoreGames of them (the rest of a longer reply is dropped).
    void setMgInfo(const std::string& text);
    static constexpr int kMaxMoreGames = 100;
    // Settings keys of the stored list, read back by the more-games layer: the entry count, then
    // per entry i the id under prefix + i, and its picture and link under prefix + id.
    static constexpr const char* kMgCountKey = "vtMgNum";
    static constexpr const char* kMgIdPrefix = "vtMgId";
    static constexpr const char* kMgFilePrefix = "vtMgFile";
    static constexpr const char* kMgUrlPrefix = "vtMgUrl";
    // The reply parsers' splitting rule, splitKeepingLast of utils/SplitText.h.
    static void split(const std::string& text, const std::string& separator,
                      std::vector<std::string>& pieces);

    // Other fixed answers
    bool isAppChannel() const { return false; }
    std::string getPlayerId() const { return "nono"; }
    void useItem(const std::string& name, int count);
    void gaSubGold(int amount);
    void gaNewGame();
    void pauseGameSound();
    void resumGameSound();

    // The switches the remote configuration sets.
    void setPraiseEnabled(bool enabled) { m_praiseEnabled = enabled; }
    void setMoreGameEnabled(bool enabled) { m_moreGameEnabled = enabled; }
    bool isMoreGameEnabled() const { return m_moreGameEnabled; }
    void setMoreGameVersion(int version) { m_moreGameVersion = version; }
    int getMoreGameVersion() const { return m_moreGameVersion; }
    void setMoreGameCode(const std::string& code) { m_moreGameCode = code; }
    const std::string& getMoreGameCode() const { return m_moreGameCode; }
    bool isBannerEnabled() const { return m_bannerEnabled; }
    int getVideoReward() const { return m_videoReward; }

private:
    GameUtils() = default;
    // Looked up on every use rather than kept: tests replace the store and the text table
    // between cases, and a kept pointer would dangle.
    static engine::SettingsStore& store();
    static I18N& texts();
    // Applies the items of a configuration reply to the switches.
    void applyGameInfoItems(const std::string& text);
    // Requests the more-games list and pictures when the stored ones are out of date.
    void checkMoreGameFiles();

    Continuation m_interstitialContinuation;
    Continuation m_videoContinuation;
    bool m_praiseEnabled = false;
    bool m_moreGameEnabled = false;
    int m_videoReward = 3;
    bool m_bannerEnabled = true;
    int m_moreGameVersion = 0;
    std::string m_moreGameCode = "a002";
};

#include "GameUtils.h"

#include "GameSettings.h"

#include "engine/base/ContextSlot.h"

#include "I18N.h"
#include "KaCardGame.h"
#include "XSoundEngine.h"
#include "jniInteraction.h"
#include "net/HTTPManager.h"
#include "net/HttpCheckNode.h"
#include "ui/ScreenGeometry.h"
#include "ui/ScreenOpeners.h"
#include "utils/SplitText.h"

#include "engine/app/PlatformServices.h"
#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>

namespace {

constexpr const char* kHasRatingKey = "_x_hasReating";
constexpr const char* kMoreStatusKey = "_xx_moreStatus";
constexpr const char* kMoreGameCountKey = "_vt_mg_ct";
// Remote configuration and the more-games list.
constexpr const char* kGameInfoTimeKey = "vtgameReqT";
constexpr const char* kGameInfoKey = "vtgameInfo";
constexpr const char* kMgCodeKey = "vtMgMc";
constexpr const char* kMgVersionKey = "vtMgVer";
constexpr const char* kDefaultMoreGameCode = "a002";
// Seconds between two game-info requests.
constexpr float kGameInfoWindow = 300.f;

// A configuration switch: false for "", "0" and "false", true for anything else.
bool boolText(const std::string& value) {
    return !(value.empty() || value == "0" || value == "false");
}

// Leading white space, an optional sign, then digits up to the first other character;
// 0 without digits. Clamped to int.
int intText(const std::string& value) {
    std::size_t i = 0;
    while (i < value.size() && std::isspace(static_cast<unsigned char>(value[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        ++i;
    }
    long long number = 0;
    for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i) {
        number = std::min(number * 10 + (value[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    number = negative ? -number : number;
    return static_cast<int>(
        std::clamp(number, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

} // namespace

GameUtils* GameUtils::getInstance() {
    std::unique_ptr<GameUtils>& hub =
        engine::ContextSlot<std::unique_ptr<GameUtils>>::holder("hub (GameUtils)");
    if (!hub) {
        hub.reset(new GameUtils());
        hub->init();
    }
    return hub.get();
}

void GameUtils::distoryInstance() {}

// Loads the text table and opens the settings store, so both are ready when a screen asks.
// (The keyboard goes to the screens through the game context: GameContext.)
void GameUtils::init() {
    texts();
    store();
}

engine::SettingsStore& GameUtils::store() {
    return *engine::SettingsStore::getInstance();
}

I18N& GameUtils::texts() {
    return *I18N::getInstance();
}

void GameUtils::setIsIphoneX(bool tall) {
    ScreenGeometry::getInstance().setTall(tall);
}

bool GameUtils::isIphoneX() const {
    return ScreenGeometry::getInstance().isTall();
}

void GameUtils::turnToCenter(engine::Node* node) {
    ScreenGeometry::turnToCenter(node);
}

// Nothing in the game depends on the app being in the background.
void GameUtils::enterBackground() {}

void GameUtils::enterForeground() {}

void GameUtils::exitGame() {
    engine::log("----exitGame here----");
    screenopeners::openExitDialog(); // ExitLayer::open
}

void GameUtils::showBanner() {
    if (m_bannerEnabled) {
        jniInteraction::showBanner();
    }
}

void GameUtils::hidenBanner() {
    if (m_bannerEnabled) {
        jniInteraction::hideBanner();
    }
}

// The continuation is run at once instead of when the advertisement closes, so the game never
// waits on an advertisement that does not come.
void GameUtils::showInterstitial(const Continuation& continuation) {
    m_interstitialContinuation = continuation;
    jniInteraction::showInterstitial();
    adIntCallBack();
}

void GameUtils::adIntCallBack() {
    if (!m_interstitialContinuation) {
        return;
    }
    // Cleared before it runs: the continuation may itself ask for the next interstitial.
    Continuation continuation = std::move(m_interstitialContinuation);
    m_interstitialContinuation = nullptr;
    continuation();
}

// Only asked of the Java side where there is one: elsewhere no video could ever play.
bool GameUtils::isVideoAdEnable() {
    return hasVideoService() && jniInteraction::isVideoAdPlayable();
}

bool GameUtils::hasVideoService() const {
    return engine::hasPlatformService(engine::PlatformService::VIDEO);
}

void GameUtils::showVideoAd(const Continuation& continuation) {
    m_videoContinuation = continuation;
    jniInteraction::showVideoAd();
}

void GameUtils::videoAdSucc() {
    if (m_videoContinuation) {
        Continuation reward = std::move(m_videoContinuation);
        m_videoContinuation = nullptr;
        reward();
        return;
    }
    m_videoReward = 3;
    const char* format = isChinese() ? "观看视频奖励+%d能量" : "Watch Video reward +%d energy";
    char notice[128];
    std::snprintf(notice, sizeof notice, format, m_videoReward);
    showNotice(notice);
}

void GameUtils::videoAdFail() {}

void GameUtils::showAdWall(int /*kind*/) {}

void GameUtils::awardCallBack(int /*a*/, int /*b*/) {}

void GameUtils::notifyVideoAdSucc() {
    KaCardGame::getInstance()->notifyVideoAdSucc();
}

std::string GameUtils::i18N(const std::string& key) {
    return texts().getStringByKey(key);
}

bool GameUtils::isChinese() {
    return texts().isChinese();
}

void GameUtils::showNotice(const std::string& text) {
    jniInteraction::showMsg(text);
}

void GameUtils::praise() {
    jniInteraction::praise();
}

void GameUtils::rateSucc() {
    if (!m_praiseEnabled) {
        return;
    }
    if (!store().getBoolForKey(kHasRatingKey, false)) {
        showNotice("感谢评论奖励10个能量。");
    }
    store().setBoolForKey(kHasRatingKey, true);
}

void GameUtils::popRate() {}

void GameUtils::shareShow() {
    jniInteraction::share();
}

void GameUtils::shareScreenShot(const std::string& /*title*/, const std::string& /*text*/) {}

void GameUtils::shareSucc() {}

void GameUtils::showLeaderboard() {}

void GameUtils::uploadScores(const std::string& /*board*/, int /*score*/) {}

void GameUtils::autoShowMoreGame(engine::Node* node) {
    if (!m_moreGameEnabled) {
        return;
    }
    int count = store().getIntegerForKey(kMoreGameCountKey, 0) + 1;
    if (count % 5 == 0) {
        showMoreGame(node);
        count = 0;
    }
    store().setIntegerForKey(kMoreGameCountKey, count);
}

void GameUtils::showMoreGame(engine::Node* /*node*/) {
    screenopeners::openMoreGames(); // MgLayer::open
}

int GameUtils::moreGameStatus() {
    return moreGameStatus(KaCardGame::randomInt(0, 9));
}

int GameUtils::moreGameStatus(int draw) {
    if (!m_moreGameEnabled) {
        return 0;
    }
    const bool rated = store().getBoolForKey(kHasRatingKey, false);
    const int status = store().getIntegerForKey(kMoreStatusKey, 2);
    if (rated) {
        return status;
    }
    if (status == 0) {
        return 0;
    }
    // 6 chances in 10.
    const int digit = draw % 10;
    return (digit >= 0 && digit <= 5) ? status : 0;
}

void GameUtils::jumpToUrl(const std::string& url) {
    jniInteraction::moreGame(url);
}

void GameUtils::useItem(const std::string& /*name*/, int /*count*/) {}

void GameUtils::gaSubGold(int /*amount*/) {}

void GameUtils::gaNewGame() {}

void GameUtils::pauseGameSound() {
    XSoundEngine::getInstance()->pauseBGM();
}

void GameUtils::resumGameSound() {
    XSoundEngine::getInstance()->resume();
}

void GameUtils::checkGameInfo() {
    const auto now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch());
    checkGameInfo(now.count());
}

// The times are kept as 32-bit floats (whole minutes apart at today's dates), so the window is
// about 300 s rather than exactly.
void GameUtils::checkGameInfo(double now) {
    HttpCheckNode* check = HttpCheckNode::getInstance();
    if (!check->hasServer()) {
        return;
    }
    const float nextRequest = store().getFloatForKey(kGameInfoTimeKey, 0.f);
    const auto current = static_cast<float>(now);
    // A stored time further ahead than a few windows (the float rounds by up to 256 s) was not
    // written by this clock: the clock was set back, or the value is damaged. It would silence
    // the configuration until that date (or for ever, when it is not a number), so it counts
    // as passed.
    const bool unusable = std::isnan(nextRequest) || nextRequest - current > 4.f * kGameInfoWindow;
    if (current > nextRequest || unusable) {
        check->getGameInfo();
        store().setFloatForKey(kGameInfoTimeKey, current + kGameInfoWindow);
        store().flush();
        return;
    }
    const std::string cached = store().getStringForKey(kGameInfoKey, "");
    if (!cached.empty()) {
        setGameInfo(cached);
    }
}

void GameUtils::setGameInfo(const std::string& text) {
    if (text.empty()) {
        return;
    }
    store().setStringForKey(kGameInfoKey, text);
    try {
        applyGameInfoItems(text);
    } catch (const std::exception& error) {
        engine::logWarning("GameUtils: game info not applied: %s", error.what());
        m_praiseEnabled = false;
    }
    checkMoreGameFiles();
}

void GameUtils::applyGameInfoItems(const std::string& text) {
    std::vector<std::string> pieces;
    split(text, "&", pieces);
    std::map<std::string, std::string> items;
    for (const std::string& piece : pieces) {
        const std::size_t equals = piece.find('=');
        if (equals == 0) {
            continue;
        }
        if (equals == std::string::npos) {
            items.emplace(piece, piece);
        } else {
            items.emplace(piece.substr(0, equals), piece.substr(equals + 1)); // the first one stays
        }
    }
    const auto valueOf = [&items](const char* key) -> const std::string* {
        const auto found = items.find(key);
        return found != items.end() && !found->second.empty() ? &found->second : nullptr;
    };
    if (const std::string* praise = valueOf("praise")) {
        m_praiseEnabled = boolText(*praise);
    }
    if (const std::string* moreGames = valueOf("mg")) {
        m_moreGameEnabled = boolText(*moreGames);
    }
    if (const std::string* version = valueOf("mgv")) {
        m_moreGameVersion = intText(*version);
    }
    if (const auto code = items.find("mc"); code != items.end()) {
        m_moreGameCode = code->second.empty() ? kDefaultMoreGameCode : code->second;
    }
}

void GameUtils::checkMoreGameFiles() {
    if (m_moreGameCode.empty()) {
        return;
    }
    HttpCheckNode* check = HttpCheckNode::getInstance();
    const std::string storedCode = store().getStringForKey(kMgCodeKey, "");
    const bool sameList = !storedCode.empty() && storedCode == m_moreGameCode;
    if (!sameList || store().getIntegerForKey(kMgVersionKey, 0) < m_moreGameVersion) {
        check->getMgInfo(m_moreGameCode);
        return;
    }
    if (!store().getBoolForKey(HTTPManager::kPicturesDownloadedKey, true)) {
        check->getMgFile(m_moreGameCode);
    }
}

void GameUtils::setMgInfo(const std::string& text) {
    if (text.empty()) {
        return;
    }
    try {
        std::vector<std::string> records;
        split(text, "#", records);
        std::vector<std::pair<std::string, engine::SettingsStore::Value>> values;
        int count = 0;
        for (const std::string& record : records) {
            if (record.empty()) {
                break; // only the piece after a trailing "#" can be empty
            }
            if (count == kMaxMoreGames) {
                engine::logWarning("GameUtils: more-games list longer than %d entries; the rest is dropped",
                                   kMaxMoreGames);
                break;
            }
            std::vector<std::string> fields;
            split(record, "@", fields);
            if (fields.size() != 3) {
                continue;
            }
            const std::string& id = fields[0];
            values.emplace_back(kMgIdPrefix + std::to_string(count), id);
            values.emplace_back(kMgFilePrefix + id, fields[1]);
            values.emplace_back(kMgUrlPrefix + id, fields[2]);
            ++count;
        }
        values.emplace_back(kMgCodeKey, m_moreGameCode);
        values.emplace_back(kMgCountKey, count);
        values.emplace_back(kMgVersionKey, m_moreGameVersion);
        store().setValues(values);
    } catch (const std::exception& error) {
        engine::logWarning("GameUtils: more-games list not stored: %s", error.what());
    }
}

void GameUtils::split(const std::string& text, const std::string& separator,
                      std::vector<std::string>& pieces) {
    splitKeepingLast(text, separator, pieces);
}

/*
 * Keeps running totals and records of play in memory, backed by the settings store. getInstance()
 * creates the object on first use and reads the stored values, replacing or dropping those out of
 * range. recordMove(), addPlayTime() and finishGame() change memory only, so store() has to run
 * for their changes to last, while reset() clears memory and stored keys together.
 */
#include "game/Statistics.h"

#include "card/CardNum.h"

#include "engine/base/ContextSlot.h"
#include "engine/io/SettingsStore.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <memory>
#include <numeric>
#include <string>

namespace {

constexpr const char* kKeyGames = "KA_STAT_GAMES";
constexpr const char* kKeyLastScores = "KA_STAT_LAST_SCORES";
constexpr const char* kKeyBestChain = "KA_STAT_BEST_CHAIN";
constexpr const char* kKeyBestCard = "KA_STAT_BEST_CARD";
constexpr const char* kKeyBombs = "KA_STAT_BOMBS";
constexpr const char* kKeyWilds = "KA_STAT_WILDS";
constexpr const char* kKeySeconds = "KA_STAT_SECONDS";

int nonNegative(int value) {
    return value < 0 ? 0 : value;
}

} // namespace

Statistics* Statistics::getInstance() {
    // Bound by reference, so the object created below stays in the slot for the next call.
    std::unique_ptr<Statistics>& stats =
        engine::ContextSlot<std::unique_ptr<Statistics>>::holder("statistics");
    if (!stats) {
        stats.reset(new Statistics());
        // Must be set before read(), which fetches every value through it.
        stats->m_store = engine::SettingsStore::getInstance();
        stats->read();
    }
    return stats.get();
}

void Statistics::read() {
    m_games = nonNegative(m_store->getIntegerForKey(kKeyGames, 0));
    m_lastScores = readScores(m_store->getStringForKey(kKeyLastScores, ""));
    m_bestChain = nonNegative(m_store->getIntegerForKey(kKeyBestChain, 0));
    const int card = m_store->getIntegerForKey(kKeyBestCard, 0);
    // A stored value outside the number cards becomes 0, the same as no best card yet.
    m_bestCard = card >= CARD_NUM_2 && card <= CARD_NUM_2048 ? card : 0;
    m_bombs = nonNegative(m_store->getIntegerForKey(kKeyBombs, 0));
    m_wilds = nonNegative(m_store->getIntegerForKey(kKeyWilds, 0));
    m_seconds = nonNegative(m_store->getIntegerForKey(kKeySeconds, 0));
}

std::vector<int> Statistics::readScores(const std::string& text) {
    std::vector<int> scores;
    std::size_t start = 0;
    // The test is <= so that the piece after the last comma is visited too; start then becomes
    // size + 1 and ends the loop. An empty text makes one pass and adds nothing.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        int value = 0;
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        const auto [ptr, error] = std::from_chars(first, last, value);
        // A piece counts only if all of it is a non-negative int: "12,x,-3,7" gives 12 and 7. The
        // test ptr == last turns down "12a", and a number too large for int comes back as an
        // error.
        if (first != last && error == std::errc() && ptr == last && value >= 0) {
            scores.push_back(value);
        }
        start = end + 1;
    }
    if (scores.size() > static_cast<std::size_t>(kKeptScores)) {
        // The newest scores are at the end, so the surplus is cut from the front.
        scores.erase(scores.begin(), scores.end() - kKeptScores);
    }
    return scores;
}

int Statistics::average() const {
    // With fewer scores than kAveragedScores, the average is taken over those there are.
    const std::size_t count = std::min<std::size_t>(m_lastScores.size(), kAveragedScores);
    if (count == 0) {
        return 0;
    }
    // std::accumulate adds in the type of its start value, so 0LL keeps a sum of large scores from
    // overflowing int. The division drops the fraction: 10, 20 and 25 give 55 / 3 = 18.
    const long long sum =
        std::accumulate(m_lastScores.end() - static_cast<std::ptrdiff_t>(count), m_lastScores.end(), 0LL);
    return static_cast<int>(sum / static_cast<long long>(count));
}

void Statistics::recordMove(const rules::Events& events) {
    for (const rules::Event& event : events) {
        switch (event.type) {
        case rules::EventType::Placed:
            // Bombs and wild cards have tallies of their own and stay out of the best card.
            if (event.kind == CARD_NUM_BOMB) {
                ++m_bombs;
            } else if (event.kind == CARD_NUM_WILD) {
                ++m_wilds;
            } else if (event.kind >= CARD_NUM_2 && event.kind <= CARD_NUM_2048) {
                m_bestCard = std::max(m_bestCard, event.kind);
            }
            break;
        case rules::EventType::WildTook:
        case rules::EventType::Link:
            if (event.kind >= CARD_NUM_2 && event.kind <= CARD_NUM_2048) {
                m_bestCard = std::max(m_bestCard, event.kind);
            }
            // Keeps the longest chain, not a sum: chains of 2, 5 and 3 leave 5.
            m_bestChain = std::max(m_bestChain, event.chain);
            break;
        default:
            break;
        }
    }
}

void Statistics::addPlayTime(double seconds) {
    // A NaN fails this comparison and is ignored like zero or negative time. The cap keeps the
    // total within int, the type read() loads it as.
    if (seconds > 0 && m_seconds < static_cast<double>(INT_MAX)) {
        m_seconds = std::min(m_seconds + seconds, static_cast<double>(INT_MAX));
    }
}

void Statistics::finishGame(int finalScore) {
    if (m_games < INT_MAX) {
        ++m_games;
    }
    m_lastScores.push_back(nonNegative(finalScore));
    // One score is added per call and read() trims its list too, so removing the single oldest is
    // enough.
    if (m_lastScores.size() > static_cast<std::size_t>(kKeptScores)) {
        m_lastScores.erase(m_lastScores.begin());
    }
}

void Statistics::store() {
    std::string scores;
    for (const int score : m_lastScores) {
        if (!scores.empty()) {
            scores += ',';
        }
        scores += std::to_string(score);
    }
    // Lives until the function returns, so it spans both writes below.
    engine::SettingsStore::Transaction transaction(*m_store);
    m_store->setValues({{kKeyGames, m_games},
                        {kKeyBestChain, m_bestChain},
                        {kKeyBestCard, m_bestCard},
                        {kKeyBombs, m_bombs},
                        {kKeyWilds, m_wilds},
                        {kKeySeconds, seconds()}});
    m_store->setStringForKey(kKeyLastScores, scores);
}

void Statistics::reset() {
    m_games = 0;
    m_lastScores.clear();
    m_bestChain = 0;
    m_bestCard = 0;
    m_bombs = 0;
    m_wilds = 0;
    m_seconds = 0;
    for (const char* key :
         {kKeyGames, kKeyLastScores, kKeyBestChain, kKeyBestCard, kKeyBombs, kKeyWilds, kKeySeconds}) {
        // With the keys gone, a later read() falls back to its defaults, so no store() is needed
        // after a reset.
        m_store->deleteValueForKey(key);
    }
}

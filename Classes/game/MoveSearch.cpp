/*
 * Keeps one search in a future: start() launches it and take() moves the result out, which leaves
 * the future invalid. A take() with no search started returns an empty SearchResult.
 */
#include "game/MoveSearch.h"

namespace {

#ifdef __EMSCRIPTEN__
constexpr std::launch kLaunch = std::launch::deferred;
#else
constexpr std::launch kLaunch = std::launch::async;
#endif

} // namespace

MoveSearch::~MoveSearch() {
    if (m_answer.valid()) {
        m_answer.wait();
    }
}

void MoveSearch::start(const rules::Game& game, const rules::SearchLimits& limits) {
    if (m_answer.valid()) {
        m_answer.wait();
    }
    // The lambda captures both arguments by value, so the caller may change its game while the
    // search runs.
    m_answer = std::async(kLaunch, [game, limits] { return rules::Expectimax().search(game, limits); });
}

rules::SearchResult MoveSearch::take() {
    return m_answer.valid() ? m_answer.get() : rules::SearchResult{};
}

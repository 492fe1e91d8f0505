#include "engine/speech/Speech.h"

#include <emscripten.h>

#include <utility>

namespace engine {

namespace {

constexpr std::size_t kSentKept = 1000;

} // namespace

// In the page a sentence becomes the text of its polite live region (made here when the page
// has none), which the player's screen reader reads out. An interrupting sentence replaces what
// the region holds, as it cuts off speech on the desktop; one that waits (a dialog after a
// move) is added below it as a line of its own, so the move's sentence is not wiped before the
// screen reader has read it.
struct Speech::Impl {
    bool enabled = false;
    std::vector<std::string> sent;
};

Speech& Speech::getInstance() {
    static Speech speech;
    return speech;
}

Speech::Speech() : m_impl(std::make_unique<Impl>()) {}

Speech::~Speech() = default;

void Speech::setEnabled(bool enabled) {
    m_impl->enabled = enabled;
}

bool Speech::isEnabled() const {
    return m_impl->enabled;
}

Speech::Status Speech::getStatus() const {
    return m_impl->enabled ? Status::READY : Status::OFF;
}

void Speech::say(const std::string& sentence, bool interrupt) {
    if (!m_impl->enabled || sentence.empty()) {
        return;
    }
    // clang-format off
    EM_ASM({
        let region = document.getElementById('live');
        if (!region) {
            region = document.createElement('div');
            region.id = 'live';
            region.setAttribute('aria-live', 'polite');
            region.setAttribute('role', 'status');
            region.style.cssText = 'position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0);';
            document.body.appendChild(region);
        }
        if ($1) {
            region.textContent = '';
        }
        const line = document.createElement('p');
        line.textContent = UTF8ToString($0);
        region.appendChild(line);
    }, sentence.c_str(), interrupt ? 1 : 0);
    // clang-format on
    if (m_impl->sent.size() >= kSentKept) {
        m_impl->sent.erase(m_impl->sent.begin());
    }
    m_impl->sent.push_back(sentence);
}

bool Speech::waitUntilIdle(double /*seconds*/) {
    return true;
}

std::vector<std::string> Speech::takeSent() {
    return std::exchange(m_impl->sent, {});
}

} // namespace engine

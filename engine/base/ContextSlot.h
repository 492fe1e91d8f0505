#pragma once

#include <memory> // the usual holder is a std::unique_ptr

namespace engine {

// Reports getInstance() of `part` while no context holds it: an assertion in a debug build; in
// a release build an error line naming the part and exit code 1.
[[noreturn]] void reportMissingContext(const char* part);

// Where getInstance() of an engine or game part finds that part of the current context.
//
// `Holder` is what keeps the part (a std::unique_ptr, or a RefPtr for a ref-counted part). A
// context (engine::Engine, the game's context) owns one holder per part and installs it here
// while it lives, putting back what was installed before when it goes: contexts nest (a test's
// own over the program's) and a second one in the same process starts from nothing. There is
// no default: asking for a part while no context holds it is a mistake of the program, reported
// by name (reportMissingContext) instead of served from a hidden process-wide copy.
template <class Holder> class ContextSlot {
public:
    // The installed holder (the part itself may still be empty: parts are made on first use).
    // `part` names it in the report when no context is installed.
    static Holder& holder(const char* part) {
        if (s_installed == nullptr) {
            reportMissingContext(part);
        }
        return *s_installed;
    }
    // The installed holder, or null when no context is installed: for the calls that only look
    // (peekInstance) or tidy up (destroyInstance) and so have nothing to do without one.
    static Holder* installed() { return s_installed; }
    // Installs `holder` (null: back to the default) and returns what was installed before.
    static Holder* install(Holder* holder) {
        Holder* before = s_installed;
        s_installed = holder;
        return before;
    }

private:
    static inline Holder* s_installed = nullptr;
};

// A context's member: one holder, installed from construction to destruction. Contexts must be
// dropped in the reverse order of their making. The owner empties the holder (in its own
// teardown order) before this goes.
template <class Holder> class InstalledPart {
public:
    InstalledPart() : m_before(ContextSlot<Holder>::install(&m_part)) {}
    ~InstalledPart() { ContextSlot<Holder>::install(m_before); }
    InstalledPart(const InstalledPart&) = delete;
    InstalledPart& operator=(const InstalledPart&) = delete;

    Holder& get() { return m_part; }

private:
    Holder m_part{};
    Holder* m_before;
};

} // namespace engine

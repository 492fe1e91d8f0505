#pragma once

#include <memory> // the usual holder is a std::unique_ptr

namespace engine {

// Where getInstance() of an engine or game part finds that part of the current context.
//
// `Holder` is what keeps the part (a std::unique_ptr, or a RefPtr for a ref-counted part). A
// context (engine::Engine, the game's context) owns one holder per part and installs it here
// while it lives, putting back what was installed before when it goes: contexts nest (a test's
// own over the program's) and a second one in the same process starts from nothing. While no
// context is installed, getInstance() uses a process default holder, made on first use and
// never destroyed, so a program or test that makes no context works as before.
template <class Holder> class ContextSlot {
public:
    // The installed holder (the part itself may still be empty: parts are made on first use).
    static Holder& holder() { return s_installed != nullptr ? *s_installed : defaultHolder(); }
    // Installs `holder` (null: back to the default) and returns what was installed before.
    static Holder* install(Holder* holder) {
        Holder* before = s_installed;
        s_installed = holder;
        return before;
    }

private:
    static Holder& defaultHolder() {
        static auto* made = new Holder();
        return *made;
    }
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

/*
 * Checks how a signal raises its listeners and what its connections control. Listeners append to a
 * shared list or bump counters, and the tests compare these after each emit to see who was called
 * and in which order. Ending a connection, by disconnecting or by destroying it, takes its
 * listener out; a connection that outlives its signal just reads as not connected.
 */
#include "engine/base/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Connection;
using engine::Signal;

TEST(SignalTest, ListenersAreCalledOnceEachInTheirOrderAndNoneAfterTheyGo) {
    Signal<int> signal;
    std::vector<std::string> calls;
    // Connected first yet called last: the number sets the order, lower first, and listeners
    // without one come before 1. Equal ones keep the order they were connected in.
    Connection late = signal.connect([&](int v) { calls.push_back("late " + std::to_string(v)); }, 2);
    Connection first = signal.connect([&](int v) { calls.push_back("first " + std::to_string(v)); });
    Connection second = signal.connect([&](int v) { calls.push_back("second " + std::to_string(v)); });
    auto dies = std::make_unique<Connection>(
        signal.connect([&](int v) { calls.push_back("dies " + std::to_string(v)); }, 1));

    signal.emit(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 7", "second 7", "dies 7", "late 7"}));

    calls.clear();
    second.disconnect();
    dies.reset(); // the listener's owner dies with its connection
    signal.emit(8);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 8", "late 8"}));
    EXPECT_EQ(signal.listenerCount(), 2U);
    EXPECT_FALSE(second.connected());
    EXPECT_TRUE(first.connected());
}

TEST(SignalTest, ListenersMayConnectAndDisconnectWhileItIsRaised) {
    Signal<> signal;
    int ownCalls = 0;
    int victimCalls = 0;
    int addedCalls = 0;
    Connection victim;
    Connection added;
    Connection own;
    // The lambda reaches the three connections by reference, so they are declared before it; `own`
    // is assigned before the first emit runs the body.
    own = signal.connect([&] {
        ++ownCalls;
        own.disconnect();    // itself: called this once
        victim.disconnect(); // a later one: not called from here on
        added = signal.connect([&] { ++addedCalls; });
    });
    victim = signal.connect([&] { ++victimCalls; });

    signal.emit();
    EXPECT_EQ(ownCalls, 1);
    EXPECT_EQ(victimCalls, 0);
    EXPECT_EQ(addedCalls, 0); // first called by the next emit
    signal.emit();
    EXPECT_EQ(ownCalls, 1);
    EXPECT_EQ(addedCalls, 1);
}

TEST(SignalTest, AConnectionMayOutliveItsSignalAndMoveAway) {
    Connection kept;
    int calls = 0;
    {
        Signal<> signal;
        Connection moved = signal.connect([&] { ++calls; });
        kept = std::move(moved);
        EXPECT_FALSE(moved.connected()); // NOLINT(bugprone-use-after-move): a moved-from connection is empty
        signal.emit();
    }
    EXPECT_EQ(calls, 1);
    kept.disconnect(); // its signal is gone: nothing to do
    EXPECT_FALSE(kept.connected());
}

} // namespace

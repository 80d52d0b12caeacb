#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Signal.h"

namespace {

TEST(SignalTest, ListenersRunInOrderAndMayLeaveDuringACall) {
    eng::Signal<int> signal;
    std::vector<std::string> calls;
    int second = 0;
    signal.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    // A listener that removes itself and the next one on its first call.
    int third = 0;
    second = signal.Add([&](int v) {
        calls.push_back("b" + std::to_string(v));
        signal.Remove(second);
        signal.Remove(third);
        signal.Add([&](int w) { calls.push_back("d" + std::to_string(w)); });
    });
    third = signal.Add([&](int v) { calls.push_back("c" + std::to_string(v)); });
    EXPECT_TRUE(signal);

    signal(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));  // c left, d came during the call
    signal(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2", "d2"}));
    EXPECT_EQ(signal.Count(), 2u);
    signal.Clear();
    EXPECT_FALSE(signal);
    signal(3);
    EXPECT_EQ(calls.size(), 4u);
}

}  // namespace

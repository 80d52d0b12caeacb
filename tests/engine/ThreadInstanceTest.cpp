/*
 * Checks the state that a component type keeps per thread. Begin makes a component current and
 * returns a cleared state to fill, Instance and Get read the two back, and Reset clears the state.
 * The single test walks through these in order, with one look from a second thread.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "engine/Components.h"
#include "engine/ThreadInstance.h"

using namespace eng;

namespace {

class Lookup : public Component {};

struct Names {
    std::vector<std::string> List;
};

using LookupThread = ThreadInstance<Lookup, Names>;

class ThreadInstanceTest : public testsupport::EngineFixture {
protected:
    // The state belongs to the thread, not to the fixture, so without this it would last into the
    // next test on the same thread.
    ~ThreadInstanceTest() override { LookupThread::Reset(); }
};

// What one component filled lasts until the next one begins, a reset, or (for the instance) the
// component's end; another thread sees none of it.
TEST_F(ThreadInstanceTest, TheLastComponentToBeginServesItsThreadUntilItGoesOrIsReset) {
    auto* first = E().CreateObject("first")->AddComponent<Lookup>();
    LookupThread::Begin(first).List = {"red", "blue"};
    EXPECT_EQ(LookupThread::Instance(), first);

    GameObject* secondObject = E().CreateObject("second");
    auto* second = secondObject->AddComponent<Lookup>();
    Names& fresh = LookupThread::Begin(second);
    EXPECT_TRUE(fresh.List.empty()) << "a new component starts from a clean state";
    fresh.List = {"green"};
    EXPECT_EQ(LookupThread::Instance(), second);

    // Both start from values that the thread must overwrite, so nullptr and 0 show that it really
    // looked.
    const Lookup* seen = first;
    size_t seenNames = 99;
    std::thread([&] {
        seen = LookupThread::Instance();
        seenNames = LookupThread::Get().List.size();
    }).join();
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(seenNames, 0u);

    secondObject->Destroy();
    Step();
    EXPECT_EQ(LookupThread::Instance(), nullptr) << "a destroyed component no longer serves";
    EXPECT_EQ(LookupThread::Get().List, std::vector<std::string>{"green"}) << "its state stays until a reset";
    LookupThread::Reset();
    EXPECT_TRUE(LookupThread::Get().List.empty());
}

}  // namespace

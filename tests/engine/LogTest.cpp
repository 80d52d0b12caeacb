#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace {

// A command keeps the errors its game logged and then gives the log back: the listener it found
// sees nothing while it runs, and everything again once it ends, nested captures included.
TEST(LogTest, LogErrorsKeepsTheErrorsThenRestoresTheListener) {
    std::vector<std::pair<eng::LogLevel, std::string>> seen;
    eng::Log::SetListener([&seen](eng::LogLevel level, const std::string& m) { seen.emplace_back(level, m); });
    eng::Log::SetConsoleEnabled(false);
    {
        const eng::LogErrors outer;
        eng::Log::Warning("a warning");
        eng::Log::Error("first");
        {
            const eng::LogErrors inner;
            eng::Log::Error("inner");
            EXPECT_EQ(inner.Lines(), std::vector<std::string>{"inner"});
        }
        eng::Log::Info("info");
        eng::Log::Error("second");
        EXPECT_EQ(outer.Lines(), (std::vector<std::string>{"first", "second"}));
    }
    EXPECT_TRUE(seen.empty());
    eng::Log::Error("after");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, eng::LogLevel::Error);
    EXPECT_EQ(seen[0].second, "after");
    eng::Log::SetListener(nullptr);
    eng::Log::SetConsoleEnabled(true);
}

}  // namespace

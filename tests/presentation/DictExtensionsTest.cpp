/*
 * Covers the map helpers: lookups with a fallback, writes that warn on replacement, cached
 * creation and adding without duplicates. The same helpers are tried on ordered and unordered maps
 * with string and integer keys. What they report is checked through the engine log, or through the
 * thrown error for a duplicate key.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_map>

#include "PresentationFixture.h"
#include "engine/Error.h"
#include "presentation/DictExtensions.h"

using namespace m2;
using presentation_test::PresentationFixture;

namespace {

class DictExtensionsTest : public PresentationFixture {
protected:
    // Keeps log order, so comparing the whole list also proves that nothing else was logged at
    // that level.
    std::vector<std::string> Logged(eng::LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& [l, m] : LogEntries())
            if (l == level) out.push_back(m);
        return out;
    }
};

TEST_F(DictExtensionsTest, LookupsWithDefaults) {
    std::map<std::string, int> m{{"a", 1}};
    EXPECT_EQ(SafeGet(m, "a", 7), 1);
    EXPECT_EQ(SafeGet(m, "b", 7), 7);
    // Without a given fallback a miss yields the value type's default, 0 for int.
    EXPECT_EQ(GetValueOrDefault(m, "b"), 0);
    EXPECT_TRUE(DoesntContainKey(m, "b"));
    EXPECT_FALSE(DoesntContainKey(m, "a"));
    EXPECT_EQ(m.size(), 1u);  // reading never adds

    EXPECT_EQ(GetRequiredValueOrDefault(m, "a", 5), 1);
    EXPECT_TRUE(Logged(eng::LogLevel::Error).empty());
    EXPECT_EQ(GetRequiredValueOrDefault(m, "zz", 5), 5);
    EXPECT_EQ(Logged(eng::LogLevel::Error), std::vector<std::string>{"Failed to find required value for key: zz"});

    std::unordered_map<int, std::string> byId{{3, "three"}};
    EXPECT_EQ(GetRequiredValueOrDefault(byId, 4, std::string("none")), "none");
    EXPECT_EQ(Logged(eng::LogLevel::Error).back(), "Failed to find required value for key: 4");
}

TEST_F(DictExtensionsTest, WritesAndCaches) {
    std::map<std::string, std::string> m;
    SetAndWarnIfReplacing(m, "k", std::string("v1"));
    EXPECT_TRUE(Logged(eng::LogLevel::Warning).empty());
    SetAndWarnIfReplacing(m, "k", std::string("v2"));
    EXPECT_EQ(m["k"], "v2");
    // The warning names the new value, not the one being lost.
    EXPECT_EQ(Logged(eng::LogLevel::Warning), std::vector<std::string>{"Replacing value for key: k with: v2!"});

    int calls = 0;
    std::map<int, int> cache;
    // A second call would return 20, so getting 10 twice shows the stored value was used.
    auto make = [&] { return ++calls * 10; };
    EXPECT_EQ(GetOrCreateCached(cache, 1, make), 10);
    EXPECT_EQ(GetOrCreateCached(cache, 1, make), 10);
    EXPECT_EQ(calls, 1);

    std::map<std::string, std::vector<int>> lists;
    // The helper must return a reference into the map; with a copy, the 4 and 5 would be lost.
    GetAndCreateIfNotFound(lists, "x").push_back(4);
    GetAndCreateIfNotFound(lists, "x").push_back(5);
    EXPECT_EQ(lists["x"], (std::vector<int>{4, 5}));

    AddUnique(cache, 2, 20);
    try {
        AddUnique(cache, 2, 30);
        ADD_FAILURE();
    } catch (const eng::Error& e) {
        EXPECT_STREQ(e.what(), "An item with the same key has already been added. Key: 2");
    }
    // The refused add leaves the first value in place.
    EXPECT_EQ(cache[2], 20);
}

}  // namespace

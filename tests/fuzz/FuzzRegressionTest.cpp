#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "FuzzTargets.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Every input the fuzzers found a fault with is kept in tests/data/fuzz/<target>/ and must now be
// read (or refused) cleanly; the first shipped file of each kind goes through its target too.
struct FaultRaised : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class FuzzRegressionTest : public ::testing::TestWithParam<m2::fuzz::NamedTarget> {
protected:
    FuzzRegressionTest() {
        m2::fuzz::SetFaultHandler([](const std::string& what) { throw FaultRaised(what); });
    }
    ~FuzzRegressionTest() override { m2::fuzz::SetFaultHandler(nullptr); }
};

fs::path FixtureDir(const std::string& target) { return fs::path(__FILE__).parent_path().parent_path() / "data" / "fuzz" / target; }

TEST_P(FuzzRegressionTest, EveryKeptInputIsReadOrRefusedCleanly) {
    std::vector<fs::path> inputs;
    if (fs::is_directory(FixtureDir(GetParam().Name)))
        for (const auto& e : fs::directory_iterator(FixtureDir(GetParam().Name))) inputs.push_back(e.path());
    std::sort(inputs.begin(), inputs.end());
    for (const auto& input : inputs) {
        try {
            GetParam().Run(testsupport::ReadFile(input));
        } catch (const FaultRaised& e) {
            ADD_FAILURE() << input.filename().string() << ": " << e.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressionTest, ::testing::ValuesIn(m2::fuzz::Targets()),
                         [](const auto& param) { return std::string(param.param.Name); });

}  // namespace

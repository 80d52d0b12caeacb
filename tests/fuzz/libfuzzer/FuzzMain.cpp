// The libFuzzer entry of one target, chosen at build time by MATCH2_FUZZ_TARGET (its name).
#include <cstdint>
#include <cstring>
#include <string_view>

#include "FuzzTargets.h"

namespace {

m2::fuzz::Target Chosen() {
    for (const auto& t : m2::fuzz::Targets())
        if (std::strcmp(t.Name, MATCH2_FUZZ_TARGET) == 0) return t.Run;
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const m2::fuzz::Target target = Chosen();
    target(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/Error.h"

namespace testsupport {

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The message of the eng::Error that `fn` raises; fails the test when it raises none.
template <class F>
std::string ErrorOf(F&& fn) {
    try {
        fn();
    } catch (const eng::Error& e) {
        return e.what();
    }
    ADD_FAILURE() << "no eng::Error was raised";
    return {};
}

}  // namespace testsupport

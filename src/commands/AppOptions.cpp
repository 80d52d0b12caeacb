/*
 * Turns the shared folder options into engine options and gives file-reading subcommands a common
 * way to register. Parsing fills the AppOptions object in place; later, when a command runs,
 * EngineOptionsWithSeed checks the content folders and copies the fields out. The parser's
 * callbacks hold the object and the CommandRunner by pointer or reference, so both must outlive
 * the parse.
 */
#include "commands/AppOptions.h"

#include <memory>

#include "engine/Error.h"

namespace m2 {

void AppOptions::AddTo(CLI::App& app) {
    app.add_option_function<std::string>(
           "--content",
           [this](const std::string& value) {
               ContentRoots.clear();
               size_t start = 0;
               // Empty pieces are dropped: "a::b:" gives the two roots a and b.
               while (start <= value.size()) {
                   size_t colon = value.find(':', start);
                   std::string part = value.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
                   if (!part.empty()) ContentRoots.emplace_back(part);
                   if (colon == std::string::npos) break;
                   start = colon + 1;
               }
           },
           "Packaged content folders, ':'-separated; the first that has a file wins (env MATCH2_CONTENT)")
        ->type_name("DIR");
    app.add_option("--storage", StorageRoot, "Writable folder for the profile and editor files (env MATCH2_STORAGE)")
        ->type_name("DIR");
}

void AppOptions::CheckFolders() const {
    for (const auto& root : ContentRoots) {
        std::error_code ec;
        // With an error code the test does not throw, so a path that cannot be examined is
        // reported like a missing one.
        if (!std::filesystem::is_directory(root, ec)) throw eng::Error("--content " + root.string() + ": no such folder");
    }
}

eng::EngineOptions AppOptions::EngineOptionsWithSeed(uint64_t seed) const {
    CheckFolders();
    eng::EngineOptions o;
    o.Seed = seed;
    o.ContentRoots = ContentRoots;
    o.StorageRoot = StorageRoot;
    return o;
}

std::string ErrorText(const std::exception& e) {
    static const std::string kNotFound = "LoadJson: File not found: ";
    const std::string message = e.what();
    if (message.rfind(kNotFound, 0) == 0) return message.substr(kNotFound.size()) + ": file not found";
    return message;
}

void AddFilesCommand(CLI::App& app, CommandRunner& run, const std::string& name, const std::string& description,
                     const std::string& filesHelp, const std::string& jsonHelp,
                     std::function<int(const std::vector<std::string>& files, bool json)> body) {
    struct Args {
        std::vector<std::string> Files;
        bool Json = false;
    };
    auto args = std::make_shared<Args>();
    auto* cmd = app.add_subcommand(name, description);
    cmd->add_option("files", args->Files, filesHelp)->required()->type_name("FILE");  // the parser adds its "..."
    cmd->add_flag("--json", args->Json, jsonHelp);
    // The callback and the runner keep args alive through the shared pointer, since the parser
    // writes into its fields after this function has returned.
    cmd->callback([args, body = std::move(body), &run] { run = [args, body] { return body(args->Files, args->Json); }; });
}

}  // namespace m2

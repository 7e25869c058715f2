/*
 * Loads shared libraries with dlopen and looks up their symbols. module tries a location derived
 * from the running executable before the build path, and address serves the header's bind.
 */
#include "platform/foundation/SharedLibrary.h"

#include <dlfcn.h>

#include <stdexcept>
#include <system_error>
#include <vector>

namespace foundation {

// RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than at a
// first call; RTLD_LOCAL keeps its symbols from other libraries.
SharedLibrary::SharedLibrary(const std::string& file) : file_(file), handle_(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) {
        const char* error = dlerror();
        throw std::runtime_error("cannot load " + file + ": " + (error ? error : "not found"));
    }
}

SharedLibrary SharedLibrary::module(const std::string& fileName, const std::string& subdirectory,
                                   const std::filesystem::path& buildPath) {
    std::vector<std::filesystem::path> candidates;
    std::error_code ec;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Example: /opt/app/bin/tool gives /opt/app/lib/<subdirectory>/<fileName>.
    if (!ec) candidates.push_back(executable.parent_path().parent_path() / "lib" / subdirectory / fileName);
    candidates.push_back(buildPath);
    std::string problem = "not found beside the program";
    for (const auto& candidate : candidates) {
        if (!std::filesystem::exists(candidate, ec)) continue;
        try {
            return SharedLibrary(candidate);
        } catch (const std::exception& error) {
            // The last error of an existing candidate is what the final message reports.
            problem = error.what();
        }
    }
    throw std::runtime_error("cannot load " + fileName + ": " + problem);
}

void* SharedLibrary::address(const char* symbol) const {
    dlerror();
    void* found = dlsym(handle_, symbol);
    // A symbol whose address is null counts as absent.
    if (!found) throw std::runtime_error(file_ + " has no " + symbol);
    return found;
}

}  // namespace foundation

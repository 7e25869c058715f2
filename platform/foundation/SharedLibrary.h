#pragma once

#include <filesystem>
#include <string>

namespace foundation {

// A shared library loaded at run time (dlopen), for libraries that only some runs need: the programs
// start without mapping them. Never unloaded, so what it made may outlive the handle.
class SharedLibrary {
  public:
    // Loads `file` (a soname such as "libcurl.so.4", or a path). Throws std::runtime_error
    // ("cannot load <file>: <why>") when it cannot be loaded.
    explicit SharedLibrary(const std::string& file);

    // A module of this program, `fileName`: beside an installed program in <prefix>/lib/`subdirectory`/
    // (the program being <prefix>/bin/...), else at `buildPath`, where the build wrote it. Throws
    // std::runtime_error ("cannot load <fileName>: <why>") when neither loads.
    static SharedLibrary module(const std::string& fileName, const std::string& subdirectory,
                                const std::filesystem::path& buildPath);

    // The address of `symbol`; throws std::runtime_error naming the library and the symbol when absent.
    void* address(const char* symbol) const;

    // Sets `slot` (a function pointer) to the function `symbol` of the library.
    template <class Function>
    void bind(Function& slot, const char* symbol) const {
        slot = reinterpret_cast<Function>(address(symbol));
    }

  private:
    std::string file_;
    void* handle_;
};

}  // namespace foundation

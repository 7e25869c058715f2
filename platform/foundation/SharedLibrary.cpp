#include "platform/foundation/SharedLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

namespace foundation {

SharedLibrary::SharedLibrary(const std::string& file) : file_(file), handle_(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) {
        const char* error = dlerror();
        throw std::runtime_error("cannot load " + file + ": " + (error ? error : "not found"));
    }
}

void* SharedLibrary::address(const char* symbol) const {
    dlerror();
    void* found = dlsym(handle_, symbol);
    if (!found) throw std::runtime_error(file_ + " has no " + symbol);
    return found;
}

}  // namespace foundation

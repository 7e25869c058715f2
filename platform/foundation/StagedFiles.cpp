/*
 * Writes output files under temporary names and renames them into place on commit, so readers see
 * the new files only after commit. add creates and fills a temporary, recording it in staged_
 * first; commit renames in the order added, dropping each entry only after its rename succeeds,
 * and the destructor removes whatever is still recorded.
 */
#include "platform/foundation/StagedFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace foundation {

namespace {

std::runtime_error cannotWrite(const std::filesystem::path& path, int error) {
    return std::runtime_error("cannot write " + path.string() + ": " + std::strerror(error));
}

}  // namespace

StagedFiles::~StagedFiles() {
    std::error_code ec;
    for (const Staged& file : staged_) std::filesystem::remove(file.temporary, ec);
}

void StagedFiles::add(const std::filesystem::path& path, std::string_view bytes) {
    // Shared by every instance and thread; with the process id it keeps names apart, e.g.
    // "out/a.json" in process 4242 at count 7 gives "out/.a.json.4242.7.tmp".
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    // A hidden name in the same folder, so the rename stays on one file system and is atomic; created
    // exclusively with the usual permissions (the umask applies, as for any new file).
    std::filesystem::path temporary;
    int fd = -1;
    do {
        temporary = folder / ("." + path.filename().string() + "." + std::to_string(::getpid()) + "." +
                              std::to_string(counter++) + ".tmp");
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EEXIST);
    if (fd < 0) throw cannotWrite(path, errno);
    // Recorded before writing, so a failed write leaves the partial temporary for the destructor
    // to remove.
    staged_.push_back({temporary, path});
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns zero is reported as EIO rather than retried forever.
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            throw cannotWrite(path, error);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) throw cannotWrite(path, errno);
}

void StagedFiles::commit() {
    while (!staged_.empty()) {
        const Staged file = staged_.front();
        if (std::rename(file.temporary.c_str(), file.path.c_str()) != 0) throw cannotWrite(file.path, errno);
        staged_.erase(staged_.begin());
    }
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    StagedFiles files;
    files.add(path, bytes);
    files.commit();
}

}  // namespace foundation

#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace foundation {

// Output files written all or nothing: each is first written to a temporary file in its own folder, and
// commit() renames them all into place. Until then nothing is visible under the final names, and a
// StagedFiles destroyed without commit (a command that failed half-way) removes its temporaries.
class StagedFiles {
  public:
    StagedFiles() = default;
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Writes `bytes` to a new temporary file beside `path`. Throws std::runtime_error naming `path` when
    // its folder does not exist or cannot be written.
    void add(const std::filesystem::path& path, std::string_view bytes);

    // Renames every staged file to its final name, replacing what was there. Throws std::runtime_error
    // naming the file when a rename fails (the temporaries not yet renamed are removed).
    void commit();

  private:
    struct Staged {
        std::filesystem::path temporary;
        std::filesystem::path path;
    };
    std::vector<Staged> staged_;
};

// One file written through StagedFiles.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace foundation

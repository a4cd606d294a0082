#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvu {

/// The path of the regular file that `name` stands for: as written, or else in any letter case. For names that
/// come out of a document or a model.
std::optional<std::string> FindFile(std::string_view name);

/// In bytes; 0 for anything but a regular file.
std::size_t FileSize(const std::string& path);

/// The bytes of a regular file. Raises EFileError.
std::string ReadFile(const std::string& path);

/// Replaces a file whole or not at all. Raises EFileError.
void ReplaceFile(const std::string& path, std::string_view bytes);

/// Replaces files that belong together. The old ones stay until Commit, which needs no more room on the disk; without
/// it, nothing is left of the new ones. Both operations raise EFileError.
class TFileBatch {
public:
    TFileBatch();
    ~TFileBatch();

    /// Each file stays open meanwhile, so a batch that has reached 256 is committed first.
    void Add(const std::string& path, std::string_view bytes);
    /// In the order of adding.
    void Commit();

private:
    struct TPending;

    std::vector<std::unique_ptr<TPending>> pending_;
};

/// A path without its folder; both "/" and "\" separate.
std::string ExtractFileName(std::string_view path);

/// A file that was compiled into the program (see korvu_embed in cmake/); nothing when there is none of that name.
std::optional<std::string_view> FindResource(std::string_view name);
/// Called at start-up by the code that korvu_embed generates. The bytes must outlive every use.
bool RegisterResource(std::string_view name, std::string_view bytes);

}  // namespace korvu

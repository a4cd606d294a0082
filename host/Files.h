#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvu {

/// The path of the regular file that `name` stands for: as written, or else in any letter case. For names that
/// come out of a document or a model.
std::optional<std::string> FindFile(std::string_view name);

/// In bytes; 0 for anything but a regular file.
std::size_t FileSize(const std::string& path);

/// The bytes of a regular file. Raises EFileError.
std::string ReadFile(const std::string& path);

/// Replaces a file whole or not at all; a link is followed. Raises EFileError.
void ReplaceFile(const std::string& path, std::string_view bytes);

/// A file written whole beside the one whose place it is to take, under a name of its own: that one's, a dot and six
/// letters or digits. What is left of it goes at the end of its scope, unless it is kept. All raise EFileError.
class TNewFile {
public:
    /// Writes `bytes` one piece after the other. The file gets the permissions of the one at `path`, if there is one.
    TNewFile(const std::string& path, std::span<const std::string_view> bytes);
    TNewFile(const std::string& path, std::string_view bytes) : TNewFile(path, std::span(&bytes, 1)) {}
    TNewFile(const TNewFile&) = delete;
    TNewFile& operator=(const TNewFile&) = delete;
    ~TNewFile();

    /// The name that it was written under.
    const std::string& TemporaryPath() const { return temporary_; }
    /// Takes the place of the file at `path`, at once.
    void Replace();
    /// Gives `path` the same bytes and stays as it is: a second name for the file, or a copy where there can be none.
    void CopyToPath();
    /// Stays on the disk under its own name.
    void Keep() { temporary_.clear(); }

private:
    std::string path_, temporary_;
};

/// The file that a TNewFile of that name, without its folder, was written for; nothing for another name.
std::optional<std::string> TargetOfNewFile(std::string_view name);

/// Removes a file; one that is not there is no error. Raises EFileError.
void RemoveFile(const std::string& path);

/// For tests of what a failure or a kill leaves behind. The hook runs before each call to the system that changes a
/// file: "create", "write", "sync", "close", "rename", "link" or "remove". An error number other than 0 makes the call
/// fail with that error, as the system would. An empty hook ends it.
void SetFileCallHook(std::function<int(std::string_view call)> hook);

/// A path without its folder; both "/" and "\" separate.
std::string ExtractFileName(std::string_view path);

/// A file that was compiled into the program (see korvu_embed in cmake/); nothing when there is none of that name.
std::optional<std::string_view> FindResource(std::string_view name);
/// Called at start-up by the code that korvu_embed generates. The bytes must outlive every use.
bool RegisterResource(std::string_view name, std::string_view bytes);

}  // namespace korvu

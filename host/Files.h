#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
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

/// Replaces a file whole or not at all; a link is followed. Raises EFileError.
void ReplaceFile(const std::string& path, std::string_view bytes);

/// A file written whole beside the one whose place it is to take, under a name of its own: that one's, a dot, six
/// random letters or digits, "~" and ten letters or digits that only its owner's files have there, as in
/// "scene0.bmp.Xk3j9a~Q2b8mW0pLk". What is left of it goes at the end of its scope, unless it is kept. All raise
/// EFileError.
class TNewFile {
public:
    /// Writes `bytes` one piece after the other. The file gets the permissions of the one at `path`, if there is one.
    /// The owner is any text, the path itself when it is empty; TargetOfNewFile knows the owner's files by it.
    TNewFile(const std::string& path, std::span<const std::string_view> bytes, std::string_view owner = {});
    TNewFile(const std::string& path, std::string_view bytes, std::string_view owner = {})
        : TNewFile(path, std::span(&bytes, 1), owner) {}
    TNewFile(const TNewFile&) = delete;
    TNewFile& operator=(const TNewFile&) = delete;
    ~TNewFile();

    /// The name that it was written under.
    const std::string& TemporaryPath() const { return temporary_; }
    /// Takes the place of the file at `path`, at once.
    void Replace();
    /// Gives `path`, which no file may have, the same bytes: a second name for the file, or a copy where there can be
    /// none. A file of that name is an error.
    void AddPath();
    /// Takes back what AddPath has put at `path`, if it is still there, as far as the system lets it. Raises nothing.
    void RemovePath();
    /// Gives `path` the same bytes and stays as it is: a second name for the file, or a copy where there can be none.
    void CopyToPath();
    /// Stays on the disk under its own name.
    void Keep() { temporary_.clear(); }

private:
    std::string path_, temporary_, owner_;
    /// What AddPath has put at `path`: the device and the file number.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> added_;
};

/// The file that a TNewFile of that owner was written for, when `name`, without its folder, is one that it has written;
/// nothing for any other name, also one that differs from such a name in one letter.
std::optional<std::string> TargetOfNewFile(std::string_view name, std::string_view owner);

/// FNV-1a with 64 bits over parts added in turn, each followed by a zero byte: a check that no slip and no coincidence
/// passes, though anyone who wants to can make a text that has it.
class TFnv1a {
public:
    void Add(std::string_view part);
    /// The bytes of the values, which must hold no padding.
    template <class T>
    void AddValues(std::span<const T> values) {
        Add({reinterpret_cast<const char*>(values.data()), values.size_bytes()});
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037U;
};

/// The same over these parts.
std::uint64_t Fnv1a(std::initializer_list<std::string_view> parts);

/// The names in a folder, "." for an empty one. Raises EFileError.
std::vector<std::string> FolderNames(const std::string& folder);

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

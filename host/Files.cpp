#include "host/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/Text.h"

namespace korvu {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string_view, std::less<>>& Resources() {
    static std::map<std::string, std::string_view, std::less<>> resources;
    return resources;
}

/// The system would cut such a name short and so open another file than the one that was asked for.
bool HoldsNull(std::string_view name) { return name.find('\0') != std::string_view::npos; }

fs::file_type TypeOf(const fs::path& path) {
    std::error_code ignored;
    return fs::status(path, ignored).type();
}

/// The entry of `folder` that has the type and, in any letter case, the name. Of several, the exact name wins, then
/// the first in byte order.
std::optional<fs::path> FindEntry(const fs::path& folder, const fs::path& name, fs::file_type type) {
    if (TypeOf(folder / name) == type) return folder / name;
    std::optional<fs::path> best;
    std::error_code error;
    for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end; entry != end;
         entry.increment(error)) {
        const fs::path candidate = folder / entry->path().filename();
        if (!SameText(candidate.filename().native(), name.native()) || TypeOf(candidate) != type) continue;
        if (!best || candidate < *best) best = candidate;
    }
    return best;
}

[[noreturn]] void Fail(std::string_view action, const std::string& path, const std::string& reason) {
    const std::string shown = path.substr(0, path.find('\0'));  // a zero byte would end the message
    throw EFileError("Cannot " + std::string(action) + " file \"" + shown + "\": " + reason);
}

/// Devices and pipes are refused: reading one may never end.
void CheckIsRegularOrAbsent(std::string_view action, const std::string& path) {
    if (path.empty() || HoldsNull(path)) Fail(action, path, "Not a file name");
    const fs::file_type type = TypeOf(path);
    if (type != fs::file_type::regular && type != fs::file_type::not_found && type != fs::file_type::none)
        Fail(action, path, "Not a regular file");
}

std::string Reason(int error = errno) { return std::generic_category().message(error); }

std::function<int(std::string_view call)>& FileCallHook() {
    static std::function<int(std::string_view call)> hook;
    return hook;
}

/// A call to the system that changes a file, unless the test hook makes it fail: then, like the call, it gives -1
/// and sets errno.
template <class Function>
auto Call(std::string_view name, Function function) -> decltype(function()) {
    if (const auto& hook = FileCallHook())
        if (const int error = hook(name)) {
            errno = error;
            return -1;
        }
    return function();
}

/// False, with errno set, when the file is left.
bool Remove(const std::string& path) {
    return Call("remove", [&] { return unlink(path.c_str()); }) == 0;
}

fs::path FollowLinks(fs::path path) {
    constexpr int kMostLinks = 40;  // as the system counts them
    std::error_code error;
    for (int links = 0; links < kMostLinks && fs::is_symlink(path, error); ++links) {
        const fs::path target = fs::read_symlink(path, error);
        if (error) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

constexpr std::size_t kSuffixSize = 6;
constexpr int kMostTries = 100;
constexpr std::string_view kSuffixLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool IsLetterOrDigit(char c) { return kSuffixLetters.find(c) != std::string_view::npos; }

std::string RandomSuffix() {
    static std::mt19937 generator{std::random_device()()};
    std::uniform_int_distribution<std::size_t> pick(0, kSuffixLetters.size() - 1);
    std::string suffix(kSuffixSize, ' ');
    for (char& c : suffix) c = kSuffixLetters[pick(generator)];
    return suffix;
}

}  // namespace

std::optional<std::string> FindFile(std::string_view name) {
    if (name.empty() || HoldsNull(name)) return std::nullopt;
    const fs::path written(name);
    if (TypeOf(written) == fs::file_type::regular) return written.string();

    // Made normal, or a name could have one large folder searched hundreds of times.
    std::optional<fs::path> found = written.root_path();
    for (const fs::path& folder : written.lexically_normal().parent_path().relative_path()) {
        found = FindEntry(*found, folder, fs::file_type::directory);
        if (!found) return std::nullopt;
    }
    found = FindEntry(*found, written.filename(), fs::file_type::regular);
    return found ? std::optional(found->string()) : std::nullopt;
}

std::size_t FileSize(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    return error ? 0 : size;
}

std::string ReadFile(const std::string& path) {
    CheckIsRegularOrAbsent("open", path);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rbe"), std::fclose);
    if (!file) Fail("open", path, std::generic_category().message(errno));

    // Not up to the end: some of the kernel's files pass for regular and empty, yet go on for ever or block.
    std::string bytes(FileSize(path), '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
    if (std::ferror(file.get())) Fail("read", path, std::generic_category().message(errno));
    return bytes;
}

void ReplaceFile(const std::string& path, std::string_view bytes) { TNewFile(path, bytes).Replace(); }

TNewFile::TNewFile(const std::string& path, std::span<const std::string_view> bytes) : path_(FollowLinks(path)) {
    CheckIsRegularOrAbsent("create", path_);
    struct stat existing {};
    const bool replaces = stat(path_.c_str(), &existing) == 0;

    int file = -1;
    for (int tries = 0; file < 0; ++tries) {
        temporary_ = path_ + '.' + RandomSuffix();
        file = Call("create", [&] { return open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
        if (file < 0 && (errno != EEXIST || tries == kMostTries)) {
            temporary_.clear();
            Fail("create", path_, Reason());
        }
    }
    try {
        if (replaces) fchmod(file, existing.st_mode & 07777);  // as far as the system lets a copy have them
        for (std::string_view piece : bytes) {
            while (!piece.empty()) {
                const ssize_t written = Call("write", [&] { return write(file, piece.data(), piece.size()); });
                if (written < 0 && errno == EINTR) continue;
                if (written <= 0) Fail("write", path_, Reason(written == 0 ? ENOSPC : errno));
                piece.remove_prefix(written);
            }
        }
        // Without it, a crash of the system could leave the new name on a file that has no bytes yet.
        if (Call("sync", [&] { return fsync(file); }) != 0) Fail("write", path_, Reason());
        const int closed = close(std::exchange(file, -1));
        if (Call("close", [&] { return closed; }) != 0) Fail("write", path_, Reason());
    } catch (...) {
        if (file >= 0) close(file);
        Remove(std::exchange(temporary_, {}));
        throw;
    }
}

TNewFile::~TNewFile() {
    if (!temporary_.empty()) Remove(temporary_);
}

void TNewFile::Replace() {
    if (Call("rename", [&] { return rename(temporary_.c_str(), path_.c_str()); }) != 0)
        Fail("replace", path_, Reason());
    temporary_.clear();
}

void TNewFile::CopyToPath() {
    // A second name first, which then moves: `path` is never missing.
    std::string second;
    for (int tries = 0;; ++tries) {
        second = path_ + '.' + RandomSuffix();
        if (Call("link", [&] { return link(temporary_.c_str(), second.c_str()); }) == 0) break;
        if (errno != EEXIST || tries == kMostTries) {
            TNewFile(path_, ReadFile(temporary_)).Replace();  // the file system has no second names
            return;
        }
    }
    if (Call("rename", [&] { return rename(second.c_str(), path_.c_str()); }) != 0) {
        const std::string reason = Reason();
        Remove(second);
        Fail("replace", path_, reason);
    }
}

std::optional<std::string> TargetOfNewFile(std::string_view name) {
    const std::size_t dot = name.size() - std::min(name.size(), kSuffixSize + 1);
    if (dot == 0 || name[dot] != '.' || !std::ranges::all_of(name.substr(dot + 1), IsLetterOrDigit))
        return std::nullopt;
    return std::string(name.substr(0, dot));
}

void RemoveFile(const std::string& path) {
    if (!Remove(path) && errno != ENOENT) Fail("remove", path, Reason());
}

void SetFileCallHook(std::function<int(std::string_view call)> hook) { FileCallHook() = std::move(hook); }

std::string ExtractFileName(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\");
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

std::optional<std::string_view> FindResource(std::string_view name) {
    const auto found = Resources().find(name);
    return found == Resources().end() ? std::nullopt : std::optional(found->second);
}

bool RegisterResource(std::string_view name, std::string_view bytes) { return Resources().emplace(name, bytes).second; }

}  // namespace korvu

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

[[noreturn]] void Fail(std::string_view action, const std::string& path, const std::string& reason,
                       std::string_view kind = "file") {
    const std::string shown = path.substr(0, path.find('\0'));  // a zero byte would end the message
    throw EFileError("Cannot " + std::string(action) + ' ' + std::string(kind) + " \"" + shown + "\": " + reason);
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

constexpr std::size_t kRandomSize = 6, kCheckSize = 10;
/// ".", the random letters, "~" and the check.
constexpr std::size_t kSuffixSize = 1 + kRandomSize + 1 + kCheckSize;
constexpr int kMostTries = 100;
constexpr std::string_view kSuffixLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool IsLetterOrDigit(char c) { return kSuffixLetters.find(c) != std::string_view::npos; }

std::string RandomLetters() {
    static std::mt19937 generator{std::random_device()()};
    std::uniform_int_distribution<std::size_t> pick(0, kSuffixLetters.size() - 1);
    std::string letters(kRandomSize, ' ');
    for (char& c : letters) c = kSuffixLetters[pick(generator)];
    return letters;
}

/// Letters that tie a temporary name to its owner and its target. Nobody would choose them, and they do not come
/// about by chance: the hash has 64 bits, and the letters keep almost 60 of them.
std::string Check(std::string_view owner, std::string_view target, std::string_view random) {
    std::uint64_t hash = Fnv1a({owner, target, random});
    std::string letters(kCheckSize, ' ');
    for (char& c : letters) {
        c = kSuffixLetters[hash % kSuffixLetters.size()];
        hash /= kSuffixLetters.size();
    }
    return letters;
}

std::string TemporaryName(const std::string& path, std::string_view owner) {
    const std::string random = RandomLetters();
    return path + '.' + random + '~' + Check(owner, fs::path(path).filename().string(), random);
}

/// Writes the pieces to the end and closes the file, which has that path.
void WriteAll(int file, std::span<const std::string_view> bytes, const std::string& path) {
    try {
        for (std::string_view piece : bytes) {
            while (!piece.empty()) {
                const ssize_t written = Call("write", [&] { return write(file, piece.data(), piece.size()); });
                if (written < 0 && errno == EINTR) continue;
                if (written <= 0) Fail("write", path, Reason(written == 0 ? ENOSPC : errno));
                piece.remove_prefix(written);
            }
        }
        // Without it, a crash of the system could leave the new name on a file that has no bytes yet.
        if (Call("sync", [&] { return fsync(file); }) != 0) Fail("write", path, Reason());
        const int closed = close(std::exchange(file, -1));
        if (Call("close", [&] { return closed; }) != 0) Fail("write", path, Reason());
    } catch (...) {
        if (file >= 0) close(file);
        throw;
    }
}

/// The error of a link on a file system that has no second names for files.
bool HasNoLinks(int error) { return error == EPERM || error == EOPNOTSUPP; }

std::pair<std::uint64_t, std::uint64_t> Identity(const struct stat& status) { return {status.st_dev, status.st_ino}; }

}  // namespace

void TFnv1a::Add(std::string_view part) {
    constexpr std::uint64_t kPrime = 1099511628211U;
    for (const char c : part) hash_ = (hash_ ^ static_cast<unsigned char>(c)) * kPrime;
    hash_ *= kPrime;  // the zero byte
}

std::uint64_t Fnv1a(std::initializer_list<std::string_view> parts) {
    TFnv1a hash;
    for (const std::string_view part : parts) hash.Add(part);
    return hash.Value();
}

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

TNewFile::TNewFile(const std::string& path, std::span<const std::string_view> bytes, std::string_view owner)
    : path_(FollowLinks(path)), owner_(owner.empty() ? std::string_view(path_) : owner) {
    CheckIsRegularOrAbsent("create", path_);
    struct stat existing {};
    const bool replaces = stat(path_.c_str(), &existing) == 0;

    int file = -1;
    for (int tries = 0; file < 0; ++tries) {
        temporary_ = TemporaryName(path_, owner_);
        file = Call("create", [&] { return open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
        if (file < 0 && (errno != EEXIST || tries == kMostTries)) {
            temporary_.clear();
            Fail("create", path_, Reason());
        }
    }
    if (replaces) fchmod(file, existing.st_mode & 07777);  // as far as the system lets a copy have them
    try {
        WriteAll(file, bytes, path_);
    } catch (...) {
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

void TNewFile::AddPath() {
    struct stat added {};
    if (Call("link", [&] { return link(temporary_.c_str(), path_.c_str()); }) == 0) {
        if (stat(path_.c_str(), &added) == 0) added_ = Identity(added);
        return;
    }
    if (!HasNoLinks(errno)) Fail("create", path_, Reason());

    const std::string bytes = ReadFile(temporary_);
    const int file = Call("create", [&] { return open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
    if (file < 0) Fail("create", path_, Reason());
    if (fstat(file, &added) == 0) added_ = Identity(added);
    try {
        const std::string_view piece(bytes);
        WriteAll(file, std::span(&piece, 1), path_);
    } catch (...) {
        RemovePath();
        throw;
    }
}

void TNewFile::RemovePath() {
    struct stat there {};
    if (added_ && lstat(path_.c_str(), &there) == 0 && Identity(there) == *added_) Remove(path_);
    added_.reset();
}

void TNewFile::CopyToPath() {
    // A second name first, which then moves: `path` is never missing.
    std::string second;
    for (int tries = 0;; ++tries) {
        second = TemporaryName(path_, owner_);
        if (Call("link", [&] { return link(temporary_.c_str(), second.c_str()); }) == 0) break;
        if (HasNoLinks(errno)) return TNewFile(path_, ReadFile(temporary_), owner_).Replace();
        if (errno != EEXIST || tries == kMostTries) Fail("replace", path_, Reason());
    }
    if (Call("rename", [&] { return rename(second.c_str(), path_.c_str()); }) != 0) {
        const std::string reason = Reason();
        Remove(second);
        Fail("replace", path_, reason);
    }
}

std::optional<std::string> TargetOfNewFile(std::string_view name, std::string_view owner) {
    if (name.size() <= kSuffixSize) return std::nullopt;
    const std::string_view target = name.substr(0, name.size() - kSuffixSize);
    const std::string_view suffix = name.substr(target.size());
    const std::string_view random = suffix.substr(1, kRandomSize);
    if (suffix[0] != '.' || suffix[1 + kRandomSize] != '~' || !std::ranges::all_of(random, IsLetterOrDigit) ||
        suffix.substr(2 + kRandomSize) != Check(owner, target, random))
        return std::nullopt;
    return std::string(target);
}

std::vector<std::string> FolderNames(const std::string& folder) {
    const fs::path path(folder.empty() ? "." : folder);
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(path, error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    if (error) Fail("read", path.string(), error.message(), "folder");
    return names;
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

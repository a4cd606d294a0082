#include "host/Files.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>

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

/// Qt takes a name that starts with a colon for one of its own resources.
QString QtPath(const std::string& path) { return QFile::decodeName((fs::path(".") / path).c_str()); }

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

void ReplaceFile(const std::string& path, std::string_view bytes) {
    TFileBatch batch;
    batch.Add(path, bytes);
    batch.Commit();
}

struct TFileBatch::TPending {
    explicit TPending(const std::string& path) : Path(path), File(QtPath(path)) {}

    void Check(bool done, std::string_view action) const {
        if (!done) Fail(action, Path, File.errorString().toStdString());
    }

    std::string Path;
    QSaveFile File;
};

TFileBatch::TFileBatch() = default;

TFileBatch::~TFileBatch() = default;

void TFileBatch::Add(const std::string& path, std::string_view bytes) {
    constexpr std::size_t kMostOpenFiles = 256;
    if (pending_.size() == kMostOpenFiles) Commit();

    CheckIsRegularOrAbsent("create", path);
    auto pending = std::make_unique<TPending>(path);
    pending->Check(pending->File.open(QIODevice::WriteOnly), "create");
    const qint64 size = std::ssize(bytes);
    // Left to flush by itself, commit would overlook a full disk and put the stump in the file's place.
    pending->Check(pending->File.write(bytes.data(), size) == size && pending->File.flush(), "write");
    pending_.push_back(std::move(pending));
}

void TFileBatch::Commit() {
    for (const auto& pending : std::exchange(pending_, {})) pending->Check(pending->File.commit(), "write");
}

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

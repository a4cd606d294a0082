#include "exchange/ZylDocumentFiles.h"

#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "host/Text.h"

// A document names its side files by bare names, and the new document mostly has the names of the old one
// (scene0.bmp, scene1.int). A new side file that took the place of an old one before the document is replaced would
// show in the old document. So a save goes like this:
//
// 1. Each side file and the document are written whole under temporary names (scene0.bmp.Xk3j9a~Q2b8mW0pLk), whose
//    last letters are a check of the document's path: only this document's saves make them, and only they remove
//    them. A side file replaces a file of its name, in any letter case, only when the old document owns that file;
//    for any other the writer has chosen another name. The document of this step names the side files that replace
//    files by their temporary names.
// 2. The others get their names as second names of their temporary files; a file that has taken such a name
//    meanwhile makes the save fail. Then the document takes its place, in one step.
// 3. Only when files were replaced: each of them, which nothing names now, gets the bytes of its temporary twin as a
//    second name for them; a second document, which has the names as they stay, replaces the first; the temporary
//    files go.
// 4. The temporary files that killed saves of the document have left go, and a file that such a save had given a
//    side file's name goes with its temporary twin, unless this save has used the name.
//
// So the document on disk is always whole, and each file that it names holds the bytes that it was saved with: the
// old document goes only when the new one takes its place, and a file that it names never changes. The old document
// owns the files that it names, those whose temporary twins it names (after a failed step 3) and those that are
// second names of its saves' temporary files (left by a save killed in step 2). Other files are never written or
// removed: the textures of the scene that name files of their own, other documents' side files, and the user's. A
// failure in steps 1 and 2 takes away what the save has added; one in step 3 leaves the first document.

namespace korvu {
namespace {

namespace fs = std::filesystem;

/// The longest name of a file that the system allows.
constexpr std::size_t kLongestName = 255;

void RemoveQuietly(const std::string& path) {
    try {
        RemoveFile(path);
    } catch (const EFileError&) {
        // A leftover does no harm, and the next save tries again.
    }
}

/// Whether the two are names of one file.
bool SameFile(const std::string& path, const std::string& other) {
    std::error_code error;
    return fs::equivalent(path, other, error);
}

/// The values of the parameters of a document that could be names of files.
std::vector<std::string_view> NamesIn(std::string_view text) {
    std::vector<std::string_view> names;
    for (std::size_t start = text.find("=\""); start != std::string_view::npos; start = text.find("=\"", start)) {
        start += 2;
        const std::size_t end = text.find('"', start);
        if (end == std::string_view::npos) break;
        if (end - start <= kLongestName) names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::string ResolvedPath(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (error) return path;
    const fs::path resolved = fs::weakly_canonical(absolute, error);
    return error ? absolute.string() : resolved.string();
}

}  // namespace

TZylDocumentFiles::TSideFile::TSideFile(const std::string& name, std::string_view bytes, std::string_view owner,
                                        bool replaces)
    : File(name, bytes, owner), Replaces(replaces) {}

TZylDocumentFiles::TZylDocumentFiles(TZylCustomExchange& exchange, std::string documentPath)
    : exchange_(exchange), documentPath_(std::move(documentPath)), owner_(ResolvedPath(documentPath_)) {}

bool TZylDocumentFiles::MayTake(const std::string& name) {
    const std::string upper = UpperCase(name);
    return !Holds(upper) || Owns(upper);
}

bool TZylDocumentFiles::Holds(const std::string& upperName) {
    if (!held_) {
        held_.emplace();
        for (const std::string& name : FolderNames(".")) {
            held_->insert(UpperCase(name));
            if (const std::optional<std::string> target = TargetOfNewFile(name, owner_);
                target && SameFile(name, *target))
                owned_.insert(UpperCase(*target));
        }
    }
    return held_->contains(upperName);
}

bool TZylDocumentFiles::Owns(const std::string& upperName) {
    if (!documentRead_) {
        documentRead_ = true;
        std::string text;
        try {
            text = ReadFile(documentPath_);
        } catch (const EFileError&) {
            // A document that is not there, or cannot be read, owns nothing.
        }
        for (const std::string_view name : NamesIn(text))
            owned_.insert(UpperCase(TargetOfNewFile(name, owner_).value_or(std::string(name))));
    }
    return owned_.contains(upperName);
}

void TZylDocumentFiles::Add(const std::string& name, std::string_view bytes) {
    if (!MayTake(name))
        throw EFileError("Cannot create file \"" + name + "\": " + std::generic_category().message(EEXIST));
    sideFiles_.erase(name);
    sideFiles_.try_emplace(name, name, bytes, owner_, Holds(UpperCase(name)));
}

void TZylDocumentFiles::Commit(std::string_view text, std::span<const TMention> mentions) {
    std::vector<std::string_view> firstText;
    std::size_t done = 0;
    bool replaces = false;
    for (const TMention& mention : mentions) {
        const TSideFile& side = sideFiles_.at(mention.Name);
        if (!side.Replaces) continue;
        replaces = true;
        firstText.push_back(text.substr(done, mention.Offset - done));
        firstText.push_back(side.File.TemporaryPath());
        done = mention.Offset + mention.Name.size();
    }
    firstText.push_back(text.substr(done));

    std::vector<TNewFile*> added;
    try {
        TNewFile document(documentPath_, firstText, owner_);
        for (auto& [name, side] : sideFiles_) {
            if (side.Replaces) continue;
            side.File.AddPath();
            added.push_back(&side.File);
        }
        document.Replace();
    } catch (const EFileError&) {
        for (TNewFile* file : added) file->RemovePath();
        sideFiles_.clear();
        throw;
    }

    if (replaces) {
        try {
            for (auto& [name, side] : sideFiles_)
                if (side.Replaces) side.File.CopyToPath();
            TNewFile(documentPath_, text, owner_).Replace();
        } catch (const EFileError& error) {
            for (auto& entry : sideFiles_) entry.second.File.Keep();
            exchange_.Error(mlWarning, "The document is saved, but names some of its side files by temporary names: " +
                                           std::string(error.what()));
            return;
        }
    }
    sideFiles_.clear();
    RemoveLeftovers(text);
}

void TZylDocumentFiles::RemoveLeftovers(std::string_view text) const {
    // A texture of the scene may have been loaded from a file of such a name, and the document names it then.
    std::unordered_set<std::string> named;
    for (const std::string_view name : NamesIn(text)) named.insert(UpperCase(name));
    for (const fs::path& folder : {fs::path("."), fs::path(owner_).parent_path()}) {
        std::vector<std::string> names;
        try {
            names = FolderNames(folder.string());
        } catch (const EFileError&) {
            continue;
        }
        for (const std::string& name : names) {
            const std::optional<std::string> target = TargetOfNewFile(name, owner_);
            if (!target || named.contains(UpperCase(name))) continue;
            const std::string path = (folder / name).string(), targetPath = (folder / *target).string();
            if (!named.contains(UpperCase(*target)) && SameFile(path, targetPath)) RemoveQuietly(targetPath);
            RemoveQuietly(path);
        }
    }
}

}  // namespace korvu

#include "exchange/ZylDocumentFiles.h"

#include <filesystem>
#include <unordered_set>

#include "host/Text.h"

// A document names its side files by bare names, and the new document mostly has the names of the old one
// (scene0.bmp, scene1.int). A new side file that took the place of an old one before the document is replaced would
// show in the old document. So a save goes like this:
//
// 1. Each side file and the document are written whole under temporary names (scene0.bmp.Xk3j9a). A side file's name
//    is in the way when a file of that name, in any letter case, exists: the old document may name it. The document
//    of this step names such side files by their temporary names.
// 2. The side files whose names are free move into place; the old document names no file of theirs. Then the
//    document takes its place, in one step.
// 3. Only when names were in the way: each of those files, which nothing names now, gets the bytes of its temporary
//    twin as a second name for them; a second document, which has the names as they stay, replaces the first; the
//    temporary files go.
// 4. Temporary files that killed saves have left of the document's names go; no document names them any more.
//
// So the document on disk is always whole, and each file that it names holds the bytes that it was saved with: the
// old document goes only when the new one takes its place, a file that it names never changes, and a name is reused
// only when no document names it. The scene's textures that name files of their own keep them: the writer never hands
// those names out, and they are not taken for leftovers. A failure in steps 1 and 2 takes away what the save has
// added; one in step 3 leaves the first document.

namespace korvu {
namespace {

namespace fs = std::filesystem;

void RemoveQuietly(const std::string& path) {
    try {
        RemoveFile(path);
    } catch (const EFileError&) {
        // A leftover does no harm, and the next save tries again.
    }
}

std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end; entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    return names;
}

}  // namespace

TZylDocumentFiles::TZylDocumentFiles(TZylCustomExchange& exchange, std::string documentPath)
    : exchange_(exchange), documentPath_(std::move(documentPath)) {}

void TZylDocumentFiles::Add(const std::string& name, std::string_view bytes) {
    sideFiles_.erase(name);
    sideFiles_.try_emplace(name, name, bytes);
}

void TZylDocumentFiles::Commit(std::string_view text, std::span<const TMention> mentions, const TLeftover& isLeftover) {
    // In any letter case, as a document finds a file.
    std::unordered_set<std::string> present;
    for (const std::string& name : NamesIn(".")) present.insert(UpperCase(name));
    std::unordered_set<std::string> inTheWay;
    for (const auto& entry : sideFiles_)
        if (present.contains(UpperCase(entry.first))) inTheWay.insert(entry.first);

    std::vector<std::string_view> firstText;
    std::size_t done = 0;
    for (const TMention& mention : mentions) {
        if (!inTheWay.contains(mention.Name)) continue;
        firstText.push_back(text.substr(done, mention.Offset - done));
        firstText.push_back(sideFiles_.at(mention.Name).TemporaryPath());
        done = mention.Offset + mention.Name.size();
    }
    firstText.push_back(text.substr(done));

    std::vector<std::string> placed;
    try {
        TNewFile document(documentPath_, firstText);
        for (auto& [name, file] : sideFiles_) {
            if (inTheWay.contains(name)) continue;
            file.Replace();
            placed.push_back(name);
        }
        document.Replace();
    } catch (const EFileError&) {
        for (const std::string& name : placed) RemoveQuietly(name);
        sideFiles_.clear();
        throw;
    }

    if (!inTheWay.empty()) {
        try {
            for (const std::string& name : inTheWay) sideFiles_.at(name).CopyToPath();
            TNewFile(documentPath_, text).Replace();
        } catch (const EFileError& error) {
            for (auto& entry : sideFiles_) entry.second.Keep();
            exchange_.Error(mlWarning, "The document is saved, but names some of its side files by temporary names: " +
                                           std::string(error.what()));
            return;
        }
    }
    sideFiles_.clear();
    RemoveLeftovers(isLeftover);
}

void TZylDocumentFiles::RemoveLeftovers(const TLeftover& isLeftover) const {
    for (const std::string& name : NamesIn("."))
        if (const std::optional<std::string> target = TargetOfNewFile(name); target && isLeftover(name, *target))
            RemoveQuietly(name);
    const fs::path document(documentPath_);
    for (const std::string& name : NamesIn(document.parent_path()))
        if (TargetOfNewFile(name) == document.filename().string())
            RemoveQuietly((document.parent_path() / name).string());
}

}  // namespace korvu

#include "exchange/ZylDocumentFiles.h"

#include <array>
#include <charconv>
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
//    them. A side file replaces a file of its name only when the old document owns that file; for any other the
//    writer has chosen another name. The document of this step names the side files that replace files by their
//    temporary names.
// 2. The others get their names as second names of their temporary files; a file that has taken such a name
//    meanwhile makes the save fail. Then the document takes its place, in one step.
// 3. Only when files were replaced: each of them, which nothing names now, gets the bytes of its temporary twin as a
//    second name for them; a second document, which has the names as they stay, replaces the first; the temporary
//    files go.
// 4. The temporary files that killed saves of the document have left go, and a file that such a save had given a
//    side file's name goes with its temporary twin, unless this save has used the name.
//
// So the document on disk is always whole, and each file that it names holds the bytes that it was saved with: the
// old document goes only when the new one takes its place, and a file that it names never changes.
//
// What a document names proves nothing: a texture names the user's picture that it was loaded from as a side file
// would be named, and any text may be a file's name. So a document ends with a proof, a comment that lists each side
// file that its save wrote with a check of the document's path, the file's path and its bytes. The old document owns
// a file that its proof lists while the file still gives that check, and one that is a second name of a temporary
// file of its saves (left by a save killed in step 2). The document of step 1 lists a file that it is to replace with
// the check of the bytes that it holds too, for the moment before step 3 has replaced it. Other files are never
// written or removed: the user's, other documents' side files, and those that were changed since their save. A
// failure in steps 1 and 2 takes away what the save has added; one in step 3 leaves the first document.

namespace korvu {
namespace {

namespace fs = std::filesystem;

/// The longest name of a file that the system allows.
constexpr std::size_t kLongestName = 255;

constexpr std::string_view kProofStart = "<!-- Side files that this save wrote, each with its check:\r\n";
constexpr std::string_view kLineEnd = "\r\n", kProofEnd = "-->\r\n";
/// Hexadecimal digits of a check, and those of an escaped byte.
constexpr int kCheckDigits = 16, kByteDigits = 2;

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

std::optional<std::uint64_t> HexNumber(std::string_view digits) {
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
    return error == std::errc() && end == digits.data() + digits.size() ? std::optional(number) : std::nullopt;
}

/// As a name stands in the proof: "%", ">" and the control characters are written as "%" and two hexadecimal digits,
/// so that the name neither ends its line nor the comment.
std::string Escaped(std::string_view name) {
    std::string text;
    for (const char c : name) {
        if (c == '%' || c == '>' || static_cast<unsigned char>(c) < ' ')
            text.append("%").append(IntToHex(static_cast<unsigned char>(c), kByteDigits));
        else
            text += c;
    }
    return text;
}

std::optional<std::string> Unescaped(std::string_view text) {
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            name += text[i];
            continue;
        }
        const std::string_view digits = text.substr(i + 1, kByteDigits);
        const std::optional<std::uint64_t> byte = digits.size() == kByteDigits ? HexNumber(digits) : std::nullopt;
        if (!byte) return std::nullopt;
        name += static_cast<char>(*byte);
        i += kByteDigits;
    }
    return name;
}

/// The side files that the proof at the end of a document lists, with their checks. A line that is not one of its
/// lines lists nothing.
std::vector<std::pair<std::string, std::uint64_t>> ProofIn(std::string_view text) {
    std::vector<std::pair<std::string, std::uint64_t>> listed;
    // A value inside the document may hold the first line of a proof too, but the proof itself comes after it, and
    // no name in the proof holds a line break.
    const std::size_t start = text.rfind(kProofStart);
    if (start == std::string_view::npos || !text.ends_with(kProofEnd)) return listed;
    const std::size_t first = start + kProofStart.size(), end = text.size() - kProofEnd.size();
    for (std::string_view line : Split(text.substr(first, std::max(first, end) - first), '\n')) {
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.size() <= kCheckDigits || line[line.size() - kCheckDigits - 1] != ' ') continue;
        const std::optional<std::uint64_t> check = HexNumber(line.substr(line.size() - kCheckDigits));
        const std::optional<std::string> name = Unescaped(line.substr(0, line.size() - kCheckDigits - 1));
        if (check && name) listed.emplace_back(*name, *check);
    }
    return listed;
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
                                        std::uint64_t check, std::optional<std::uint64_t> replaces)
    : File(name, bytes, owner), Check(check), Replaces(replaces) {}

TZylDocumentFiles::TZylDocumentFiles(TZylCustomExchange& exchange, std::string documentPath)
    : exchange_(exchange), documentPath_(std::move(documentPath)), owner_(ResolvedPath(documentPath_)) {}

bool TZylDocumentFiles::MayTake(const std::string& name) { return !Holds(UpperCase(name)) || Owns(name); }

bool TZylDocumentFiles::Holds(const std::string& upperName) {
    if (!held_) {
        held_.emplace();
        for (const std::string& name : FolderNames(".")) {
            held_->insert(UpperCase(name));
            if (const std::optional<std::string> target = TargetOfNewFile(name, owner_);
                target && SameFile(name, *target))
                if (const std::optional<std::uint64_t> check = CheckOf(*target)) owned_.emplace(*target, *check);
        }
    }
    return held_->contains(upperName);
}

bool TZylDocumentFiles::Owns(const std::string& name) {
    if (!documentRead_) {
        documentRead_ = true;
        std::string text;
        try {
            text = ReadFile(documentPath_);
        } catch (const EFileError&) {
            // A document that is not there, or cannot be read, owns nothing.
        }
        for (const auto& [listed, check] : ProofIn(text))
            if (CheckOf(listed) == check) owned_.emplace(listed, check);
    }
    return owned_.contains(name);
}

std::uint64_t TZylDocumentFiles::Check(const std::string& name, std::string_view bytes) const {
    return Fnv1a({owner_, ResolvedPath(name), bytes});
}

std::optional<std::uint64_t> TZylDocumentFiles::CheckOf(const std::string& name) const {
    try {
        return Check(name, ReadFile(name));
    } catch (const EFileError&) {
        return std::nullopt;
    }
}

void TZylDocumentFiles::Add(const std::string& name, std::string_view bytes) {
    if (!MayTake(name))
        throw EFileError("Cannot create file \"" + name + "\": " + std::generic_category().message(EEXIST));
    const auto owned = owned_.find(name);
    sideFiles_.erase(name);
    sideFiles_.try_emplace(name, name, bytes, owner_, Check(name, bytes),
                           owned == owned_.end() ? std::nullopt : std::optional(owned->second));
}

std::string TZylDocumentFiles::Proof(bool beforeReplacing) const {
    if (sideFiles_.empty()) return {};
    std::string proof(kProofStart);
    const auto list = [&](const std::string& name, std::uint64_t check) {
        proof.append(Escaped(name)).append(" ");
        proof.append(IntToHex(check >> 32, kCheckDigits / 2)).append(IntToHex(check, kCheckDigits / 2));
        proof.append(kLineEnd);
    };
    for (const auto& [name, side] : sideFiles_) {
        list(name, side.Check);
        if (beforeReplacing && side.Replaces) list(name, *side.Replaces);
    }
    return proof.append(kProofEnd);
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
    const std::string firstProof = Proof(true);
    firstText.push_back(firstProof);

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
            const std::string proof = Proof(false);
            TNewFile(documentPath_, std::array{text, std::string_view(proof)}, owner_).Replace();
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

#pragma once

// Private to exchange/: how a save puts its files in the place of the old ones.

#include <map>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "exchange/ZylCustomExchange.h"
#include "host/Files.h"

namespace korvu {

/// The files of one save: the document and its side files, which lie in the current directory and which it names.
/// A save that is killed at any moment leaves the old document with all its side files or the new one with all of
/// its own; one that fails before the new document is in place leaves the old files as they were. A side file
/// replaces only a file that the document being replaced owns, which its proof, a comment at its end, shows.
class TZylDocumentFiles {
public:
    /// Where the document names a side file: the offset of the name in its text.
    struct TMention {
        std::size_t Offset = 0;
        std::string Name;
    };

    /// `exchange` gets the messages.
    TZylDocumentFiles(TZylCustomExchange& exchange, std::string documentPath);

    /// Whether a side file may have the name: no file of the current directory has it, in any letter case, or the
    /// document being replaced owns the file of that name. Raises EFileError when the directory cannot be read.
    bool MayTake(const std::string& name);
    /// Writes a side file beside its place. Raises EFileError, also for a name that MayTake refuses.
    void Add(const std::string& name, std::string_view bytes);
    /// Puts the document, ended by its proof, and its side files in the place of the old ones, then removes what
    /// earlier saves of the document, killed in the middle, have left. Raises EFileError while the old files are as
    /// they were. The mentions are sorted by their offsets.
    void Commit(std::string_view text, std::span<const TMention> mentions);

private:
    struct TSideFile {
        TSideFile(const std::string& name, std::string_view bytes, std::string_view owner, std::uint64_t check,
                  std::optional<std::uint64_t> replaces);

        TNewFile File;
        /// That of its bytes.
        std::uint64_t Check = 0;
        /// When it takes the place of a file of the old document: that of the file's bytes.
        std::optional<std::uint64_t> Replaces;
    };

    bool Holds(const std::string& upperName);
    bool Owns(const std::string& name);
    /// What the proof lists for a side file of that name and those bytes: it holds for that document alone, and for
    /// the file in that place.
    std::uint64_t Check(const std::string& name, std::string_view bytes) const;
    /// That of the file which has the name now; nothing when it cannot be read.
    std::optional<std::uint64_t> CheckOf(const std::string& name) const;
    /// The comment that ends the document and lists the side files with their checks; nothing without side files.
    /// Before the files that are replaced have their new bytes, it lists them with their old ones too.
    std::string Proof(bool beforeReplacing) const;
    void RemoveLeftovers(std::string_view text) const;

    TZylCustomExchange& exchange_;
    std::string documentPath_;
    /// The document's path as the system resolves it, which ties the temporary files of its saves to it.
    std::string owner_;
    /// Read when first needed: the names in the current directory, in upper case, and those of the files that the
    /// document being replaced owns, with the checks of what they hold.
    std::optional<std::unordered_set<std::string>> held_;
    std::unordered_map<std::string, std::uint64_t> owned_;
    bool documentRead_ = false;
    /// By their names, as the proof lists them.
    std::map<std::string, TSideFile> sideFiles_;
};

}  // namespace korvu

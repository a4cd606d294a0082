#pragma once

// Private to exchange/: how a save puts its files in the place of the old ones.

#include <span>
#include <unordered_map>
#include <unordered_set>

#include "exchange/ZylCustomExchange.h"
#include "host/Files.h"

namespace korvu {

/// The files of one save: the document and its side files, which lie in the current directory and which it names.
/// A save that is killed at any moment leaves the old document with all its side files or the new one with all of
/// its own; one that fails before the new document is in place leaves the old files as they were. A side file
/// replaces only a file that the document being replaced owns.
class TZylDocumentFiles {
public:
    /// Where the document names a side file: the offset of the name in its text.
    struct TMention {
        std::size_t Offset = 0;
        std::string Name;
    };

    /// `exchange` gets the messages.
    TZylDocumentFiles(TZylCustomExchange& exchange, std::string documentPath);

    /// Whether a side file may have the name: no file of the current directory has it, in any letter case, or one
    /// that the document being replaced owns. Raises EFileError when the directory cannot be read.
    bool MayTake(const std::string& name);
    /// Writes a side file beside its place. Raises EFileError, also for a name that MayTake refuses.
    void Add(const std::string& name, std::string_view bytes);
    /// Puts the document and its side files in the place of the old ones, then removes what earlier saves of the
    /// document, killed in the middle, have left. Raises EFileError while the old files are as they were. The
    /// mentions are sorted by their offsets.
    void Commit(std::string_view text, std::span<const TMention> mentions);

private:
    struct TSideFile {
        TSideFile(const std::string& name, std::string_view bytes, std::string_view owner, bool replaces);

        TNewFile File;
        /// It takes the place of a file of the old document.
        bool Replaces = false;
    };

    bool Holds(const std::string& upperName);
    bool Owns(const std::string& upperName);
    void RemoveLeftovers(std::string_view text) const;

    TZylCustomExchange& exchange_;
    std::string documentPath_;
    /// The document's path as the system resolves it, which ties the temporary files of its saves to it.
    std::string owner_;
    /// Read when first needed, in upper case: the names in the current directory, and those that the document being
    /// replaced owns.
    std::optional<std::unordered_set<std::string>> held_;
    std::unordered_set<std::string> owned_;
    bool documentRead_ = false;
    std::unordered_map<std::string, TSideFile> sideFiles_;
};

}  // namespace korvu

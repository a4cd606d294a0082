#pragma once

// Private to exchange/: how a save puts its files in the place of the old ones.

#include <span>
#include <unordered_map>

#include "exchange/ZylCustomExchange.h"
#include "host/Files.h"

namespace korvu {

/// The files of one save: the document and its side files, which lie in the current directory and which it names.
/// A save that is killed at any moment leaves the old document with all its side files or the new one with all of
/// its own; one that fails before the new document is in place leaves the old files as they were.
class TZylDocumentFiles {
public:
    /// Where the document names a side file: the offset of the name in its text.
    struct TMention {
        std::size_t Offset = 0;
        std::string Name;
    };
    /// Whether a file of the current directory that was written for `target` but never took its place is to go.
    using TLeftover = std::function<bool(const std::string& name, std::string_view target)>;

    /// `exchange` gets the messages.
    TZylDocumentFiles(TZylCustomExchange& exchange, std::string documentPath);

    /// Writes a side file beside its place. Raises EFileError.
    void Add(const std::string& name, std::string_view bytes);
    /// Puts the document and its side files in the place of the old ones, then removes what earlier saves, killed
    /// in the middle, have left of the document's names. Raises EFileError while the old files are as they were.
    /// The mentions are sorted by their offsets.
    void Commit(std::string_view text, std::span<const TMention> mentions, const TLeftover& isLeftover);

private:
    void RemoveLeftovers(const TLeftover& isLeftover) const;

    TZylCustomExchange& exchange_;
    std::string documentPath_;
    std::unordered_map<std::string, TNewFile> sideFiles_;
};

}  // namespace korvu

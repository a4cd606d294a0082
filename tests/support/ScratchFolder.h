#pragma once

#include <string>

namespace korvu {

/// An empty folder that is the current directory until it is removed, with all in it, at the end of the scope.
class TScratchFolder {
public:
    TScratchFolder();
    TScratchFolder(const TScratchFolder&) = delete;
    ~TScratchFolder();

    const std::string& Path() const { return path_; }

private:
    std::string previous_, path_;
};

}  // namespace korvu

#include "tests/support/ScratchFolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace korvu {

namespace fs = std::filesystem;

TScratchFolder::TScratchFolder() : previous_(fs::current_path()), path_(fs::temp_directory_path() / "korvu-XXXXXX") {
    if (!mkdtemp(path_.data())) throw std::system_error(errno, std::generic_category(), path_);
    fs::current_path(path_);
}

TScratchFolder::~TScratchFolder() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
}

}  // namespace korvu

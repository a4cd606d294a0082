# shellcheck shell=bash
# What the scripts share. Sourcing it makes the top of the repository the current directory.

cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit

fail() {
    echo "$(basename "$0"): $1" >&2
    exit 1
}

# configure <preset> [CMake option...]
configure() {
    cmake --log-level=WARNING --preset "$@" >/dev/null
    # Editors and clang-tidy look for the compiler's commands at the top of the repository.
    [[ $1 != release ]] || ln -sf build/release/compile_commands.json .
}

# The names of the tutorial programs, one a line.
tutorials() { find tutorials -mindepth 2 -maxdepth 2 -name Main.cpp | cut -d/ -f2 | sort -f; }

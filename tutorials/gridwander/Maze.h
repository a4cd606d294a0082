#pragma once

#include <array>
#include <string_view>

namespace korvu::gridwander {

inline constexpr int kMazeSize = 22;

/// Row by row; "#" is a wall. The outer ring is all wall, so an open cell always has four neighbours.
// clang-format off
inline constexpr std::array<std::string_view, kMazeSize> kMaze{
    "######################",
    "#..#..#.#.#...#......#",
    "#.##.##.#.#.#.#.######",
    "#.#.....#.#.#.#.#...##",
    "#...#####...#.#.#.#.##",
    "###.#.....#.#.#.#.#.##",
    "#...#.###.#.#.#.#.#.##",
    "#.###.#.....#........#",
    "#.....##.#.##.#####.##",
    "#####....#.#......#.##",
    "#...#.####.######.#.##",
    "#.#.#.#.........#.####",
    "#.#.#.###.#.###.#....#",
    "#.#.......#...#.####.#",
    "#.#.#########.#......#",
    "#.#...#.#...#.######.#",
    "#.#.#.#...#..........#",
    "#.#.#.#####.##.###.#.#",
    "#...#..............#.#",
    "#.#######.######.###.#",
    "#.....#........#.....#",
    "######################",
};
// clang-format on

constexpr bool IsOpen(int row, int col) { return kMaze[row][col] != '#'; }

}  // namespace korvu::gridwander

#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "host/Files.h"
#include "host/Types.h"
#include "tests/support/ScratchFolder.h"

namespace korvu {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

TEST(Files, ReplacingKeepsEveryByteAndLeavesNothingElseBehind) {
    const TScratchFolder folder;
    const std::string bytes = "a\r\n\0\xFF"s + std::string(200'000, 'x');
    for (const std::string name : {"plain", ":colon", "gr\xC3\xBCn"}) {
        ReplaceFile(name, "old");
        ReplaceFile(name, bytes);
        EXPECT_EQ(ReadFile(name), bytes);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 3);
}

TEST(Files, OnlyRegularFilesAreTouched) {
    const TScratchFolder folder;
    ReplaceFile("file", "kept");
    fs::create_directory("folder");
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    for (const std::string& name : {""s, "folder"s, "pipe"s, "absent/file"s, "file\0.bmp"s, "file/"s}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FindFile(name));
        EXPECT_THROW(ReadFile(name), EFileError);
        EXPECT_THROW(ReplaceFile(name, "new"), EFileError);
    }
    EXPECT_EQ(ReadFile("file"), "kept");
}

TEST(Files, ANameIsFoundAsWrittenAndThenInAnyCase) {
    const TScratchFolder folder;
    fs::create_directories("Maps/WOOD.bmp");
    ReplaceFile("Maps/wood.bmp", "");
    ReplaceFile("Maps/Wood.bmp", "");
    EXPECT_EQ(FindFile("Maps/wood.bmp"), "Maps/wood.bmp");
    EXPECT_EQ(FindFile("MAPS/wood.bmp"), "Maps/wood.bmp");
    EXPECT_EQ(FindFile("MAPS/WOOD.BMP"), "Maps/Wood.bmp");
    EXPECT_EQ(FindFile(folder.Path() + "/maps/WOOD.bmp"), folder.Path() + "/Maps/Wood.bmp");
    EXPECT_FALSE(FindFile("wood.bmp"));
}

TEST(Files, AnEmbeddedFileIsFoundByItsBareName) {
    EXPECT_EQ(FindResource("dots.bmp").value_or("").substr(0, 2), "BM");
    EXPECT_EQ(FindResource("dots.bmp").value_or("").size(), 70U);
    EXPECT_FALSE(FindResource("data/dots.bmp"));
}

}  // namespace
}  // namespace korvu

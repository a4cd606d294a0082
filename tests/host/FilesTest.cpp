#include <filesystem>

#include <gmock/gmock.h>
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

TEST(Files, AReplacedFileKeepsItsPermissionsAndALinkLeadsToIt) {
    const TScratchFolder folder;
    constexpr auto kPrivate = fs::perms::owner_read | fs::perms::owner_write;
    ReplaceFile("private", "old");
    fs::permissions("private", kPrivate);
    ReplaceFile("private", "new");
    EXPECT_EQ(fs::status("private").permissions(), kPrivate);

    const mode_t mask = umask(0);
    umask(mask);
    ReplaceFile("fresh", "");
    EXPECT_EQ(static_cast<mode_t>(fs::status("fresh").permissions()), 0666 & ~mask);

    fs::create_symlink("private", "link");
    ReplaceFile("link", "through the link");
    EXPECT_TRUE(fs::is_symlink("link"));
    EXPECT_EQ(ReadFile("private"), "through the link");
}

TEST(Files, AReplacementThatFailsLeavesTheOldFileAloneAndSaysWhy) {
    const TScratchFolder folder;
    ReplaceFile("file", "old");
    const std::string full = std::generic_category().message(ENOSPC);
    for (const std::string failing : {"create", "write", "sync", "close", "rename"}) {
        SCOPED_TRACE(failing);
        SetFileCallHook([&](std::string_view call) { return call == failing ? ENOSPC : 0; });
        const TScopeExit unhook([] { SetFileCallHook(nullptr); });
        try {
            ReplaceFile("file", "new");
            ADD_FAILURE();
        } catch (const EFileError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(full));
        }
        EXPECT_EQ(ReadFile("file"), "old");
        EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 1);
    }
}

TEST(Files, ATemporaryNameIsKnownToItsOwnerAlone) {
    const TScratchFolder folder;
    TNewFile file("scene0.bmp", "new", "/work/scene.zylgl");
    const std::string& name = file.TemporaryPath();
    EXPECT_EQ(TargetOfNewFile(name, "/work/scene.zylgl"), "scene0.bmp");
    std::string forged = name;
    forged.back() = forged.back() == 'A' ? 'B' : 'A';
    for (const std::string& other : {"scene0.bmp.backup"s, "scene0.bmp.Ab12Cd"s, "scene0.bmp.Ab12Cd~0123456789"s,
                                     forged, "scene1.bmp" + name.substr(10)})
        EXPECT_FALSE(TargetOfNewFile(other, "/work/scene.zylgl")) << other;
    EXPECT_FALSE(TargetOfNewFile(name, "/work/other.zylgl"));
    EXPECT_TRUE(TargetOfNewFile(TNewFile("plain", "").TemporaryPath(), "plain"));
}

TEST(Files, ASecondNameIsNeverThatOfAnotherFile) {
    const TScratchFolder folder;
    TNewFile file("taken", "new");
    ReplaceFile("taken", "mine");
    EXPECT_THAT([&] { file.AddPath(); },
                testing::ThrowsMessage<EFileError>(testing::HasSubstr(std::generic_category().message(EEXIST))));
    file.RemovePath();
    EXPECT_EQ(ReadFile("taken"), "mine");

    TNewFile fresh("fresh", "new");
    fresh.AddPath();
    EXPECT_EQ(ReadFile("fresh"), "new");
    fresh.RemovePath();
    EXPECT_FALSE(FindFile("fresh"));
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

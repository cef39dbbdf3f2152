// A folder for its user alone, on the system it runs on: made when missing,
// narrowed when others may enter it, refused where a file stands in its place
// or its parent is missing. Built and run on Linux and on Windows.
#include "StoreTestUtil.h"
#include "store/FileApi.h"

namespace {

namespace fs = std::filesystem;

class PrivateFolder : public TempDirTest {};

TEST_F(PrivateFolder, MadeOrNarrowedToItsUserAndRefusedWhereItCannotBe)
{
    const std::string fresh = Path("fresh");
    EXPECT_TRUE(FileApi::MakePrivateFolder(fresh));
    EXPECT_TRUE(fs::is_directory(TempFolder::PathOf(fresh)));

    // Made earlier with the usual 0755, and holding a copy already.
    const std::string open = Path("open");
    fs::create_directory(TempFolder::PathOf(open));
    fs::permissions(TempFolder::PathOf(open), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                  fs::perms::others_read | fs::perms::others_exec);
    WriteFile(open + "/copy.bin", {1, 2});
    EXPECT_TRUE(FileApi::MakePrivateFolder(open));
    EXPECT_EQ(ReadFile(open + "/copy.bin"), (Bytes{1, 2}));
#ifndef _WIN32
    for (const std::string& folder : {fresh, open}) {
        const unsigned mode = static_cast<unsigned>(fs::status(folder).permissions() & fs::perms::mask);
        EXPECT_EQ(mode, 0700u) << folder << " has mode " << std::oct << mode;
    }
#endif

    WriteFile(Path("file"), {7});
    EXPECT_FALSE(FileApi::MakePrivateFolder(Path("file")));
    EXPECT_FALSE(FileApi::LastErrorText().empty());
    EXPECT_EQ(ReadFile(Path("file")), Bytes{7});

    EXPECT_FALSE(FileApi::MakePrivateFolder(Path("missing/folder")));
    EXPECT_TRUE(FileApi::LastErrorWasMissing()) << FileApi::LastErrorText();
    EXPECT_FALSE(Exists(Path("missing")));
}

}  // namespace

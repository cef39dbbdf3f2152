// The fault layer itself: the tables below trust that it counts every call,
// fails the chosen one as it says, and that its disk loses exactly what a
// disk with a write cache loses.
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include "store/FileApi.h"
#include "tests/SystemReason.h"
#include "tests/faults/FaultFiles.h"

namespace {

using FaultFiles::TFault;

class FaultLayer : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    std::string Path(const char* name) const { return Dir.filePath(name).toStdString(); }

    void SetUp() override { FaultFiles::Reset(); }
    void TearDown() override { FaultFiles::Reset(); }

    // A file with text, written and closed through the layer.
    bool Write(const std::string& name, const std::string& text, bool flush)
    {
        const FileApi::THandle file = FileApi::CreateForWriting(name);
        if (file == FileApi::NoFile)
            return false;
        bool ok = FileApi::WriteAt(file, text.data(), int64_t(text.size()), 0) == int64_t(text.size());
        if (flush)
            ok = FileApi::Flush(file) && ok;
        return FileApi::Close(file) && ok;
    }
};

TEST_F(FaultLayer, CountsTheCallsAndFailsTheChosenOneWithItsError)
{
    FaultFiles::Count();
    ASSERT_TRUE(Write(Path("a"), "abc", true));
    EXPECT_EQ(FaultFiles::Calls(), 4);  // create, write, flush, close
    EXPECT_EQ(FaultFiles::CallLog()[1], "WriteAt " + FaultFiles::CallLog()[0].substr(17));

    FaultFiles::Arm(2, TFault::DiskFull);
    EXPECT_FALSE(Write(Path("a"), "abcdef", true));
    EXPECT_TRUE(FaultFiles::Reached());
    EXPECT_TRUE(FaultFiles::Injected());
    EXPECT_EQ(FileApi::LastErrorText(), SystemReason(ENOSPC));
    EXPECT_EQ(FaultFiles::ReadReal(Path("a")), std::string());  // emptied, nothing written

    // A short write takes the first half and tells why it stopped.
    FaultFiles::Arm(2, TFault::Short);
    EXPECT_FALSE(Write(Path("a"), "abcdef", true));
    EXPECT_EQ(FaultFiles::ReadReal(Path("a")), std::string("abc"));

    // A short read is no error: it hands over less.
    FaultFiles::Arm(2, TFault::Short);
    const FileApi::THandle file = FileApi::OpenForReading(Path("a"));
    char buffer[8] = {};
    EXPECT_EQ(FileApi::ReadAt(file, buffer, 3, 0), 1);
    FileApi::Close(file);

    // Short applies to transfers only; a refused creation is a refusal.
    FaultFiles::Arm(1, TFault::Short);
    EXPECT_TRUE(Write(Path("a"), "abc", true));
    EXPECT_TRUE(FaultFiles::Reached());
    EXPECT_FALSE(FaultFiles::Injected());
    FaultFiles::Arm(1, TFault::Denied);
    EXPECT_FALSE(Write(Path("a"), "abc", true));
    EXPECT_TRUE(FileApi::LastErrorWasDenied());

    // Beyond the last call nothing fails.
    FaultFiles::Arm(5, TFault::IoError);
    EXPECT_TRUE(Write(Path("a"), "abc", true));
    EXPECT_FALSE(FaultFiles::Reached());
}

TEST_F(FaultLayer, CountsOnlyTheNamedFolders)
{
    QTemporaryDir other;
    FaultFiles::CountOnlyIn({Dir.path().toStdString()});
    FaultFiles::Arm(1, TFault::IoError);
    EXPECT_TRUE(Write(other.filePath("b").toStdString(), "b", false));
    EXPECT_EQ(FaultFiles::Calls(), 0);
    EXPECT_FALSE(Write(Path("b"), "b", false));
}

// The disk keeps data once it is flushed and names once their folder is
// synced; each view of a cut loses the rest in its own way.
TEST_F(FaultLayer, ACutLosesWhatWasNotFlushedOrSynced)
{
    ASSERT_TRUE(Write(Path("old"), "old", true));
    FaultFiles::StartDisk({Path("old"), Path("new")});
    FaultFiles::Count();
    std::string temp;
    const FileApi::THandle file = FileApi::CreateTemporary(Dir.path().toStdString(), temp);
    ASSERT_NE(file, FileApi::NoFile);
    ASSERT_EQ(FileApi::WriteAt(file, "fresh", 5, 0), 5);
#ifdef _WIN32
    // Windows renames no file that is open for writing: the file is closed
    // unflushed, renamed, and flushed through a handle opened anew.
    ASSERT_TRUE(FileApi::Close(file));
    ASSERT_TRUE(FileApi::Replace(temp, Path("new")));  // before its data is on the disk
    const FileApi::THandle again = FileApi::OpenForUpdate(Path("new"));
    ASSERT_NE(again, FileApi::NoFile);
    ASSERT_TRUE(FileApi::Flush(again));
    ASSERT_TRUE(FileApi::Close(again));
    // The cuts after the write, the rename, the flush, the folder's sync and the removal.
    const size_t atWrite = 2, atRename = 4, atFlush = 6, atSync = 8, atRemove = 9;
#else
    ASSERT_TRUE(FileApi::Replace(temp, Path("new")));  // before its data is on the disk
    ASSERT_TRUE(FileApi::Flush(file));
    ASSERT_TRUE(FileApi::Close(file));
    const size_t atWrite = 2, atRename = 3, atFlush = 4, atSync = 6, atRemove = 7;
#endif
    FileApi::SyncFolder(Dir.path().toStdString());
    ASSERT_TRUE(FileApi::Remove(Path("old")));

    const std::vector<FaultFiles::TCut> cuts = FaultFiles::Cuts();
    ASSERT_EQ(cuts.size(), atRemove + 1);  // before the first call and after each one
    using C = FaultFiles::TContent;
    const C none = std::nullopt;
    // After the write: nothing of the new file on the disk yet, but torn
    // with its name early, half its bytes.
    const auto& written = cuts[atWrite].Files[1];
    EXPECT_EQ(written[FaultFiles::Strict], none);
    EXPECT_EQ(written[FaultFiles::EarlyNames], none);  // still under the temporary's name
    const auto& renamed = cuts[atRename].Files[1];
    EXPECT_EQ(renamed[FaultFiles::Strict], none);
    EXPECT_EQ(renamed[FaultFiles::EarlyNames], C(""));  // the name without its data
    EXPECT_EQ(renamed[FaultFiles::EarlyTorn], C("fre"));
    const auto& flushed = cuts[atFlush].Files[1];
    EXPECT_EQ(flushed[FaultFiles::EarlyNames], C("fresh"));
    EXPECT_EQ(flushed[FaultFiles::Strict], none);
    const auto& synced = cuts[atSync].Files[1];
    EXPECT_EQ(synced[FaultFiles::Strict], C("fresh"));
    // The removal is not on the disk until the folder is synced again.
    EXPECT_EQ(cuts[atRemove].Files[0][FaultFiles::Strict], C("old"));
    EXPECT_EQ(cuts[atRemove].Files[0][FaultFiles::EarlyNames], none);
    EXPECT_EQ(FaultFiles::CurrentContent(Path("new")), C("fresh"));
}

}  // namespace

// The safe save on the system it runs on: the new file replaces the old one
// in one step, whatever stops it leaves the old bytes and no temporary file,
// and names in any script work. Built and run on Linux and on Windows.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include "tests/FileSizeLimit.h"
#endif

#include "StoreTestUtil.h"

namespace {

namespace fs = std::filesystem;

class SafeSave : public TempDirTest {
protected:
    // A resource file of one text and one data item, written to name.
    Bytes Store(const std::string& name, uint8_t data)
    {
        TListResource tree(0, TYPE_LIST);
        Add<TTextResource>(tree, 1, TYPE_TEXT, {'H', 'i', 0});
        Add<TSingleResource>(tree, 2, TYPE_DATA, {data, data});
        const Bytes bytes = Concat({Serialize(tree), Trailer(1, 2, 3, 4)});
        WriteFile(name, bytes);
        return bytes;
    }
    // Opens name and changes its data item, so a save writes different bytes.
    void OpenAndEdit(TFirmware& fw, const std::string& name, uint8_t data)
    {
        fw.LoadFromFile(name);
        auto* item = static_cast<TSingleResource*>(fw.GetChild(1));
        item->Body.SetItem(0, data);
        item->Body.SetItem(1, data);
        item->MarkModified();
    }
};

TEST_F(SafeSave, SavingOverAnExistingFileReplacesItEveryTime)
{
    const Bytes first = Store("fw.bin", 0x11);
    const Bytes second = Store("other.bin", 0x22);
    const Bytes third = Store("other.bin", 0x33);
    TFirmware fw;
    OpenAndEdit(fw, "fw.bin", 0x22);
    fw.SaveToFile("fw.bin");
    EXPECT_EQ(ReadFile("fw.bin"), second);
    // The second save over the file the first one made: a plain rename
    // fails there on Windows.
    OpenAndEdit(fw, "fw.bin", 0x33);
    fw.SaveToFile(Path("fw.bin"));
    EXPECT_EQ(ReadFile("fw.bin"), third);
    EXPECT_NE(first, third);
    EXPECT_EQ(TempFolder::Entries(Dir), (std::vector<std::string>{"fw.bin", "other.bin"}));
}

// Marked read-only, the file is refused for every user, root and the
// administrator included, before anything is written.
TEST_F(SafeSave, ReadOnlyFileIsRefusedAndKept)
{
    const Bytes before = Store("ro.bin", 0x11);
    TempFolder::MakeReadOnly("ro.bin");
    TFirmware fw;
    OpenAndEdit(fw, "ro.bin", 0x22);
    EXPECT_EQ(ErrorOf([&] { fw.SaveToFile("ro.bin"); }), "Error writing file ro.bin");
    EXPECT_EQ(ReadFile("ro.bin"), before);
    EXPECT_EQ(TempFolder::Entries(Dir), std::vector<std::string>{"ro.bin"});
    EXPECT_TRUE(fw.Modified);
}

// The folder the file was opened from is gone when the user saves: moved
// away (its file keeps the old bytes) or deleted.
TEST_F(SafeSave, FolderGoneBeforeTheSaveFailsAndLeavesNothing)
{
    for (bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "moved");
        fs::create_directory("card");
        const Bytes before = Store("card/fw.bin", 0x11);
        TFirmware fw;
        OpenAndEdit(fw, "card/fw.bin", 0x22);
        if (deleted)
            fs::remove_all("card");
        else
            fs::rename("card", "moved");
        EXPECT_EQ(ErrorOf([&] { fw.SaveToFile("card/fw.bin"); }), "Error writing file card/fw.bin");
        EXPECT_FALSE(Exists("card"));
        if (!deleted) {
            EXPECT_EQ(ReadFile("moved/fw.bin"), before);
            EXPECT_EQ(TempFolder::Entries(Dir + "/moved"), std::vector<std::string>{"fw.bin"});
            fs::remove_all("moved");
        }
        EXPECT_TRUE(fw.Modified);
    }
}

#ifndef _WIN32
// A file opened through a symbolic link: the save writes the file the link
// names, in its own folder, and the link stays a link.
TEST_F(SafeSave, ThroughALinkTheRealFileIsWrittenAndTheLinkStays)
{
    fs::create_directory("data");
    Store("data/real.bin", 0x11);
    const Bytes edited = Store("edited.bin", 0x22);
    fs::remove("edited.bin");
    fs::create_symlink("data/real.bin", "link.bin");
    TFirmware fw;
    OpenAndEdit(fw, "link.bin", 0x22);
    fw.SaveToFile("link.bin");
    EXPECT_TRUE(fs::is_symlink("link.bin"));
    EXPECT_EQ(ReadFile("data/real.bin"), edited);
    EXPECT_EQ(TempFolder::Entries(Dir), (std::vector<std::string>{"data", "link.bin"}));
    EXPECT_EQ(TempFolder::Entries(Path("data")), std::vector<std::string>{"real.bin"});
}
#endif

#ifdef _WIN32
// Another program holds the file open without sharing: Windows forbids
// replacing it, so the save fails and the file keeps its bytes.
TEST_F(SafeSave, FileLockedByAnotherProgramIsKept)
{
    const Bytes before = Store("locked.bin", 0x11);
    TFirmware fw;
    OpenAndEdit(fw, "locked.bin", 0x22);
    HANDLE lock = ::CreateFileW(L"locked.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    const std::string error = ErrorOf([&] { fw.SaveToFile("locked.bin"); });
    ::CloseHandle(lock);
    EXPECT_EQ(error, "Error writing file locked.bin");
    EXPECT_EQ(ReadFile("locked.bin"), before);
    EXPECT_EQ(TempFolder::Entries(Dir), std::vector<std::string>{"locked.bin"});
}
#else
// A full disk, made with the process's file size limit: writing past it
// fails (SIGXFSZ ignored, so the write reports EFBIG instead of ending the
// process) as it does when the disk fills up.
TEST_F(SafeSave, DiskFullKeepsTheOldFile)
{
    struct TCase {
        const char* What;
        int64_t Extra;  // bytes of an added item
        const char* Error;
    } cases[] = {
        // Refused while the tree is written: the list writer's message.
        {"while writing", 100000, "Error writing resource (3)"},
        // The tree fits the write buffer; the disk refuses it at the end.
        {"at the end", 0, "Error writing file fw.bin"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const Bytes before = Store("fw.bin", 0x11);
        TFirmware fw;
        OpenAndEdit(fw, "fw.bin", 0x22);
        if (c.Extra > 0)
            Add<TSingleResource>(fw, 3, TYPE_DATA, Bytes(static_cast<size_t>(c.Extra), 0x5A));

        std::string error;
        {
            const TFileSizeLimit fullDisk(16);
            ASSERT_TRUE(fullDisk.Active());
            error = ErrorOf([&] { fw.SaveToFile("fw.bin"); });
        }

        EXPECT_EQ(error, c.Error);
        EXPECT_EQ(ReadFile("fw.bin"), before);
        EXPECT_EQ(TempFolder::Entries(Dir), std::vector<std::string>{"fw.bin"});
        EXPECT_TRUE(fw.Modified);  // so the window still asks before quitting
    }
}
#endif

// Folder and file names beyond ASCII (UTF-8 on every system) open, save and
// appear unchanged in the messages.
TEST_F(SafeSave, NamesInAnyScript)
{
    const char* const names[] = {
        "Caf\xC3\xA9",  // Café
        "M\xC3\xBC"
        "ller",                                                              // Müller
        "\xD0\x9F\xD1\x80\xD0\xBE\xD1\x88\xD0\xB8\xD0\xB2\xD0\xBA\xD0\xB0",  // Прошивка
        "\xE5\x9B\xBA\xE4\xBB\xB6",                                          // 固件
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string folder = Dir + "/" + name;
        const std::string file = folder + "/" + name + ".bin";
        fs::create_directory(TempFolder::PathOf(folder));
        Store(file, 0x11);
        const Bytes edited = Store(Dir + "/reference.bin", 0x44);
        TFirmware fw;
        OpenAndEdit(fw, file, 0x44);
        fw.SaveToFile(file);
        EXPECT_EQ(ReadFile(file), edited);
        EXPECT_EQ(TempFolder::Entries(folder), std::vector<std::string>{std::string(name) + ".bin"});

        const std::string missing = folder + "/" + name + "-2.bin";
        EXPECT_EQ(ErrorOf([&] { fw.LoadFromFile(missing); }), "Error opening file " + missing);
        const std::string nowhere = folder + "/" + name + "/x.bin";
        TFirmware other;
        OpenAndEdit(other, file, 0x55);
        EXPECT_EQ(ErrorOf([&] { other.SaveToFile(nowhere); }), "Error writing file " + nowhere);
    }
}

}  // namespace

// Where the settings file lies: beside the executable for a portable copy,
// in the user's configuration folder (seeded from the shipped file) for an
// installed one, and written in place when only the file may be written.
// The rules are tried with POSIX permissions and a user switch; the
// Windows cross build leaves this file out.
#ifndef _WIN32
#include "platform/IniFile.h"
#include "platform/Settings.h"
#include "tests/platform/SettingsFileFixture.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const std::string& path, const std::string& content)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// Dir/bin holds the executable's settings file, Dir/share the shipped one,
// Dir/home/.config the user's.
class TSettingsPlacesTest : public TSettingsFileTest {
protected:
    void SetUp() override
    {
        TSettingsFileTest::SetUp();
        Places.Portable = Dir + "/bin/OrvekResEdit.ini";
        Places.PerUser = Dir + "/home/.config/Orvek Resource Editor/OrvekResEdit.ini";
        Places.Shipped = {Places.Portable, Dir + "/share/orvekresedit/OrvekResEdit.ini"};
        fs::create_directories(Dir + "/bin");
    }
    TSettingsPlaces Places;
};

const std::string Shipped = "[General]\r\nDisplayNames=1\r\n\r\n[9.001-9.042]\r\nIcons=Icon:003\r\n";
const std::string Mine = "[General]\nGrid=1\n";

TEST_F(TSettingsPlacesTest, TheFileChosenAndHowItIsSeeded)
{
    enum TPortable { Missing, Writable, ReadOnly };
    struct TCase {
        const char* What;
        TPortable Portable;
        bool PerUserExists;
        bool ShippedInShare;
        bool ExpectPortable;
        const char* ExpectPerUser;  // the user's file afterwards; nullptr: not there
    };
    const TCase cases[] = {
        {"a portable copy keeps its file", Writable, false, true, true, nullptr},
        {"a portable file wins over the user's", Writable, true, true, true, "mine"},
        {"installed: seeded from the shipped file", Missing, false, true, false, "shipped"},
        {"installed: the user's file is never reseeded", Missing, true, true, false, "mine"},
        {"a read-only file beside the program seeds the user's", ReadOnly, false, false, false, "portable"},
        {"no file at all: made by the first write", Missing, false, false, false, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove_all(Dir + "/home");
        fs::remove_all(Dir + "/share");
        fs::remove(Places.Portable);
        if (c.Portable != Missing) {
            Write(Places.Portable, "[General]\nKeepSize=0\n");
            if (c.Portable == ReadOnly)
                ::chmod(Places.Portable.c_str(), 0444);
        }
        if (c.PerUserExists)
            Write(Places.PerUser, Mine);
        if (c.ShippedInShare) {
            Write(Places.Shipped[1], Shipped);
            ::chmod(Places.Shipped[1].c_str(), 0444);  // as a package installs it
        }

        // The command-line tool reads the same settings and makes nothing.
        const std::string found = FindSettingsFile(Places);
        EXPECT_EQ(fs::exists(Places.PerUser), c.PerUserExists);
        const std::string chosen = ChooseSettingsFile(Places);
        EXPECT_EQ(chosen, c.ExpectPortable ? Places.Portable : Places.PerUser);
        if (c.ExpectPerUser == nullptr) {
            EXPECT_FALSE(fs::exists(Places.PerUser));
        } else {
            const std::string expected = std::string(c.ExpectPerUser) == "mine"      ? Mine
                                         : std::string(c.ExpectPerUser) == "shipped" ? Shipped
                                                                                     : "[General]\nKeepSize=0\n";
            EXPECT_EQ(Read(Places.PerUser), expected);
        }
        if (fs::exists(chosen)) {
            EXPECT_EQ(Read(found), Read(chosen));
        } else {
            EXPECT_EQ(found, chosen);
        }

        // Options are saved to the chosen file, which is made when missing;
        // the shipped file stays as it was.
        TOptions options = LoadOptions(chosen);
        options.Grid = true;
        SaveOptions(chosen, options);
        EXPECT_TRUE(LoadOptions(chosen).Grid);
        if (c.ShippedInShare) {
            EXPECT_EQ(Read(Places.Shipped[1]), Shipped);
        }
        if (c.Portable == ReadOnly) {
            EXPECT_EQ(Read(Places.Portable), "[General]\nKeepSize=0\n");
        }
        std::vector<std::string> entries;
        for (const auto& entry : fs::directory_iterator(fs::path(chosen).parent_path()))
            entries.push_back(entry.path().filename().string());
        EXPECT_EQ(entries, std::vector<std::string>{"OrvekResEdit.ini"}) << "no temporary file is left";
    }
}

// The program folder is read-only but its settings file may be written: the
// file is used and rewritten in place, every other line kept. Root may write
// any folder, so the check runs as the unprivileged user nobody.
TEST_F(TSettingsPlacesTest, AWritableFileInAReadOnlyFolderIsWrittenInPlace)
{
    const std::string before = "; my settings\r\n[General]\r\nGrid=0\r\n\r\n[9.001-9.042]\r\nIcons=Icon:003\r\n";
    Write(Places.Portable, before);
    const std::string bin = Dir + "/bin";
    uid_t uid = ::getuid();
    gid_t gid = ::getgid();
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr)
            GTEST_SKIP() << "running as root and there is no user nobody to check permissions with";
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
        ::chmod(Dir.c_str(), 0755);
    }
    ASSERT_EQ(::chown(Places.Portable.c_str(), uid, gid), 0);
    ::chmod(Places.Portable.c_str(), 0644);
    ::chmod(bin.c_str(), 0555);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(10);
        if (::access(bin.c_str(), W_OK) == 0)
            ::_exit(11);  // the folder is writable after all: nothing would be checked
        const std::string chosen = ChooseSettingsFile(Places);
        if (chosen != Places.Portable)
            ::_exit(12);
        TOptions options = LoadOptions(chosen);
        options.Grid = true;
        options.ColorPOn = 255;
        try {
            SaveOptions(chosen, options);
            // Shorter content: the file is cut to its new length.
            TIniFile(chosen).WriteString("9.001-9.042", "Icons", "3");
        } catch (const EStoreError&) {
            ::_exit(13);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(bin.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "10: no switch of user, 11: folder writable, 12: wrong file, 13: not saved";
    EXPECT_EQ(Read(Places.Portable),
              "; my settings\r\n[General]\r\nGrid=1\r\nKeepSize=1\r\nUseNames=1\r\nDisplayNames=0\r\n"
              "ColorPOff=16777120\r\nColorPOn=255\r\n\r\n[9.001-9.042]\r\nIcons=3\r\n");
    EXPECT_FALSE(fs::exists(Places.PerUser));
}

}  // namespace

#endif  // _WIN32

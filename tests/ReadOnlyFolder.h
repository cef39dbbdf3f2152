// A folder this process may not write in, for the tests of a refused save
// (POSIX): while an object lives, the folder has no write permission, and a
// process running as root, which may write anywhere, works under the
// effective user id of nobody. Its parents must let nobody through
// (Reachable), and the files read then must be readable by the group and
// others alike: nobody keeps root's group.
//
// On Windows a folder is closed to writing by its access control list, which
// these tests do not set: Active() is false there and the tests skip.
#pragma once

#include <QFileDevice>

#include <string>
#ifndef _WIN32
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

class TReadOnlyFolder {
public:
    static constexpr QFileDevice::Permissions Reachable =
        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

#ifdef _WIN32
    explicit TReadOnlyFolder(const std::string& folder) : Folder(folder) {}
#else
    explicit TReadOnlyFolder(const std::string& folder) : Folder(folder)
    {
        if (::chmod(Folder.c_str(), 0555) != 0)
            return;
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (nobody == nullptr || ::seteuid(nobody->pw_uid) != 0)
                return;
            UserChanged = true;
        }
        // Checked as the save will be: with the effective user.
        Ready = ::faccessat(AT_FDCWD, Folder.c_str(), W_OK, AT_EACCESS) != 0;
    }
    ~TReadOnlyFolder()
    {
        if (UserChanged)
            (void)::seteuid(0);
        ::chmod(Folder.c_str(), 0755);
    }
#endif
    TReadOnlyFolder(const TReadOnlyFolder&) = delete;
    TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;

    // False when the folder could not be made read-only for this process
    // (root without a user nobody): the test cannot run.
    bool Active() const { return Ready; }

private:
    std::string Folder;
    bool UserChanged = false;
    bool Ready = false;
};

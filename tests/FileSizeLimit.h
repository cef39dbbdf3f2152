// The process's file size limit as a stand-in for a full disk (POSIX): while
// an object lives, a write past the limit fails with EFBIG, as a write to a
// full disk fails, instead of killing the process with SIGXFSZ.
#pragma once

#include <csignal>
#include <sys/resource.h>

class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        if (::sigaction(SIGXFSZ, &ignore, &OldAction) != 0)
            return;
        SignalSet = true;
        if (::getrlimit(RLIMIT_FSIZE, &OldLimit) != 0)
            return;
        rlimit limit = OldLimit;
        limit.rlim_cur = bytes;
        LimitSet = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~TFileSizeLimit()
    {
        if (LimitSet)
            ::setrlimit(RLIMIT_FSIZE, &OldLimit);
        if (SignalSet)
            ::sigaction(SIGXFSZ, &OldAction, nullptr);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

    // False when the limit could not be set: the test cannot run.
    bool Active() const { return LimitSet; }

private:
    struct sigaction OldAction {};
    rlimit OldLimit{};
    bool SignalSet = false;
    bool LimitSet = false;
};

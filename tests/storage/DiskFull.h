#pragma once
// A full disk for the tests: while a TDiskFull lives, no file of this
// process grows past the given size (the kernel answers EFBIG, as a full
// disk answers ENOSPC: the write fails). SIGXFSZ, which would end the
// process, is ignored meanwhile.

#include <sys/resource.h>

#include <csignal>

class TDiskFull
{
public:
    explicit TDiskFull(rlim_t maxFileBytes = 0)
    {
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &FOld);
        struct rlimit limit = FOld;
        limit.rlim_cur = maxFileBytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TDiskFull()
    {
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    TDiskFull(const TDiskFull &) = delete;
    TDiskFull &operator=(const TDiskFull &) = delete;

private:
    struct rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
};

#include "ReadHeads.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

std::uint64_t readFirst4KiBOfEveryFile(const char* folder)
{
    DIR* dir = ::opendir(folder);
    if (!dir)
        return 0;
    char buffer[4096];
    std::uint64_t total = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        total += got > 0 ? std::uint64_t(got) : 0;
        ::close(fd);
    }
    ::closedir(dir);
    return total;
}

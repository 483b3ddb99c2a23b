// The reference for the reader's speed: a plain program that reads the first
// 4 KiB of every file of a folder and nothing else.
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: read-heads DIRECTORY\n");
        return 1;
    }
    DIR* dir = ::opendir(argv[1]);
    if (!dir)
        return 1;
    char buffer[4096];
    unsigned long long total = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        total += got > 0 ? static_cast<unsigned long long>(got) : 0;
        ::close(fd);
    }
    ::closedir(dir);
    std::printf("%llu bytes\n", total);
    return 0;
}

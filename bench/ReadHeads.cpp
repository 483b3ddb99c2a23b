/*
 * Walks a folder once, picks files by extension alone and adds up the bytes that a single read of
 * each one's head returns. A folder that cannot be opened gives 0, and files that fail to open or
 * read add nothing.
 */
#include "ReadHeads.h"

#include <cctype>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The cast matters: isxdigit is undefined for the negative values a plain char can have.
bool isHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// .DB, .VAL, .Xnn and .XGn in any letter case: the files whose heads hold
// the definitions.
bool holdsDefinitions(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    if (!dot)
        return false;
    const char* ext = dot + 1;
    const auto is = [ext](const char* wanted) { return ::strcasecmp(ext, wanted) == 0; };
    if (is("DB") || is("VAL"))
        return true;
    // Exactly three characters are needed, so X1F and XG3 pass while X1 does not.
    if (std::toupper(static_cast<unsigned char>(ext[0])) != 'X' || std::strlen(ext) != 3)
        return false;
    if (std::toupper(static_cast<unsigned char>(ext[1])) == 'G')
        return isHexDigit(ext[2]);
    return isHexDigit(ext[1]) && isHexDigit(ext[2]);
}

} // namespace

std::uint64_t readFirst4KiBOfDefinitionFiles(const char* folder)
{
    DIR* dir = ::opendir(folder);
    if (!dir)
        return 0;
    char buffer[4096];
    std::uint64_t total = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.' || !holdsDefinitions(entry->d_name))
            continue;
        // Opening relative to the directory handle saves building a path for each file.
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

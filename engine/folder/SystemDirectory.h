#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace folder {

class DirectoryEntry;
class NameArena;

// The system's side of a database directory: listing it, and opening and
// reading its files. CMake builds one of two versions:
// DatabaseDirectory_posix.cpp, straight to the POSIX calls, and
// DatabaseDirectory_qt.cpp, through Qt's portable classes (a Windows build,
// or any build with TESSARUNE_PORTABLE_FILES). Either opens files for
// reading only: it never creates, writes or locks one.

// Why a file cannot be opened or read. raiseFileFault turns it into the
// engine's error, so both versions fail alike.
struct FileFault {
    enum class Kind {
        Missing, // no longer there
        DanglingLink, // a symbolic link to nothing
        Directory,
        NotRegular, // a pipe, socket or device; detail says what it is
        Failed, // detail is the system's reason
    };
    Kind kind;
    std::string detail;
};
[[noreturn]] void raiseFileFault(const FileFault& fault);

// Raises EngineError: the directory cannot be opened, for the reason given.
[[noreturn]] void cannotOpenDirectory(const QString& path, const QString& reason);

// A file opened for reading only. Each call raises (raiseFileFault) when the
// system fails.
class SystemFile {
public:
    virtual ~SystemFile() = default;
    // Its length now.
    virtual std::uint64_t size() = 0;
    // Up to count bytes from where the last read stopped; 0 at the end.
    virtual std::size_t read(char* into, std::size_t count) = 0;
    // Up to count bytes from offset; 0 at the end.
    virtual std::size_t readAt(std::uint64_t offset, char* into, std::size_t count) = 0;
};

// A directory as listed. Its files are named by their place in the list of
// entries it was listed into.
class SystemDirectory {
public:
    virtual ~SystemDirectory() = default;
    // Opens a regular file for reading; raises (raiseFileFault) when it is
    // anything else or cannot be opened.
    virtual std::unique_ptr<SystemFile> open(std::size_t entry) const = 0;
    // The exact length of a file; nothing when the system cannot say.
    virtual std::optional<std::uint64_t> fileLength(std::size_t entry) const = 0;
};

// Opens the directory at path and appends every entry it holds (files and
// sub-directories, hidden ones too, in no order) to entries, their names
// kept in names; both must stay in place while the directory is used.
// Raises EngineError when it cannot be opened or listed.
std::unique_ptr<SystemDirectory> openSystemDirectory(const QString& path, NameArena& names,
                                                     std::vector<DirectoryEntry>& entries);

} // namespace folder

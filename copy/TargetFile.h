#pragma once

#include <QString>
#include <stdexcept>

// What lies at the path an SQLite copy is to take, as far as replacing it
// goes. Only what is plainly an SQLite database the user may mean to
// replace is ever replaced; a symbolic link is followed, so that the file
// it leads to is what is judged and replaced, and the link stays.
struct TargetFile {
    enum class Kind {
        Absent, // nothing lies there, not even a symbolic link
        Database, // a regular file, empty or beginning with SQLite's header
        OtherFile, // a regular file that is no SQLite database
        Directory,
        Device, // a character or block device
        Fifo,
        Socket,
        Nowhere, // a symbolic link that leads to nothing
        Unreadable, // cannot be looked into (detail: why)
    };
    Kind kind = Kind::Absent;
    QString path; // as given
    QString place; // the file to create or replace: the path, every symbolic link resolved
    bool link = false; // the path is a symbolic link, to place
    QString detail; // Unreadable: the system's words

    // Whether a copy may take the place: nothing is there, or an SQLite
    // database (to replace where that is asked for).
    bool takeable() const { return kind == Kind::Absent || kind == Kind::Database; }
};

// What lies at the path now.
TargetFile lookAtTarget(const QString& path);

// What lies now at the place looked at before, named as it was then.
TargetFile lookAgain(const TargetFile& before);

// The path with every symbolic link resolved; where nothing lies there, its
// folder's path so resolved, and its name.
QString resolvedPath(const QString& path);

// The target is something no copy replaces.
class TargetUnfit : public std::runtime_error {
public:
    explicit TargetUnfit(const TargetFile& file) : std::runtime_error("target unfit"), file_(file) { }
    const TargetFile& file() const { return file_; }

private:
    TargetFile file_;
};

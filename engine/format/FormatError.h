#pragma once

#include "engine/Table.h"

#include <stdexcept>
#include <string>

// A fault found in the bytes of one file; the reader adds which file and
// table it is. Its kind says what the fault means for the file: damage, or
// (for an index file) a sound file that does not fit its table.
class FormatError : public std::runtime_error {
public:
    using Kind = FileProblem::Kind;
    explicit FormatError(const std::string& detail, Kind kind = Kind::Damaged) : std::runtime_error(detail), kind_(kind)
    {
    }
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// A file that was listed but is no longer there.
class FileMissing : public FormatError {
public:
    using FormatError::FormatError;
};

// A directory, or another entry that is no file, under a table file's name.
class NotARegularFile : public FormatError {
public:
    using FormatError::FormatError;
};

// A directory under a file's name.
class DirectoryNotFile : public NotARegularFile {
public:
    using NotARegularFile::NotARegularFile;
};

#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

// An error the engine reports to its caller: the message names the table or
// database and says what is wrong, in words a user can act on.
class EngineError : public std::runtime_error {
public:
    explicit EngineError(const QString& message, QStringList names = {})
        : std::runtime_error(message.toStdString()), message_(message), names_(std::move(names)) { }
    const QString& message() const { return message_; }
    // The names of tables, files, folders and aliases the message quotes, as
    // they are: where it is shown they can be set apart from its words.
    const QStringList& names() const { return names_; }

private:
    QString message_;
    QStringList names_;
};

// A protected table for which no held password fits.
class PasswordRequired : public EngineError {
public:
    explicit PasswordRequired(const QString& tableName);
};

// A listed *.db file that is not a table to read: another program's file
// under the same extension, or a table removed after the listing. The
// message names the file and says which.
class NotATable : public EngineError {
public:
    using EngineError::EngineError;
};

// A fault found in the bytes of one file; the caller adds which table it is.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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

#pragma once

#include "Table.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

// An error the engine reports to its caller, as facts: what kind it is, what
// it is about (a table, a file) and what is wrong with it, in words a user
// can act on. message() joins them into the sentence shown; names() are the
// names of tables, files, folders and aliases it quotes, as they are, so that
// where it is shown they can be set apart from its words.
class EngineError : public std::runtime_error {
public:
    enum class Kind {
        Other, // about the settings, an alias, a folder or a name asked for: the words say it
        NotATable, // a listed *.db file that is no table to read: left out
        PasswordRequired, // a protected table that none of the passwords held opens
        Unreadable, // a table whose files do not hold together, or cannot be read
    };
    // An error that says all in its own words.
    explicit EngineError(const QString& message, QStringList names = {});
    // An error about one table or file: "SUBJECT: DETAIL".
    EngineError(Kind kind, const QString& subject, const QString& detail, QStringList names = {});

    Kind kind() const { return kind_; }
    const QString& subject() const { return subject_; }
    const QString& detail() const { return detail_; }
    const QString& message() const { return message_; }
    const QStringList& names() const { return names_; }

protected:
    EngineError(Kind kind, const QString& subject, const QString& detail, const QString& message, QStringList names);

private:
    Kind kind_;
    QString subject_;
    QString detail_;
    QString message_;
    QStringList names_;
};

// A protected table for which no held password fits.
class PasswordRequired : public EngineError {
public:
    explicit PasswordRequired(const QString& tableName);
};

// A listed *.db file that is not a table to read: another program's file
// under the same extension, or a table removed after the listing. It is left
// out, and its message is the note that says so.
class NotATable : public EngineError {
public:
    NotATable(const QString& tableName, const QString& detail);
    // The file as the exports leave it out.
    const LeftOutFile& file() const { return file_; }

private:
    explicit NotATable(LeftOutFile file);
    LeftOutFile file_;
};

#pragma once

#include "SqlDialect.h"

#include <QHash>
#include <QSet>
#include <QString>

// One namespace of a database (its tables and indexes, or the columns of one
// table, or the constraints of one table): hands out names the database
// takes, each different from every name handed out before.
class SqlNameSpace {
public:
    // place says whose names these are, for the message of a collision.
    SqlNameSpace(const SqlDialect& dialect, bool lowerCase, const QString& place)
        : dialect_(dialect), lowerCase_(lowerCase), place_(place)
    {
    }

    struct Name {
        QString name; // as the script uses it
        QString why; // why it differs from the name asked for; empty when it does not
    };

    // The name asked for (in lower case where asked for) where the database
    // takes it and it is free, else the nearest one that is. Raises
    // EngineError where two names asked for differ only in letter case and
    // lower case is asked for: no renaming would keep them apart as the user
    // wants.
    Name claim(const QString& wanted);

    // Keeps a name from being handed out; why says whose it is.
    void reserve(const QString& name, const QString& why);

private:
    QString key(const QString& name) const;
    QString fitted(const QString& name, const QString& suffix) const;

    const SqlDialect& dialect_;
    bool lowerCase_;
    QString place_;
    QSet<QString> taken_;
    QHash<QString, QString> askedFor_; // by key: the name asked for that took it
    QHash<QString, QString> reserved_; // by key: why the name is not free
};

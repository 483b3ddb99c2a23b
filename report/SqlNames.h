#pragma once

#include "SqlDialect.h"

#include <QSet>
#include <QString>

// One namespace of a database (its tables and indexes, or the columns of one
// table, or the constraints of one table): hands out names the database
// takes, each different from every name handed out before.
class SqlNameSpace {
public:
    explicit SqlNameSpace(const SqlDialect& dialect) : dialect_(dialect) { }

    struct Name {
        QString name; // as the script uses it
        QString why; // why it differs from the name asked for; empty when it does not
    };

    // The name asked for where the database takes it and it is free, else the
    // nearest one that is.
    Name claim(const QString& wanted);

private:
    QString key(const QString& name) const;
    QString fitted(const QString& name, const QString& suffix) const;

    const SqlDialect& dialect_;
    QSet<QString> taken_;
};

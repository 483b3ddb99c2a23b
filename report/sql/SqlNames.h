#pragma once

#include "SqlDialect.h"

#include <QHash>
#include <QString>
#include <cstddef>
#include <vector>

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

    // One that starts with the names another holds, such as the names a
    // database keeps for itself in every table.
    SqlNameSpace(const SqlNameSpace& start, const QString& place) : SqlNameSpace(start) { place_ = place; }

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

    // What claim hands out for the name where nothing alike was claimed or
    // reserved before it. Changes nothing: threads may ask at once.
    Name firstChoice(const QString& wanted) const;

    // Whether no two of the names are the same name to the database, asked
    // of a namespace in which nothing is claimed or reserved yet: then
    // claiming each of them in turn hands out its first choice, and a caller
    // may take those without claiming them.
    bool allFree(const std::vector<QStringView>& names) const;

    // Whether claim would hand out the name as it is asked for, were no
    // other name like it claimed first: the database takes it, and it is not
    // reserved.
    bool takesAsItIs(const QString& wanted) const;

    // Keeps a name from being handed out; why says whose it is.
    void reserve(const QString& name, const QString& why);

    // Makes room for this many names in all, so that the namespace does not
    // grow a step at a time.
    void expect(qsizetype count) { taken_.reserve(count); }

private:
    // A name as the database tells names apart; SQLite takes ASCII letters
    // in either case for the same. Hashed and compared as it stands, with no
    // lower-case copy made of each name.
    struct Key {
        QString name;
        bool asciiCaseBlind;

        static bool same(QStringView a, QStringView b, bool asciiCaseBlind);
        static std::size_t hashOf(QStringView name, std::size_t seed, bool asciiCaseBlind);
        bool equals(const Key& other) const { return same(name, other.name, asciiCaseBlind); }
        std::size_t hash(std::size_t seed) const { return hashOf(name, seed, asciiCaseBlind); }
        friend bool operator==(const Key& a, const Key& b) { return a.equals(b); }
        friend std::size_t qHash(const Key& key, std::size_t seed) { return key.hash(seed); }
    };

    Key key(const QString& name) const { return {name, dialect_.namesIgnoreAsciiCase}; }
    // The name asked for as the database takes it (in lower case where
    // asked, never empty, clear of the prefix the database keeps for
    // itself), and that cut to its length: the first choice.
    struct Choice {
        QString base;
        Name first;
    };
    Choice choose(const QString& wanted) const;
    bool fits(const QString& name) const; // within the dialect's length
    QString fitted(const QString& name, const QString& suffix) const;

    // Whose a name is that is not free.
    struct Holder {
        bool held = false; // false: only just looked up
        QString askedFor; // the name asked for that took it; empty when reserved
        QString reservedFor; // why it is reserved; empty when claimed
    };

    const SqlDialect& dialect_;
    bool lowerCase_;
    QString place_;
    QHash<Key, Holder> taken_;
};

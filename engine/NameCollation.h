#pragma once

#include <QCollatorSortKey>
#include <QSet>
#include <QString>
#include <QStringList>
#include <set>
#include <vector>

// The order of names: locale-aware, letter case ignored, under the current
// default locale (QLocale::setDefault, else the user's locale).
int compareNames(const QString& a, const QString& b);

// The names in that order, as their positions in the list; names in the same
// place of the order keep the order they came in. startsRun says, for each
// position in the order, whether its name differs from the one before it in
// the order (the first one always does).
struct NameOrder {
    std::vector<qsizetype> positions;
    std::vector<bool> startsRun;
};
NameOrder orderOfNames(const QStringList& names);

// Whether two names are the same name: when that order puts them together,
// or when they are equal under Unicode case folding, so that a lookup finds
// a name in every locale. The empty name is the same only as the empty name.
bool sameName(const QString& a, const QString& b);

// Printable ASCII has no characters the comparison ignores: there two names
// are the same exactly when they match ignoring ASCII letter case.
bool allPrintableAscii(const std::vector<QString>& names);

// Whether two names of printable ASCII are the same; cheaper than a set
// where most lists have no repeats.
bool hasAsciiRepeats(const std::vector<QString>& printableAsciiNames);

// A set of names under the same comparison, for checking many at once
// without comparing every pair.
class NameSet {
public:
    // Pass true only when every name that will be added is printable ASCII.
    explicit NameSet(bool printableAsciiOnly) : asciiOnly_(printableAsciiOnly) { }

    // Adds the name unless the same name is in the set; says whether it was added.
    bool insert(const QString& name);

private:
    struct KeyOrder {
        bool operator()(const QCollatorSortKey& a, const QCollatorSortKey& b) const { return a.compare(b) < 0; }
    };
    bool asciiOnly_;
    bool hasEmpty_ = false;
    QSet<QString> folded_;
    std::set<QCollatorSortKey, KeyOrder> keys_;
};

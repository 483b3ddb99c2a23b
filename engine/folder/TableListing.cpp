#include "TableListing.h"

#include "engine/AsciiText.h"
#include "engine/FileNames.h"
#include "engine/NameCollation.h"

#include <QHash>

namespace folder {

namespace {

// Whether text is word in any letter case. Names equal in any case are
// equally long, and most names are not: their length is looked at first.
bool isInAnyCase(QStringView text, QLatin1String word)
{
    return text.size() == word.size() && text.compare(word, Qt::CaseInsensitive) == 0;
}

// A name that compares as QString::compare(Qt::CaseInsensitive) does, and
// hashes alike where it compares equal: each character folded.
struct CaseBlindName {
    QStringView text;

    friend bool operator==(CaseBlindName a, CaseBlindName b)
    {
        return a.text.compare(b.text, Qt::CaseInsensitive) == 0;
    }
    friend std::size_t qHash(CaseBlindName name, std::size_t seed)
    {
        std::size_t hash = seed;
        const QStringView text = name.text;
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t c = text[i].unicode();
            if (c < 0x80) {
                // ASCII, as most names are, folds to its lower case.
                c = asciiLower(char16_t(c));
            } else {
                if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                    c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
                c = QChar::toCaseFolded(c);
            }
            hash = qHashMulti(hash, c);
        }
        return hash;
    }
};

// From each key to the place of the first of count items with that key.
// Filled from the last item to the first, so that an earlier place replaces
// a later one: one lookup per item.
template <typename Key, typename KeyAt>
QHash<Key, std::size_t> firstPlaces(std::size_t count, const KeyAt& keyAt)
{
    QHash<Key, std::size_t> places;
    places.reserve(qsizetype(count));
    for (std::size_t i = count; i-- > 0;)
        places.insert(keyAt(i), i);
    return places;
}

// The parts of a name before and after its last dot, as the system spells
// it: a dot, like every ASCII character, is the same byte in every file-name
// encoding, and none is part of another character.
QByteArrayView nativeBaseName(const DirectoryEntry& entry)
{
    const QByteArrayView name = entry.nativeName();
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? name : name.first(dot);
}

bool isTableFile(const DirectoryEntry& entry)
{
    const QByteArrayView name = entry.nativeName();
    const qsizetype dot = nativeBaseName(entry).size();
    return dot < name.size() && name.sliced(dot + 1).compare("db", Qt::CaseInsensitive) == 0;
}

} // namespace

bool isEngineLockFileName(QStringView fileName)
{
    return isInAnyCase(extensionView(fileName), QLatin1String("lck"))
        || isInAnyCase(fileName, QLatin1String("PDOXUSRS.NET"));
}

TableListing::TableListing(const std::vector<DirectoryEntry>& entries)
{
    std::vector<const DirectoryEntry*> tableEntries;
    QStringList tableNames;
    std::vector<const DirectoryEntry*> others;
    others.reserve(entries.size());
    for (const DirectoryEntry& entry : entries) {
        if (isTableFile(entry)) {
            tableEntries.push_back(&entry);
            tableNames << entry.name();
        } else {
            others.push_back(&entry);
        }
    }
    tables_.reserve(tableEntries.size());
    for (const qsizetype i : orderOfNames(tableNames).positions)
        tables_.push_back({tableEntries[std::size_t(i)], tableNames[i], {}});

    // The first table of a base name keeps it. Views into the names the
    // directory keeps, and into the tables' names, which stay put while the
    // lookups last.
    const QHash<QByteArrayView, std::size_t> byExactBase = firstPlaces<QByteArrayView>(
        tables_.size(), [&](std::size_t i) { return nativeBaseName(*tables_[i].table); });
    // Made only when some file's base name is not a table's exactly.
    QHash<CaseBlindName, std::size_t> byBaseInAnyCase;
    const auto ownerInAnotherCase = [&](const DirectoryEntry& file) -> const std::size_t* {
        if (byBaseInAnyCase.isEmpty()) {
            byBaseInAnyCase = firstPlaces<CaseBlindName>(
                tables_.size(), [&](std::size_t i) { return CaseBlindName{baseNameView(tables_[i].name)}; });
        }
        const auto it = byBaseInAnyCase.constFind(CaseBlindName{baseNameView(file.name())});
        return it == byBaseInAnyCase.cend() ? nullptr : &*it;
    };

    for (const DirectoryEntry* file : others) {
        if (const auto exact = byExactBase.constFind(nativeBaseName(*file)); exact != byExactBase.cend())
            tables_[*exact].companions.push_back(file);
        else if (const std::size_t* owner = ownerInAnotherCase(*file))
            tables_[*owner].companions.push_back(file);
        else
            otherFiles_.push_back(file);
    }
}

} // namespace folder

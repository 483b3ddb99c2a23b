#include "DiffChanges.h"

#include "EnumNames.h"
#include "JsonValues.h"

#include "catalogue/DefinitionTexts.h"
#include "catalogue/TableLinks.h"
#include "engine/FileNames.h"
#include "engine/NameCollation.h"
#include "engine/ParallelWork.h"
#include "engine/TableChoice.h"

#include <QStringBuilder>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <numeric>

namespace {

enum class Kind {
    TableAdded,
    TableRemoved,
    TableFormatLevel,
    TablePassword,
    FieldRemoved,
    FieldRenamed,
    FieldAdded,
    FieldMoved,
    FieldRetyped,
    FieldResized,
    FieldRequired,
    FieldMinimum,
    FieldMaximum,
    FieldDefault,
    FieldPicture,
    FieldLookup,
    IndexRemoved,
    IndexRenamed,
    IndexAdded,
    IndexFields,
    IndexOptions,
    ReferenceRemoved,
    ReferenceAdded,
    ReferenceChanged,
    ReferencedByRemoved,
    ReferencedByAdded,
    ReferencedByChanged,
};

// The names are part of the interface: scripts match them. Listed in the
// order a table's changes are listed.
constexpr auto kKinds = enumNames<Kind>({
    {Kind::TableAdded, "table-added", "a table only NEW has"},
    {Kind::TableRemoved, "table-removed", "a table only OLD has"},
    {Kind::TableFormatLevel, "table-format-level", "the table's format level (3.0, 3.5, 4, 5, 7)"},
    {Kind::TablePassword, "table-password", "the table became protected, or no longer is"},
    {Kind::FieldRemoved, "field-removed", "a field only OLD has: its type and position"},
    {Kind::FieldRenamed, "field-renamed", "a field of a new name in the place and of the type of the old one"},
    {Kind::FieldAdded, "field-added", "a field only NEW has: its type and position"},
    {Kind::FieldMoved, "field-moved", "a field that changed places with others"},
    {Kind::FieldRetyped, "field-retyped", "a field of another type"},
    {Kind::FieldResized, "field-resized", "a field of the same type and another size"},
    {Kind::FieldRequired, "field-required", "a field that became required, or no longer is"},
    {Kind::FieldMinimum, "field-minimum", "a field's minimum value"},
    {Kind::FieldMaximum, "field-maximum", "a field's maximum value"},
    {Kind::FieldDefault, "field-default", "a field's default value"},
    {Kind::FieldPicture, "field-picture", "a field's picture"},
    {Kind::FieldLookup, "field-lookup", "the table a field's values are looked up in"},
    {Kind::IndexRemoved, "index-removed", "an index only OLD has: its fields and options"},
    {Kind::IndexRenamed, "index-renamed", "an index whose name changed its letter case"},
    {Kind::IndexAdded, "index-added", "an index only NEW has: its fields and options"},
    {Kind::IndexFields, "index-fields", "the fields of an index"},
    {Kind::IndexOptions, "index-options", "the options of an index"},
    {Kind::ReferenceRemoved, "reference-removed", "referential integrity to a master table only OLD has"},
    {Kind::ReferenceAdded, "reference-added", "referential integrity to a master table only NEW has"},
    {Kind::ReferenceChanged, "reference-changed", "referential integrity to a master table, changed"},
    {Kind::ReferencedByRemoved, "referenced-by-removed", "a link from a detail table only OLD's master records"},
    {Kind::ReferencedByAdded, "referenced-by-added", "a link from a detail table only NEW's master records"},
    {Kind::ReferencedByChanged, "referenced-by-changed", "a link from a detail table the master records, changed"},
});
static_assert(kKinds.size() == std::size_t(Kind::ReferencedByChanged) + 1 && kKinds.listedInOrder(),
              "kKinds names every kind, in the order of Kind");

// One side of the comparison: a table and the model it belongs to, whose other
// tables give the names of linked fields.
struct Side {
    const LinkedTables& tables;
    const Table& table;
};

// Which names of a list are the same name (sameName) as each other, found
// through keys instead of comparing every pair: sameName holds for names of
// one Unicode case folding or of one place in the order of names, so the
// names that share either with a name are the only ones to compare.
class SameNames {
public:
    explicit SameNames(const QStringList& names) : names_(names)
    {
        // For printable ASCII the order adds nothing to letter case (NameSet).
        ascii_ = allPrintableAscii(std::vector<QString>(names.begin(), names.end()));
        for (qsizetype i = 0; i < names.size(); ++i)
            byFolding_[foldedName(names[i])].push_back(i);
        if (ascii_)
            return;
        const NameOrder order = orderOfNames(names);
        place_.resize(order.positions.size());
        for (std::size_t i = 0; i < order.positions.size(); ++i) {
            if (order.startsRun[i])
                runs_.emplace_back();
            runs_.back().push_back(order.positions[i]);
            place_[std::size_t(order.positions[i])] = runs_.size() - 1;
        }
    }

    // The positions of the names that are the same name as the one at
    // position, itself included, in the order of the list.
    std::vector<qsizetype> of(qsizetype position) const
    {
        const QString& name = names_[position];
        std::vector<qsizetype> found = byFolding_.value(foldedName(name));
        if (!ascii_) {
            const std::vector<qsizetype>& run = runs_[place_[std::size_t(position)]];
            found.insert(found.end(), run.begin(), run.end());
            std::sort(found.begin(), found.end());
            found.erase(std::unique(found.begin(), found.end()), found.end());
            std::erase_if(found, [&](qsizetype other) { return !sameName(names_[other], name); });
        }
        return found;
    }

private:
    // Each character folded alone, as the comparison that ignores letter
    // case folds them.
    QString foldedName(const QString& name) const
    {
        if (ascii_)
            return name.toLower();
        QString folded;
        folded.reserve(name.size());
        for (const char32_t code : name.toUcs4()) {
            const char32_t fold = QChar::toCaseFolded(code);
            folded += QString::fromUcs4(&fold, 1);
        }
        return folded;
    }

    bool ascii_ = false;
    const QStringList& names_;
    QHash<QString, std::vector<qsizetype>> byFolding_;
    std::vector<std::vector<qsizetype>> runs_;
    std::vector<std::size_t> place_;
};

class TableChanges {
public:
    TableChanges(const QString& table, std::vector<Change>& changes) : table_(table), changes_(changes) { }

    void add(Kind kind, const QString& subject, const QString& before, const QString& after)
    {
        changes_.push_back({table_, changeKinds()[std::size_t(kind)].name, subject, before, after});
    }
    void addIfDiffers(Kind kind, const QString& subject, const QString& before, const QString& after)
    {
        if (before != after)
            add(kind, subject, before, after);
    }

private:
    QString table_;
    std::vector<Change>& changes_;
};

QString none()
{
    return QStringLiteral("none");
}

QString listed(const QStringList& names)
{
    return QLatin1Char('(') % names.join(QStringLiteral(", ")) % QLatin1Char(')');
}

// Types are compared by their letters: a saved structure keeps no more of a
// type the reader does not know than "?".
QString typeLetter(const Table& table, std::size_t field)
{
    return paradoxTypeLetter(table.physicalFields[field].type);
}

// A field's type as Paradox writes it: the letter, then the size where the
// type has one ("A20", "N", "M10").
QString typeText(const Table& table, std::size_t field)
{
    const int size = table.fields[field].Size;
    return typeLetter(table, field) + (size > 0 ? QString::number(size) : QString());
}

QString placeText(std::size_t field)
{
    return QStringLiteral("position %1").arg(field + 1);
}

// A value as its JSON: the same text whether the value came from the files or
// from a saved document.
QString valueText(const std::optional<FieldValue>& value)
{
    if (!value)
        return none();
    return jsonValueText(*value);
}

QString pictureText(const std::optional<QString>& picture)
{
    return picture ? QLatin1Char('"') + *picture + QLatin1Char('"') : none();
}

QString lookupText(const std::optional<TableLookup>& lookup)
{
    if (!lookup)
        return none();
    QStringList options;
    if (lookup->fillAllFields)
        options << QStringLiteral("fill all fields");
    if (lookup->help)
        options << QStringLiteral("help");
    return options.isEmpty() ? lookup->table : lookup->table + QLatin1Char(' ') + listed(options);
}

// A field's checks; none where the table has no validity file in use.
const FieldChecks& checksOf(const Table& table, std::size_t field)
{
    static const FieldChecks kNone;
    return table.validity.fields.size() == table.fields.size() ? table.validity.fields[field] : kNone;
}

QString requiredText(bool required)
{
    return required ? QStringLiteral("required") : QStringLiteral("not required");
}

// The pairs of old and new field positions that are the same field.
struct FieldPair {
    std::size_t before;
    std::size_t after;
};

// Which pairs moved: those outside a longest run that keeps its order, so
// that one field moved to the front is one move, not a shift of all others.
// Of several longest runs, the one that ends first in OLD's order, each of
// its pairs preceded by the first in OLD's order that can precede it.
std::vector<bool> movedPairs(const std::vector<FieldPair>& pairs)
{
    const std::size_t n = pairs.size();
    // Pairs in the same order on both sides, as in most tables, moved none.
    const bool inOrder = std::is_sorted(pairs.begin(), pairs.end(),
                                        [](const FieldPair& a, const FieldPair& b) { return a.before < b.before; });
    std::vector<bool> moved(n, !inOrder);
    if (n == 0 || inOrder)
        return moved;
    // The pairs by their place in OLD.
    std::vector<std::size_t> byOld(n);
    std::iota(byOld.begin(), byOld.end(), std::size_t(0));
    std::sort(byOld.begin(), byOld.end(),
              [&](std::size_t a, std::size_t b) { return pairs[a].before < pairs[b].before; });
    const auto after = [&](std::size_t i) { return pairs[byOld[i]].after; };
    // ending[k]: the pairs (as places in byOld) that end a run of k + 1 in
    // order, as far as read. Their places in NEW fall, so the last is the
    // smallest end of such a run, and those before a place in NEW are a tail.
    std::vector<std::vector<std::size_t>> ending;
    std::vector<std::size_t> length(n), previous(n, n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto longer = std::partition_point(
            ending.begin(), ending.end(),
            [&](const std::vector<std::size_t>& run) { return after(run.back()) < after(i); });
        const auto k = std::size_t(longer - ending.begin());
        if (k > 0) {
            const std::vector<std::size_t>& shorter = ending[k - 1];
            previous[i] = *std::partition_point(shorter.begin(), shorter.end(),
                                                [&](std::size_t j) { return after(j) > after(i); });
        }
        if (k == ending.size())
            ending.emplace_back();
        ending[k].push_back(i);
        length[i] = k + 1;
    }
    for (auto i = std::size_t(std::max_element(length.begin(), length.end()) - length.begin()); i < n; i = previous[i])
        moved[byOld[i]] = false;
    return moved;
}

// Values alike in every way give one text. Where == takes values that are
// written differently for the same (0.0 and -0.0, a moment in two time
// zones), the texts decide.
bool identical(const FieldValue& a, const FieldValue& b)
{
    if (a.index() != b.index() || std::holds_alternative<QDateTime>(a))
        return false;
    if (const double* x = std::get_if<double>(&a)) {
        const double y = std::get<double>(b);
        return std::memcmp(x, &y, sizeof y) == 0;
    }
    return a == b;
}

// Most fields have no value to compare: a text is made only where a value
// differs.
void compareValues(TableChanges& changes, Kind kind, const QString& name, const std::optional<FieldValue>& before,
                   const std::optional<FieldValue>& after)
{
    if ((before || after) && !(before && after && identical(*before, *after)))
        changes.addIfDiffers(kind, name, valueText(before), valueText(after));
}

void compareFieldPair(const Table& before, const Table& after, const FieldPair& pair, bool moved, TableChanges& changes)
{
    const QString& name = after.fields[pair.after].Name;
    if (moved)
        changes.add(Kind::FieldMoved, name, placeText(pair.before), placeText(pair.after));
    // The same physical type and size give the same type text.
    if (before.physicalFields[pair.before].type != after.physicalFields[pair.after].type
        || before.fields[pair.before].Size != after.fields[pair.after].Size) {
        const QString oldType = typeText(before, pair.before), newType = typeText(after, pair.after);
        if (typeLetter(before, pair.before) != typeLetter(after, pair.after))
            changes.add(Kind::FieldRetyped, name, oldType, newType);
        else
            changes.addIfDiffers(Kind::FieldResized, name, oldType, newType);
    }
    const bool oldRequired = before.fields[pair.before].Required;
    const bool newRequired = after.fields[pair.after].Required;
    if (oldRequired != newRequired)
        changes.add(Kind::FieldRequired, name, requiredText(oldRequired), requiredText(newRequired));
    const FieldChecks& oldChecks = checksOf(before, pair.before);
    const FieldChecks& newChecks = checksOf(after, pair.after);
    compareValues(changes, Kind::FieldMinimum, name, oldChecks.minimum, newChecks.minimum);
    compareValues(changes, Kind::FieldMaximum, name, oldChecks.maximum, newChecks.maximum);
    compareValues(changes, Kind::FieldDefault, name, oldChecks.defaultValue, newChecks.defaultValue);
    // Pictures are written as they are: the texts differ where they do.
    if (oldChecks.picture != newChecks.picture)
        changes.add(Kind::FieldPicture, name, pictureText(oldChecks.picture), pictureText(newChecks.picture));
    if (oldChecks.lookup || newChecks.lookup)
        changes.addIfDiffers(Kind::FieldLookup, name, lookupText(oldChecks.lookup), lookupText(newChecks.lookup));
}

void compareFields(const Table& before, const Table& after, TableChanges& changes)
{
    const TFieldDefs& oldFields = before.fields;
    const TFieldDefs& newFields = after.fields;
    std::vector<bool> oldPaired(oldFields.size(), false), newPaired(newFields.size(), false);
    std::vector<FieldPair> pairs;
    // Each new field with the first old one of the same name not yet paired:
    // where the names start alike, that is the field in the same place.
    std::size_t same = 0;
    while (same < oldFields.size() && same < newFields.size() && oldFields[same].Name == newFields[same].Name) {
        pairs.push_back({same, same});
        oldPaired[same] = newPaired[same] = true;
        ++same;
    }
    if (same < newFields.size()) {
        // The names of the fields after those, OLD's first.
        QStringList names;
        names.reserve(qsizetype(oldFields.size() + newFields.size() - 2 * same));
        for (const TFieldDefs* fields : {&oldFields, &newFields}) {
            for (auto field = fields->begin() + qsizetype(same); field != fields->end(); ++field)
                names << field->Name;
        }
        const SameNames sameNames(names);
        const std::size_t oldCount = oldFields.size() - same;
        for (std::size_t n = same; n < newFields.size(); ++n) {
            for (const qsizetype position : sameNames.of(qsizetype(oldCount + n - same))) {
                const auto o = std::size_t(position) + same;
                if (std::size_t(position) < oldCount && !oldPaired[o]) {
                    pairs.push_back({o, n});
                    oldPaired[o] = newPaired[n] = true;
                    break;
                }
            }
        }
    }
    // A field of a new name where one of the same type is gone: renamed.
    for (std::size_t n = 0; n < newFields.size() && n < oldFields.size(); ++n) {
        if (!newPaired[n] && !oldPaired[n] && typeLetter(before, n) == typeLetter(after, n)) {
            pairs.push_back({n, n});
            oldPaired[n] = newPaired[n] = true;
        }
    }
    for (std::size_t o = 0; o < oldFields.size(); ++o) {
        if (!oldPaired[o])
            changes.add(Kind::FieldRemoved, oldFields[o].Name,
                        typeText(before, o) + QStringLiteral(", ") + placeText(o), {});
    }
    std::sort(pairs.begin(), pairs.end(), [](const FieldPair& a, const FieldPair& b) { return a.after < b.after; });
    for (const FieldPair& pair : pairs) {
        if (oldFields[pair.before].Name != newFields[pair.after].Name)
            changes.add(Kind::FieldRenamed, {}, oldFields[pair.before].Name, newFields[pair.after].Name);
    }
    for (std::size_t n = 0; n < newFields.size(); ++n) {
        if (!newPaired[n])
            changes.add(Kind::FieldAdded, newFields[n].Name, {},
                        typeText(after, n) + QStringLiteral(", ") + placeText(n));
    }
    const std::vector<bool> moved = movedPairs(pairs);
    for (std::size_t i = 0; i < pairs.size(); ++i)
        compareFieldPair(before, after, pairs[i], moved[i], changes);
}

QString indexText(const TIndexDef& index)
{
    return listed(SplitIndexFields(index.Fields)) + QLatin1Char(' ') + optionsText(index.Options);
}

const TIndexDef* matchingIndex(const TIndexDefs& indexes, const TIndexDef& wanted, std::vector<bool>& used)
{
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        const bool bothPrimary = isPrimaryIndex(indexes[i]) && isPrimaryIndex(wanted);
        const bool sameSecondary = !isPrimaryIndex(indexes[i]) && !isPrimaryIndex(wanted)
            && sameName(indexes[i].Name, wanted.Name);
        if (!used[i] && (bothPrimary || sameSecondary)) {
            used[i] = true;
            return &indexes[i];
        }
    }
    return nullptr;
}

void compareIndexes(const Table& before, const Table& after, TableChanges& changes)
{
    std::vector<bool> oldUsed(before.indexes.size(), false);
    std::vector<std::pair<const TIndexDef*, const TIndexDef*>> pairs;
    for (const TIndexDef& index : after.indexes) {
        if (const TIndexDef* old = matchingIndex(before.indexes, index, oldUsed))
            pairs.emplace_back(old, &index);
    }
    for (std::size_t i = 0; i < before.indexes.size(); ++i) {
        if (!oldUsed[i])
            changes.add(Kind::IndexRemoved, indexListName(before.indexes[i]), indexText(before.indexes[i]), {});
    }
    for (const auto& [old, current] : pairs) {
        if (old->Name != current->Name)
            changes.add(Kind::IndexRenamed, {}, old->Name, current->Name);
    }
    for (const TIndexDef& index : after.indexes) {
        const bool paired = std::any_of(pairs.begin(), pairs.end(),
                                        [&](const auto& pair) { return pair.second == &index; });
        if (!paired)
            changes.add(Kind::IndexAdded, indexListName(index), {}, indexText(index));
    }
    // The same fields and options give the same texts.
    for (const auto& [old, current] : pairs) {
        if (old->Fields != current->Fields)
            changes.addIfDiffers(Kind::IndexFields, indexListName(*current), listed(SplitIndexFields(old->Fields)),
                                 listed(SplitIndexFields(current->Fields)));
        if (old->Options != current->Options)
            changes.addIfDiffers(Kind::IndexOptions, indexListName(*current), optionsText(old->Options),
                                 optionsText(current->Options));
    }
}

// The names of another table's fields where both models hold that table,
// else their positions: a model that lacks it (a structure saved with
// --table) knows only those, and a link is compared as both sides can tell it.
QStringList linkedFieldNames(const Side& side, const LinkedTables& otherSide, const QString& otherTable,
                             const std::vector<int>& positions)
{
    const Table* other = side.tables.find(otherTable);
    if (other && otherSide.find(otherTable))
        return fieldNamesAt(*other, positions);
    QStringList numbers;
    for (const int position : positions)
        numbers << QLatin1Char('#') + QString::number(position);
    return numbers;
}

// A link as one comparable text, and what identifies it within its table.
struct LinkText {
    QString name;
    QString otherTable;
    QString text;
};

std::vector<LinkText> referenceTexts(const Side& side, const LinkedTables& otherSide)
{
    std::vector<LinkText> links;
    for (const MasterLink& link : side.table.validity.masters) {
        QString text = listed(fieldNamesAt(side.table, link.detailFields)) % QLatin1String(" refers to ")
            % link.masterTable % QLatin1Char(' ')
            % listed(linkedFieldNames(side, otherSide, link.masterTable, link.masterFields))
            % QLatin1String(", on update ") % updateRuleName(link.update);
        if (!link.index.isEmpty())
            text += QStringLiteral(", index ") + link.index;
        links.push_back({link.name, link.masterTable, text});
    }
    return links;
}

std::vector<LinkText> referencedByTexts(const Side& side, const LinkedTables& otherSide)
{
    std::vector<LinkText> links;
    for (const DetailLink& link : side.table.validity.details) {
        QString text = QLatin1String("from ") % link.detailTable % QLatin1Char(' ')
            % listed(linkedFieldNames(side, otherSide, link.detailTable, link.detailFields));
        if (!link.index.isEmpty())
            text += QStringLiteral(", index ") + link.index;
        links.push_back({link.name, link.detailTable, text});
    }
    return links;
}

struct LinkKinds {
    Kind removed, added, changed;
};

void compareLinks(const std::vector<LinkText>& before, const std::vector<LinkText>& after, LinkKinds kinds,
                  TableChanges& changes)
{
    const auto sameLink = [](const LinkText& a, const LinkText& b) {
        return sameName(a.name, b.name) && sameName(baseNameOf(a.otherTable), baseNameOf(b.otherTable));
    };
    std::vector<bool> oldUsed(before.size(), false);
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    std::vector<std::size_t> added;
    for (std::size_t n = 0; n < after.size(); ++n) {
        std::size_t o = 0;
        while (o < before.size() && (oldUsed[o] || !sameLink(before[o], after[n])))
            ++o;
        if (o < before.size()) {
            oldUsed[o] = true;
            pairs.emplace_back(o, n);
        } else {
            added.push_back(n);
        }
    }
    for (std::size_t o = 0; o < before.size(); ++o) {
        if (!oldUsed[o])
            changes.add(kinds.removed, before[o].name, before[o].text, {});
    }
    for (const std::size_t n : added)
        changes.add(kinds.added, after[n].name, {}, after[n].text);
    for (const auto& [o, n] : pairs)
        changes.addIfDiffers(kinds.changed, after[n].name, before[o].text, after[n].text);
}

void compareTables(const Side& before, const Side& after, TableChanges& changes)
{
    changes.addIfDiffers(Kind::TableFormatLevel, {}, before.table.properties.formatLevel,
                         after.table.properties.formatLevel);
    const auto protection = [](const Table& table) {
        return table.properties.passwordProtected ? QStringLiteral("protected") : QStringLiteral("not protected");
    };
    changes.addIfDiffers(Kind::TablePassword, {}, protection(before.table), protection(after.table));
    compareFields(before.table, after.table, changes);
    compareIndexes(before.table, after.table, changes);
    compareLinks(referenceTexts(before, after.tables), referenceTexts(after, before.tables),
                 {Kind::ReferenceRemoved, Kind::ReferenceAdded, Kind::ReferenceChanged}, changes);
    compareLinks(referencedByTexts(before, after.tables), referencedByTexts(after, before.tables),
                 {Kind::ReferencedByRemoved, Kind::ReferencedByAdded, Kind::ReferencedByChanged}, changes);
}

// The names of the model's tables, read or not.
QStringList tableNamesOf(const DatabaseModel& model)
{
    QStringList names;
    for (const Table& table : model.tables)
        names << table.name;
    for (const TableFailure& failure : model.failures)
        names << failure.tableName;
    return names;
}

// The tables of one model that --table asks for.
struct AskedTables {
    bool all = true;
    QStringList names;
    bool has(const QString& table) const { return all || names.contains(table); }
};

// A name that fits several tables of the model alike raises EngineError.
AskedTables askedIn(const DatabaseModel& model, const QStringList& onlyTables)
{
    AskedTables asked{onlyTables.isEmpty(), {}};
    const QStringList names = tableNamesOf(model);
    for (const QString& name : onlyTables) {
        const TableChoice choice = chooseTable(names, name);
        if (!choice.candidates.isEmpty())
            throw EngineError(unchosenTableMessage(name, choice, model.name));
        if (choice.position >= 0)
            asked.names << names[choice.position];
    }
    return asked;
}

// A table that could not be read would seem added or removed.
void checkAskedTablesRead(const DatabaseModel& model, const AskedTables& asked)
{
    for (const TableFailure& failure : model.failures) {
        if (asked.has(failure.tableName))
            throw failure.error;
    }
}

void checkAskedTablesExist(const DatabaseModel& oldModel, const DatabaseModel& newModel, const QStringList& onlyTables)
{
    for (const QString& name : onlyTables) {
        if (chooseTable(tableNamesOf(oldModel), name).position < 0
            && chooseTable(tableNamesOf(newModel), name).position < 0)
            throw EngineError(
                QStringLiteral("%1: no such table in %2 or in %3").arg(name, oldModel.name, newModel.name));
    }
}

// A table of OLD and its counterpart in NEW; either may be missing.
struct TablePair {
    const Table* before = nullptr;
    const Table* after = nullptr;
    const QString& name() const { return after ? after->name : before->name; }
};

std::vector<const Table*> askedTablesOf(const DatabaseModel& model, const AskedTables& asked)
{
    std::vector<const Table*> tables;
    for (const Table& table : model.tables) {
        if (asked.has(table.name))
            tables.push_back(&table);
    }
    return tables;
}

// Tables are paired by their exact names first: a folder may hold two whose
// names differ in letter case only. A table renamed in letter case alone is
// then paired with its old self, where that pairs one table with one.
std::vector<TablePair> pairedTables(const std::vector<const Table*>& olds, const std::vector<const Table*>& news)
{
    std::vector<TablePair> pairs;
    std::vector<bool> oldPaired(olds.size()), newPaired(news.size());
    const auto pair = [&](std::size_t o, std::size_t n) {
        pairs.push_back({olds[o], news[n]});
        oldPaired[o] = newPaired[n] = true;
    };
    // OLD's tables by name, each name's in their order: the first not yet
    // paired is the next one's partner.
    QHash<QString, std::vector<std::size_t>> oldsNamed;
    for (std::size_t o = 0; o < olds.size(); ++o)
        oldsNamed[olds[o]->name].push_back(o);
    QHash<QString, std::size_t> nextOfName;
    for (std::size_t n = 0; n < news.size(); ++n) {
        const auto named = oldsNamed.constFind(news[n]->name);
        if (named == oldsNamed.constEnd())
            continue;
        std::size_t& next = nextOfName[news[n]->name];
        if (next < named->size())
            pair((*named)[next++], n);
    }
    // Tables that differ in letter case, where both sides have some left.
    const bool leftOnBoth = pairs.size() < olds.size() && pairs.size() < news.size();
    if (leftOnBoth) {
        // Both sides' names in one list, OLD's first.
        QStringList names;
        names.reserve(qsizetype(olds.size() + news.size()));
        for (const auto* tables : {&olds, &news}) {
            for (const Table* table : *tables)
                names << table->name;
        }
        const SameNames sameNames(names);
        // The unpaired tables of one side whose names are the same as that at
        // position in the list.
        const auto sameNamed = [&](std::size_t first, const std::vector<bool>& paired, qsizetype position) {
            std::vector<std::size_t> found;
            for (const qsizetype other : sameNames.of(position)) {
                const auto i = std::size_t(other);
                if (i >= first && i - first < paired.size() && !paired[i - first])
                    found.push_back(i - first);
            }
            return found;
        };
        for (std::size_t n = 0; n < news.size(); ++n) {
            if (newPaired[n])
                continue;
            const auto inOld = sameNamed(0, oldPaired, qsizetype(olds.size() + n));
            if (inOld.size() == 1 && sameNamed(olds.size(), newPaired, qsizetype(inOld.front())).size() == 1)
                pair(inOld.front(), n);
        }
    }
    for (std::size_t n = 0; n < news.size(); ++n) {
        if (!newPaired[n])
            pairs.push_back({nullptr, news[n]});
    }
    for (std::size_t o = 0; o < olds.size(); ++o) {
        if (!oldPaired[o])
            pairs.push_back({olds[o], nullptr});
    }
    return pairs;
}

// The pairs in the order of their names (compareNames); names in one place
// of that order by their characters.
std::vector<TablePair> inOrderOfNames(const std::vector<TablePair>& pairs)
{
    // Mostly they are in that order already, as NEW lists its tables.
    const auto before = [](const TablePair& a, const TablePair& b) {
        const int byName = compareNames(a.name(), b.name());
        return byName != 0 ? byName < 0 : a.name() < b.name();
    };
    if (std::is_sorted(pairs.begin(), pairs.end(), before))
        return pairs;
    QStringList names;
    names.reserve(qsizetype(pairs.size()));
    for (const TablePair& pair : pairs)
        names << pair.name();
    NameOrder order = orderOfNames(names);
    std::vector<TablePair> ordered;
    ordered.reserve(pairs.size());
    for (std::size_t start = 0; start < order.positions.size();) {
        std::size_t end = start + 1;
        while (end < order.positions.size() && !order.startsRun[end])
            ++end;
        std::stable_sort(order.positions.begin() + std::ptrdiff_t(start), order.positions.begin() + std::ptrdiff_t(end),
                         [&](qsizetype a, qsizetype b) { return names[a] < names[b]; });
        for (; start < end; ++start)
            ordered.push_back(pairs[std::size_t(order.positions[start])]);
    }
    return ordered;
}

} // namespace

const std::vector<ChangeKind>& changeKinds()
{
    static const std::vector<ChangeKind> kinds = [] {
        std::vector<ChangeKind> texts;
        for (const NamedValue<Kind>& kind : kKinds.values())
            texts.push_back({kKinds.text(kind.value), kKinds.meaning(kind.value)});
        return texts;
    }();
    return kinds;
}

std::vector<Change> diffDatabases(const DatabaseModel& oldModel, const DatabaseModel& newModel,
                                  const QStringList& onlyTables)
{
    const AskedTables askedOld = askedIn(oldModel, onlyTables);
    const AskedTables askedNew = askedIn(newModel, onlyTables);
    checkAskedTablesRead(oldModel, askedOld);
    checkAskedTablesRead(newModel, askedNew);
    checkAskedTablesExist(oldModel, newModel, onlyTables);
    // A table both have goes by NEW's name.
    std::vector<TablePair> pairs = pairedTables(askedTablesOf(oldModel, askedOld), askedTablesOf(newModel, askedNew));
    pairs = inOrderOfNames(pairs);
    const LinkedTables oldTables(oldModel), newTables(newModel);
    // Each pair is compared on its own, on all cores; the changes are listed
    // in the order of the pairs.
    std::vector<std::vector<Change>> changesOfPair(pairs.size());
    forEachOnAllCores(pairs.size(), [&](std::size_t i) {
        const TablePair& pair = pairs[i];
        TableChanges table(pair.name(), changesOfPair[i]);
        if (!pair.before)
            table.add(Kind::TableAdded, {}, {}, {});
        else if (!pair.after)
            table.add(Kind::TableRemoved, {}, {}, {});
        else
            compareTables({oldTables, *pair.before}, {newTables, *pair.after}, table);
    });
    std::vector<Change> changes;
    for (std::vector<Change>& ofPair : changesOfPair)
        changes.insert(changes.end(), std::make_move_iterator(ofPair.begin()), std::make_move_iterator(ofPair.end()));
    return changes;
}

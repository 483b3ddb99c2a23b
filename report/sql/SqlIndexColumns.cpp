/*
 * Resolves an index's joined field names to field numbers with a backtracking search that tries
 * each field of the table at each offset.
 */
#include "SqlIndexColumns.h"

#include <QSet>

namespace {

constexpr QChar kSeparator = QLatin1Char(';');

// With fields "A" and "A;B", the text "A;B;A" first takes "A", fails at offset 2, goes back and
// takes "A;B", then "A": positions 2, 1.
class Matcher {
public:
    Matcher(const TFieldDefs& fields, const QString& joined) : fields_(fields), joined_(joined) { }

    // Positions of the fields that make up joined_ from offset on.
    bool match(qsizetype offset, std::vector<int>& positions)
    {
        if (deadEnds_.contains(offset))
            return false;
        for (const TFieldDef& field : fields_) {
            // A null text starts with no name, not even an empty one.
            if (!field.Name.isEmpty() && !QStringView(joined_).mid(offset).startsWith(field.Name))
                continue;
            const qsizetype end = offset + field.Name.size();
            positions.push_back(field.FieldNo);
            // Tested before joined_.at(end), which must not be asked for the position past the
            // end.
            if (end == joined_.size())
                return true;
            if (joined_.at(end) == kSeparator && match(end + 1, positions))
                return true;
            positions.pop_back();
        }
        // Failure depends on the offset alone, so it is remembered; otherwise ambiguous names
        // could repeat the same search exponentially often.
        deadEnds_.insert(offset);
        return false;
    }

private:
    const TFieldDefs& fields_;
    const QString& joined_;
    QSet<qsizetype> deadEnds_;
};

} // namespace

std::optional<std::vector<int>> indexFieldPositions(const Table& table, const TIndexDef& index)
{
    std::vector<int> positions;
    if (!Matcher(table.fields, index.Fields).match(0, positions))
        return std::nullopt;
    return positions;
}

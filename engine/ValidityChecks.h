#pragma once

#include "FieldValue.h"

#include <QString>
#include <optional>
#include <vector>

// What a table's validity-check file (.VAL) says: the checks of its fields
// and the referential integrity between it and other tables.

// A field whose values must be found in the first field of another table.
struct TableLookup {
    QString table; // the lookup table's file name as stored
    bool fillAllFields = false; // fill the other fields of the same names too
    bool help = false; // the user may open the lookup table to choose
};

struct FieldChecks {
    bool markedRequired = false; // as the file marks it (the engine's Required also needs no default)
    std::optional<FieldValue> minimum;
    std::optional<FieldValue> maximum;
    std::optional<FieldValue> defaultValue;
    std::optional<QString> picture;
    std::optional<TableLookup> lookup;
};

// What happens to the detail records when a master key changes. Deletion of
// a master record with detail records is always prohibited.
enum class UpdateRule { Prohibit, Cascade };

// This table as the detail of a link: some of its fields refer to the whole
// primary key of a master table.
struct MasterLink {
    QString name;
    QString masterTable; // file name as stored
    std::vector<int> detailFields; // 1-based positions in this table
    std::vector<int> masterFields; // 1-based positions in the master
    QString index; // the index of this table that serves the link; may be empty
    UpdateRule update = UpdateRule::Prohibit;
};

// This table as the master of a link, as its own file records it.
struct DetailLink {
    QString name;
    QString detailTable; // file name as stored
    std::vector<int> detailFields; // 1-based positions in the detail table
    QString index; // the detail table's index that serves the link
};

enum class ValidityStatus {
    Absent, // no validity file
    Current, // read and in step with the table
    OldFormat, // the layout of level-3 tables: field checks only
    OutOfDate, // written for an earlier state of the table: not used
    Damaged, // cannot be read: not used
};

struct ValidityChecks {
    ValidityStatus status = ValidityStatus::Absent;
    QString fileName;
    QString problem; // why an out-of-date or damaged file is not used
    std::vector<FieldChecks> fields; // one per table field, when read
    std::vector<MasterLink> masters;
    std::vector<int> masterKey; // this table's key positions, when it is a master
    std::vector<DetailLink> details;
};

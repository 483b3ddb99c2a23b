#pragma once

#include "EngineError.h"
#include "FieldValue.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class Session;

// A fault in the stored records of a table: an Unreadable engine error about
// the table, with which data block (0 where none is at fault) and what kind
// of fault it is.
class TableDamage : public EngineError {
public:
    enum class Fault {
        ChainLoop, // the chain of data blocks comes back to a block it passed
        BlockOutsideFile, // the chain leads past the end of the .DB file
        BadBlock, // a block's head does not hold together
        RecordCount, // the blocks hold another number of records than the header says
        MissingBlobFile, // a record keeps a value in a .MB file that is not there
        BlobOutsideFile, // a record points past the end of the .MB file
        BadBlob, // the .MB file's blocks disagree with a record
        Unreadable, // the system could not read a file
    };
    TableDamage(const QString& tableName, std::uint32_t block, Fault fault, const QString& detail);

    std::uint32_t block() const { return block_; }
    Fault fault() const { return fault_; }

private:
    std::uint32_t block_;
    Fault fault_;
};

// A field as the records hold it: its name and physical type.
struct RecordField {
    QString name;
    std::uint8_t type = 0;
    std::uint8_t size = 0;
};

// Reads a table's records one at a time, in the order of its chain of data
// blocks, holding one block (and one blob value) at a time. Values come in
// the kinds FieldValue knows: a blank field is BlankValue, memo text a
// QString in the table's code page, other blobs their bytes. A protected
// table is unscrambled once a password of the session's keyring fits it.
// Files are opened for reading only, never locked, and nothing is written.
class RecordStream {
public:
    // Opens the table. Raises EngineError naming the table where it is not
    // listed, cannot be read or stays locked; TableDamage where its header
    // does not hold together. codePage: the code page its text is read in
    // over the one it states (--code-page); 0 for the one it states.
    RecordStream(Session& session, const QString& databaseName, const QString& tableName, std::uint16_t codePage = 0);
    ~RecordStream();
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;

    const QString& tableName() const;
    const std::vector<RecordField>& fields() const;
    // The number of records the header counts.
    std::uint32_t headerRecordCount() const;

    // The next record's values, one per field; false after the last record.
    // Raises TableDamage at the first fault, including, at the chain's end, a
    // count of records that disagrees with the header's.
    bool next(std::vector<FieldValue>& values);

private:
    struct State;
    std::unique_ptr<State> state_;
};

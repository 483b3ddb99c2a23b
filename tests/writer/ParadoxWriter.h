#pragma once

// A test-only writer of Paradox table files (header, index files, validity
// checks, passwords). It builds fixtures and the sample database; the
// program itself never writes anything.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

namespace fixture {

namespace Type {
constexpr std::uint8_t Alpha = 0x01, Date = 0x02, Short = 0x03, Long = 0x04, Money = 0x05, Number = 0x06,
                       Logical = 0x09, Memo = 0x0C, Blob = 0x0D, FmtMemo = 0x0E, Ole = 0x0F, Graphic = 0x10,
                       Time = 0x14, Timestamp = 0x15, AutoInc = 0x16, Bcd = 0x17, Bytes = 0x18;
}

struct Field {
    QByteArray name; // bytes in the table's code page
    std::uint8_t type = Type::Alpha;
    std::uint8_t size = 10; // as stored: blob sizes include the 10-byte locator
};

namespace IndexBits {
constexpr std::uint8_t CaseInsensitive = 0x01, Descending = 0x10, Unique = 0x20;
}

struct SecondaryIndex {
    QByteArray name; // empty: a single-field .Xnn index named after its field
    std::vector<int> positions; // 1-based table positions, in key order
    std::uint8_t optionBits = 0;
    bool maintained = true;
    std::uint16_t creationSequence = 0; // the word at 0x12; the engine lists the highest first
};

struct ValidityCheck {
    int field = 0; // 0-based
    bool required = true;
    bool hasDefault = false; // with a placeholder value, unless defaultValue gives one
    // Values in record encoding (RecordEncoding.h); empty: none.
    QByteArray minimum = {};
    QByteArray maximum = {};
    QByteArray defaultValue = {};
    QByteArray picture = {}; // without its NUL; empty: none
    QByteArray lookupTable = {}; // empty: no lookup
    std::uint8_t lookupOptions = 0;
};

// Referential integrity: a link from this table (the detail) to a master.
struct ReferenceToMaster {
    QByteArray name;
    QByteArray masterTable;
    std::vector<int> detailFields; // 1-based
    std::vector<int> masterFields; // 1-based
    QByteArray index;
    bool cascade = false;
};

// A link to this table (the master) from a detail table, as the master
// records it.
struct ReferenceFromDetail {
    QByteArray name;
    QByteArray detailTable;
    std::vector<int> detailFields; // 1-based
    QByteArray index;
};

struct TableContents {
    QString fileName = QStringLiteral("TABLE.DB");
    std::uint8_t version = 0x0C;
    std::uint16_t codePage = 1252;
    QByteArray driverName = "DBWINUS0";
    std::vector<Field> fields;
    int primaryKeyFields = 0;
    QByteArray password;
    std::vector<SecondaryIndex> indexes;
    std::vector<ValidityCheck> validity;
    std::vector<ReferenceToMaster> masters;
    std::vector<ReferenceFromDetail> details; // the table's key is the master key
    bool writeValidity = false;
    // Records, one value per field: in record encoding (RecordEncoding.h),
    // except that a blob field's value is the blob itself, which the writer
    // keeps in the record, in a shared (sub-allocated) block of the .MB file
    // or in a block of its own, by its length. Empty: blank. A protected
    // table's blocks and .MB file are scrambled with its key.
    std::vector<std::vector<QByteArray>> records;
    std::uint8_t blockSizeKiB = 2;
    int recordsPerBlock = 0; // 0: as many as fit
    bool blocksBackwards = false; // the chain runs from the file's last block to its first
};

// Bytes a field takes in a record.
int recordBytes(const Field& field);

// Every file of the table: file name -> contents.
std::map<QString, QByteArray> tableFiles(const TableContents& table);

// Writes the table's files into a directory.
void writeTable(const QString& directory, const TableContents& table);

} // namespace fixture

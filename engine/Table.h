#pragma once

#include "Definitions.h"
#include "PhysicalField.h"
#include "ValidityChecks.h"

#include <QStringList>
#include <cstdint>
#include <optional>

// Where the code page a table is read in comes from.
enum class CodePageSource {
    Header, // the code page the header stores
    LanguageDriver, // the header stores none; its language driver names one
    Default, // neither says: the DOS default, 437
    Override, // the user's, over what the table states
};

// What a table's header says about the table as a whole.
struct TableProperties {
    // The version bytes of the headers the engine reads (format levels 3.0
    // to 7), and the fewest bytes a header holds.
    static constexpr std::uint8_t kFirstVersion = 3, kLastVersion = 0x0C;
    static constexpr int kSmallestHeaderSize = 0x58;

    std::uint8_t version = 0; // the header's version byte
    QString formatLevel; // "3.0", "3.5", "4", "5" or "7"
    std::uint16_t codePage = 0; // as stored; 0 where the header stores none
    std::uint16_t effectiveCodePage = 0; // what names and text are decoded with
    CodePageSource codePageSource = CodePageSource::Header;
    bool codePageDecodable = true; // false: no converter knows it, and non-ASCII text is unknown
    QString languageDriver; // empty where the header stores none
    int blockSize = 0; // bytes
    int headerSize = 0; // bytes
    int recordSize = 0; // bytes
    std::uint32_t recordCount = 0;
    // The header's block counters (blocks in use, blocks in the file, first
    // and last block in use) and, where a lenient read measured it, the length
    // of the .DB file: together they tell whether the header fits the file.
    int usedBlocks = 0;
    int fileBlocks = 0;
    int firstBlock = 0;
    int lastBlock = 0;
    std::optional<std::uint64_t> fileLength;
    bool keyed = false;
    bool passwordProtected = false;
    std::optional<std::uint64_t> nextAutoIncrement; // only for tables with an autoincrement field; may pass 32 bits

    // How long the table file must be by the header's counts: the header and
    // every block it counts in the file. A file of another length was cut
    // short or grew past its blocks.
    std::uint64_t countedFileLength() const
    {
        return std::uint64_t(headerSize) + std::uint64_t(fileBlocks) * std::uint64_t(blockSize);
    }

    // The user's code page over the table's own, for reading its records
    // alike; 0 where the table was read in the one it states.
    std::uint16_t overrideCodePage() const
    {
        return codePageSource == CodePageSource::Override ? effectiveCodePage : 0;
    }
};

// The file behind one index definition.
struct IndexFile {
    QString fileName; // empty: a primary index whose .PX file is missing
    std::optional<bool> inStep; // nothing where the files cannot tell
};

// The files beside a table that belong to it, by role.
struct CompanionFiles {
    QString primaryIndex; // .PX
    QString validity; // .VAL
    QString blob; // .MB
    QStringList secondaryIndexes; // .Xnn and .XGn, as listed
};

// A companion file set aside while reading leniently, and why.
struct FileProblem {
    enum class Kind {
        Damaged, // does not hold together
        OutOfStep, // a sound file that no longer fits the table
        MissingField, // names a field the table does not have
    };
    QString fileName;
    Kind kind = Kind::Damaged;
    QString detail; // what is wrong with it
};

// A file of a database folder that was left out while reading, and why.
struct LeftOutFile {
    enum class Kind {
        NotATable, // a *.db file that is another program's, or gone since the listing
        ForeignFile, // another program's file under a companion's name
        NotAnIndex, // under an index file's name, bytes that are no index and no known program's file
        EmptyFile, // an index file of no bytes
        NotAFile, // a directory, or a link to nothing
        Removed, // removed since the folder was listed
    };
    QString table; // the table the file was found beside; a *.db file itself
    QString fileName;
    Kind kind = Kind::NotATable;
    QString detail; // what the file is, or what became of it

    // The note that says so: "FILE: DETAIL; left out".
    QString note() const;
};

// The notes of files left out, in their order.
QStringList notesOf(const std::vector<LeftOutFile>& files);

// One table as its files describe it: the field and index definitions the
// engine reports, in the engine's order, and everything else its files say
// about its structure. Filled in one call by readTable (TableReader.h);
// afterwards only a holder of them.
struct Table {
    QString name; // the file name as listed, extension included
    TFieldDefs fields;
    TIndexDefs indexes;
    TableProperties properties;
    std::vector<PhysicalField> physicalFields; // one per field
    std::vector<IndexFile> indexFiles; // one per index definition
    CompanionFiles companions;
    ValidityChecks validity;
    std::vector<LeftOutFile> leftOut; // files beside the table that were left out, and why
    std::vector<FileProblem> problems; // index files set aside when read leniently
};

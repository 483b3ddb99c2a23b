/*
 * Builds the content of a small sales database in memory: nine tables, returned in the order they
 * are added. Each block fills a TableContents with fields and, where wanted, a key, indexes, entry
 * rules and rows, and then appends it. Positions tie the parts of a block together: indexes count
 * fields from one, entry rules count them from zero, and the values of a row follow the field
 * list. A field added or moved therefore means going over all three.
 */
#include "SampleDatabase.h"

#include "tests/writer/RecordEncoding.h"

using namespace fixture;

std::vector<TableContents> sampleTables()
{
    std::vector<TableContents> tables;

    TableContents customer;
    customer.fileName = QStringLiteral("Customer.DB");
    customer.fields = {{"CustNo", Type::Long, 4},
                       {"Company", Type::Alpha, 30},
                       {"Addr1", Type::Alpha, 30},
                       {"City", Type::Alpha, 15},
                       {"Country", Type::Alpha, 20},
                       {"Phone", Type::Alpha, 15},
                       {"LastInvoiceDate", Type::Timestamp, 8},
                       {"Notes", Type::Memo, 60}};
    customer.primaryKeyFields = 1;
    // {2} is Company and {4} is City. Throughout the sample, an index without a name covers a
    // single field and has no flags, while one with several fields or a flag has a name.
    customer.indexes = {{"ByCompany", {2}, IndexBits::CaseInsensitive, true}, {"", {4}, 0, true}};
    // Position 1 is Company, the required field; CustNo would be 0.
    customer.validity = {{1, true, false}};
    customer.writeValidity = true;
    // A few rows, so that the data outputs have something to move.
    customer.records = {{encodeLong(1221), encodeAlpha("Kauai Dive Shoppe", 30), encodeAlpha("4-976 Sugarloaf Hwy", 30),
                         encodeAlpha("Kapaa Kauai", 15), encodeAlpha("US", 20), encodeAlpha("808-555-0269", 15),
                         encodeTimestamp(QDateTime(QDate(1995, 1, 30), QTime(15, 1, 52, 750))),
                         QByteArray("Pays on time.")},
                        {encodeLong(1231),
                         encodeAlpha("Unisco", 30),
                         encodeAlpha("PO Box Z-547", 30),
                         encodeAlpha("Freeport", 15),
                         encodeAlpha("Bahamas", 20),
                         encodeAlpha("809-555-3915", 15),
                         {},
                         {}},
                        {encodeLong(1351), encodeAlpha("Sight Diver", 30), encodeAlpha("1 Neptune Lane", 30),
                         encodeAlpha("Kato Paphos", 15), encodeAlpha("Cyprus", 20), encodeAlpha("357-6-876708", 15),
                         encodeTimestamp(QDateTime(QDate(1994, 11, 15), QTime(9, 30))),
                         QByteArray("Wants the catalogue every spring,\r\nby post.")}};
    tables.push_back(customer);

    TableContents orders;
    orders.fileName = QStringLiteral("Orders.DB");
    orders.fields = {{"OrderNo", Type::AutoInc, 4},    {"CustNo", Type::Long, 4},  {"SaleDate", Type::Date, 4},
                     {"ShipDate", Type::Timestamp, 8}, {"EmpNo", Type::Long, 4},   {"ShipVia", Type::Alpha, 7},
                     {"AmountPaid", Type::Money, 8},   {"Paid", Type::Logical, 1}, {"ShipTime", Type::Time, 4}};
    orders.primaryKeyFields = 1;
    // The second index is unique and descending over CustNo and SaleDate together. The two rows
    // below have different customers, so they keep it.
    orders.indexes = {{"", {2}, 0, true}, {"ByCustDate", {2, 3}, IndexBits::Unique | IndexBits::Descending, true}};
    // Positions 0, 1 and 4 are OrderNo, CustNo and EmpNo.
    orders.validity = {{0, true, false}, {1, true, false}, {4, true, true}};
    orders.writeValidity = true;
    // Customers 1351 and 1221 both exist in Customer, so the rows of the two tables can be joined.
    // An AutoInc value is encoded like a long, and a Money value like a number.
    orders.records = {{encodeLong(1003), encodeLong(1351), encodeDate(QDate(1988, 4, 12)),
                       encodeTimestamp(QDateTime(QDate(1988, 5, 3), QTime(0, 0))), encodeLong(114),
                       encodeAlpha("UPS", 7), encodeNumber(0), encodeLogical(false), encodeTime(QTime(12, 30))},
                      {encodeLong(1004),
                       encodeLong(1221),
                       encodeDate(QDate(1988, 4, 17)),
                       {},
                       encodeLong(145),
                       encodeAlpha("DHL", 7),
                       encodeNumber(3245.5),
                       encodeLogical(true),
                       {}}};
    tables.push_back(orders);

    TableContents items;
    items.fileName = QStringLiteral("Items.DB");
    items.fields = {{"OrderNo", Type::Long, 4},
                    {"ItemNo", Type::Short, 2},
                    {"PartNo", Type::Long, 4},
                    {"Qty", Type::Short, 2},
                    {"Discount", Type::Number, 8}};
    // The key takes the first two fields, so an ItemNo may come again under another OrderNo.
    items.primaryKeyFields = 2;
    items.indexes = {{"", {3}, 0, true}};
    tables.push_back(items);

    TableContents parts;
    parts.fileName = QStringLiteral("Parts.DB");
    parts.fields = {{"PartNo", Type::Long, 4},   {"VendorNo", Type::Long, 4}, {"Description", Type::Alpha, 30},
                    {"ListPrice", Type::Bcd, 2}, {"Cost", Type::Money, 8},    {"Picture", Type::Graphic, 10},
                    {"Spec", Type::FmtMemo, 20}, {"Code", Type::Bytes, 16}};
    parts.primaryKeyFields = 1;
    parts.indexes = {{"ByVendor", {2, 3}, IndexBits::CaseInsensitive, true}};
    tables.push_back(parts);

    TableContents vendors;
    vendors.fileName = QStringLiteral("Vendors.DB");
    vendors.fields = {{"VendorNo", Type::AutoInc, 4},
                      {"VendorName", Type::Alpha, 30},
                      {"Address", Type::Alpha, 30},
                      {"Phone", Type::Alpha, 15},
                      {"Preferred", Type::Logical, 1}};
    vendors.primaryKeyFields = 1;
    // The name differs from the index ByVendor of Parts in letter case only. An output that keeps
    // index names in one space without regard to case has to tell the two apart.
    vendors.indexes = {{"byvendor", {2}, IndexBits::CaseInsensitive, true}};
    vendors.validity = {{0, true, false}, {1, true, false}};
    vendors.writeValidity = true;
    vendors.records = {{encodeLong(2014), encodeAlpha("Cacor Corporation", 30), encodeAlpha("161 Southfield Rd", 30),
                        encodeAlpha("708-555-9555", 15), encodeLogical(true)},
                       {encodeLong(2641),
                        encodeAlpha("Underwater", 30),
                        encodeAlpha("50 N 3rd Street", 30),
                        {},
                        encodeLogical(false)}};
    tables.push_back(vendors);

    TableContents employee;
    employee.fileName = QStringLiteral("Employee.DB");
    employee.fields = {{"EmpNo", Type::Long, 4},     {"LastName", Type::Alpha, 20}, {"FirstName", Type::Alpha, 15},
                       {"PhoneExt", Type::Alpha, 4}, {"HireDate", Type::Date, 4},   {"Salary", Type::Money, 8},
                       {"Photo", Type::Ole, 10}};
    employee.primaryKeyFields = 1;
    employee.indexes = {{"ByName", {2, 3}, IndexBits::Unique | IndexBits::CaseInsensitive, true}};
    tables.push_back(employee);

    TableContents scratch;
    scratch.fileName = QStringLiteral("~Scratch.DB");
    scratch.fields = {{"Anything", Type::Alpha, 10}};
    tables.push_back(scratch);

    TableContents payroll;
    payroll.fileName = QStringLiteral("Payroll.DB");
    payroll.fields = {{"EmpNo", Type::Long, 4}, {"Salary", Type::Money, 8}, {"BankAccount", Type::Alpha, 24}};
    payroll.primaryKeyFields = 1;
    // The one table of the sample with a password. It has a row as well, so there is content
    // behind the password and not just a structure.
    payroll.password = kSamplePassword;
    payroll.records = {{encodeLong(2), encodeNumber(40000), encodeAlpha("DE89 3704 0044 0532 0130 00", 24)}};
    tables.push_back(payroll);

    TableContents history;
    history.fileName = QStringLiteral("History.db");
    history.version = 0x09;
    // Code page and driver name go together, so change them together. The other tables leave both,
    // and the version, at their defaults.
    history.codePage = 850;
    history.driverName = "intl850";
    history.fields = {
        {"CustNo", Type::Long, 4}, {"Year", Type::Short, 2}, {"Total", Type::Money, 8}, {"Remark", Type::Alpha, 40}};
    // The table sets no primaryKeyFields, and this index on CustNo ends in false where the other
    // indexes of the sample end in true.
    history.indexes = {{"", {1}, 0, false}};
    tables.push_back(history);

    return tables;
}

// make-large-database DIRECTORY TABLES: writes (or finds) the benchmarks'
// database of that many tables, for timing whole programs over it.
#include "LargeDatabase.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool counted = false;
    const int tables = arguments.value(2).toInt(&counted);
    if (arguments.size() != 3 || !counted || tables <= 0) {
        std::fprintf(stderr, "usage: make-large-database DIRECTORY TABLES\n");
        return 2;
    }
    std::printf("%s\n", largeDatabase(arguments[1], tables).toUtf8().constData());
    return 0;
}

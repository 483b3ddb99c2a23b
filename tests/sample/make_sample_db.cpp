// Writes the sample database into the directory given on the command line.
#include "SampleDatabase.h"

#include <cstdio>
#include <exception>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-sample-db DIRECTORY\n");
        return 1;
    }
    try {
        for (const fixture::TableContents& table : sampleTables())
            fixture::writeTable(QString::fromLocal8Bit(argv[1]), table);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

// read-heads FOLDER: the plain program the dump tool's speed is measured against.
#include "ReadHeads.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: read-heads FOLDER\n");
        return 1;
    }
    std::printf("%llu bytes\n", static_cast<unsigned long long>(readFirst4KiBOfDefinitionFiles(argv[1])));
    return 0;
}

#pragma once

#include <QStringList>
#include <optional>

// What tessarune-dump reads, where its output must never land.
struct ReadPlaces {
    QStringList folders; // the folders of the databases read
    QStringList files; // documents read, such as a saved structure of --diff
};

// Why the output file may not be written, when it may not: it lies in one of
// the folders or is one of the files, once followed through symbolic links
// (a dangling one too, since opening it would create its target) and the
// links of its folders, or it is a hard link of a file there. Nothing is
// created or changed to find out.
std::optional<QString> outputRefusal(const QString& outputFile, const ReadPlaces& read);

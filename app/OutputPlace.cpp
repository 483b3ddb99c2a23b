#include "OutputPlace.h"

#include "engine/NativePath.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Where writing the path would put the bytes: every symbolic link on the way
// followed, the last one even when its target does not exist yet.
fs::path writtenPlace(const fs::path& path)
{
    std::error_code error;
    const fs::path place = linkEnd(fs::absolute(path, error));
    const fs::path folder = fs::weakly_canonical(place.parent_path(), error);
    return error ? place.lexically_normal() : folder / place.filename();
}

bool sameFile(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

// A hard link of a file of the folder, under another name elsewhere.
bool linkedIntoFolder(const fs::path& output, const fs::path& folder)
{
    std::error_code error;
    if (!fs::is_regular_file(output, error) || fs::hard_link_count(output, error) < 2 || error)
        return false;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (sameFile(it->path(), output))
            return true;
    }
    return false;
}

} // namespace

std::optional<QString> outputRefusal(const QString& outputFile, const ReadPlaces& read)
{
    const fs::path place = writtenPlace(fileSystemPathOf(outputFile));
    for (const QString& folder : read.folders) {
        const fs::path readFolder = fileSystemPathOf(folder);
        if (sameFile(place.parent_path(), readFolder) || sameFile(place, readFolder)
            || linkedIntoFolder(place, readFolder))
            return QStringLiteral("the output %1 leads into the folder of the database %2, where nothing is "
                                  "ever written: write it elsewhere")
                .arg(outputFile, folder);
    }
    for (const QString& file : read.files) {
        if (sameFile(place, fileSystemPathOf(file)))
            return QStringLiteral("the output %1 is %2, which is being read: write it elsewhere").arg(outputFile, file);
    }
    return std::nullopt;
}

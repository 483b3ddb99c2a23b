/*
 * Takes a writer through a model already in memory, start to finish.
 */
#include "ReportWriter.h"

void writeModel(ReportWriter& writer, const DatabaseModel& model)
{
    writer.begin(model);
    for (const Table& table : model.tables)
        writer.table(table);
    writer.finish();
}

// The diagram's drawings are made by dot in processes of their own: they come
// back in the order of their sources, exactly as the dot program draws them,
// and a source Graphviz cannot read is a failure that says why.
#include "report/GraphvizLayout.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A graph of tables - 1 boxes linked to the first, whose texts come back in
// other fonts and sizes: "Id" as a bold name, a plain field and an arrow's
// label, so that a text measured once and reused in the wrong font would move
// the drawing.
QByteArray source(int tables)
{
    QByteArray dot = "digraph g" + QByteArray::number(tables)
        + " {\n"
          "  graph [rankdir=LR, fontname=\"DejaVu Sans\", id=\"diagram-"
        + QByteArray::number(tables)
        + "\"];\n"
          "  node [shape=plain, fontname=\"DejaVu Sans\", fontsize=10];\n"
          "  edge [fontname=\"DejaVu Sans\", fontsize=8];\n";
    for (int t = 0; t < tables; ++t) {
        const QByteArray name = t % 3 ? "T" + QByteArray::number(t) : "Id";
        dot += "  t" + QByteArray::number(t) + " [label=<<TABLE BORDER=\"1\" CELLBORDER=\"0\"><TR><TD><B>" + name
            + "</B></TD></TR><TR><TD ALIGN=\"LEFT\">Id</TD></TR></TABLE>>];\n";
    }
    for (int t = 1; t < tables; ++t) {
        dot += "  t" + QByteArray::number(t) + " -> t0 [label=<Id<BR/>Id &#8594; Id>" + (t % 2 ? ", fontsize=10" : "")
            + "];\n";
    }
    return dot + "}\n";
}

QByteArray drawnByDot(const QByteArray& source)
{
    QProcess dot;
    dot.start(QStringLiteral("dot"), {QStringLiteral("-Tsvg")});
    dot.write(source);
    dot.closeWriteChannel();
    if (!dot.waitForFinished(60000) || dot.exitCode() != 0)
        ADD_FAILURE() << "dot failed: " << dot.readAllStandardError().toStdString();
    const QByteArray svg = dot.readAllStandardOutput();
    return svg.mid(svg.indexOf("<svg"));
}

} // namespace

TEST(GraphvizLayout, DrawingsComeInTheOrderOfTheSourcesAsDotDrawsThem)
{
    // Sizes out of order, so that the processes' shares interleave.
    std::vector<QByteArray> sources;
    for (int i = 0; i < 12; ++i)
        sources.push_back(source(2 + (i * 7) % 12));
    int meanwhile = 0;
    const std::vector<QByteArray> drawings = svgDrawings(sources, [&] { ++meanwhile; });
    EXPECT_EQ(meanwhile, 1);
    ASSERT_EQ(drawings.size(), sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i)
        EXPECT_EQ(drawings[i], drawnByDot(sources[i])) << "source " << i;
}

TEST(GraphvizLayout, ASourceGraphvizCannotReadFailsWithItsReason)
{
    try {
        svgDrawings({source(3), "digraph broken { a -> ; }\n", source(4)}, [] {});
        FAIL() << "no failure";
    } catch (const std::runtime_error& failure) {
        EXPECT_EQ(std::string(failure.what()), "the diagram cannot be read: syntax error in line 1 near ';'");
    }
}

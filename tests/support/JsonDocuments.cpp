/*
 * Gives the tests JSON in two forms to compare: the bytes the report writer produces through a
 * real file, and the bytes Qt's own writer produces, adjusted to the reports' escaping. Parsing
 * and writing problems are recorded as gtest failures, and the functions still return a value.
 */
#include "tests/support/JsonDocuments.h"

#include "catalogue/VisibleText.h"
#include "report/JsonReport.h"
#include "report/ReportOutput.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

QByteArray jsonReportBytes(const DatabaseModel& model)
{
    QTemporaryDir work;
    const QString path = work.path() + QStringLiteral("/report.json");
    {
        // The block ends the output's life before the file is read back.
        ReportOutput out(path);
        writeJsonReport(model, out);
        EXPECT_FALSE(out.finish().has_value());
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QJsonObject parsedObject(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_TRUE(document.isObject());
    return document.object();
}

QByteArray qtWrittenDocument(const QJsonObject& document)
{
    // Outside strings Qt's JSON is ASCII, and it escapes the controls below
    // DEL and writes the halves of a broken pair as escapes: every other
    // character is whole and stands in a string.
    const QString text = QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented));
    QString escaped;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        const qsizetype units = pair ? 2 : 1;
        if (code >= 0x7F && isInvisibleCharacter(code)) {
            for (qsizetype k = 0; k < units; ++k)
                escaped += QStringLiteral("\\u%1").arg(text[i + k].unicode(), 4, 16, QLatin1Char('0'));
        } else {
            escaped += text.mid(i, units);
        }
        // Steps over the second half of a pair, which has been handled already.
        i += units - 1;
    }
    return escaped.toUtf8();
}

QByteArray qtWrittenValue(const QJsonValue& value)
{
    // A Qt document holds only an array or an object at its top, so the value is wrapped in an
    // array and the two brackets are cut off again.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

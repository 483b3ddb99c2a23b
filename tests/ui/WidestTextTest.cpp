// The widest of many texts, found without measuring each, must be the one
// that measuring each would find.
#include "ui/WidestText.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <random>

namespace {

// Compares widestText() with a plain loop that measures each text and keeps the widest. On a tie
// the loop keeps the first text, so the tests compare widths and never require the same string.
// Hand-picked cases cover texts whose width is hard to foresee from their characters, each run
// alone and among ordinary names; random names then look for combinations nobody thought of. Both
// tests measure with the application's font and so need a running QApplication.
WidestText measuredOneByOne(const QFontMetrics& metrics, const QStringList& texts)
{
    WidestText widest;
    for (const QString& text : texts) {
        const int width = metrics.horizontalAdvance(text);
        if (width > widest.width)
            widest = {text, width};
    }
    return widest;
}

// Enough ordinary names around the texts of a case that the quick way is taken.
QStringList amongOrdinaryNames(const QStringList& texts)
{
    QStringList all;
    for (int i = 0; i < 200; ++i)
        all << QStringLiteral("Field_%1").arg(i);
    // The texts come last, after Field_0 to Field_199, so the search has to get past all the
    // ordinary names to find them.
    all << texts;
    return all;
}

} // namespace

TEST(WidestText, IsTheOneThatMeasuringEachFinds)
{
    const QFontMetrics metrics(QApplication::font());
    const struct {
        const char* what;
        QStringList texts;
    } cases[] = {
        {"more narrow characters lose to fewer wide ones",
         {QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiiiiiii"), QStringLiteral("WWWWWWWWWWWWWWWWWWW")}},
        {"kerned pairs", {QStringLiteral("AVAVAVAVAVAVAVAVAVAVAV"), QStringLiteral("To_Ta_Te_Yo_Ya_Wa_LT_VA")}},
        {"ligatures", {QStringLiteral("ffi_ffl_fi_fl_ffi_ffl_fi_fl_ffi"), QStringLiteral("office_official_fluffier")}},
        {"combining marks count as nothing or as much as shaping says",
         {QString(40, QChar(u'e')) + QString(40, QChar(0x0301)), QStringLiteral("eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee")}},
        {"other scripts",
         {QString::fromUtf8("بيانات_العملاء_والموردين_الرئيسية"), QString::fromUtf8("顧客マスターテーブル一覧"),
          QString::fromUtf8("Ελληνικά_ονόματα_πεδίων")}},
        {"control characters",
         {QStringLiteral("line\nbreak\tand\x01"
                         "control_characters_in_a_name")}},
        {"the widest comes first", {QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"), QStringLiteral("a")}},
    };
    for (const auto& test : cases) {
        // A case of two texts runs once with 2 and once with 202, and the failure message gives
        // the count so that the two runs can be told apart.
        for (const QStringList& texts : {test.texts, amongOrdinaryNames(test.texts)}) {
            const WidestText expected = measuredOneByOne(metrics, texts);
            const WidestText found = widestText(metrics, texts);
            EXPECT_EQ(found.width, expected.width) << test.what << ", " << texts.size() << " texts";
            // Measures the returned text again, since a right width paired with the wrong text
            // would pass the check above.
            EXPECT_EQ(metrics.horizontalAdvance(found.text), expected.width) << test.what;
        }
    }
    // With nothing to measure, the width must be 0.
    EXPECT_EQ(widestText(metrics, {}).width, 0);
}

TEST(WidestText, AgreesWithMeasuringEachOnRandomNames)
{
    const QFontMetrics metrics(QApplication::font());
    const QString alphabet = QString::fromUtf8("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_ #.-/"
                                               "äöüßéèçñÅØÆřžšıİ");
    // A fixed seed, so a round that fails can be run again with the same names.
    std::mt19937 random(20261216);
    for (int round = 0; round < 50; ++round) {
        QStringList texts;
        // With 300 names a round is larger than the 200 that amongOrdinaryNames() adds, so the
        // quick way is taken here too. Lengths run from 1 to 30, so no name is empty.
        for (int i = 0; i < 300; ++i) {
            QString text;
            const int length = std::uniform_int_distribution<int>(1, 30)(random);
            for (int c = 0; c < length; ++c)
                text += alphabet[std::uniform_int_distribution<qsizetype>(0, alphabet.size() - 1)(random)];
            texts << text;
        }
        EXPECT_EQ(widestText(metrics, texts).width, measuredOneByOne(metrics, texts).width) << "round " << round;
    }
}

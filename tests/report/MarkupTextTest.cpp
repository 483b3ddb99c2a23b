// Names go into the data dictionary's markup through short cuts for the
// names that need no escaping; each must come out as markupText makes it.
#include "report/MarkupText.h"

#include <gtest/gtest.h>

TEST(MarkupText, NamesComeOutAsMarkupTextMakesThem)
{
    const QString names[] = {
        QStringLiteral("CUSTOMER.DB"),
        QString::fromUtf8("Заказы.DB"),
        QString::fromUtf8("לקוחות"),
        QString::fromUtf8("Emoji \U0001F600 name"),
        QStringLiteral("<script>&\"'"),
        QString::fromUtf8("Счёт<b>"),
        QString::fromUtf8("invoice\u202Egpj.exe"),
        QString::fromUtf8("AB\u200BC"),
        QStringLiteral("tab\there"),
        QStringLiteral("back\\slash"),
        QString(QChar(0xD800)) + QStringLiteral("lone"),
        QStringLiteral("del\x7F"),
        QString(),
    };
    for (const QString& name : names) {
        Markup markup;
        markup << asText(name);
        EXPECT_EQ(QByteArray::fromStdString(markup.bytes()), markupText(name).toUtf8()) << name.toStdString();
    }
    EXPECT_EQ(markupText(QString::fromUtf8("invoice\u202Egpj")), QStringLiteral("invoice\\u202egpj"));
}

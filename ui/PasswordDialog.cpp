#include "PasswordDialog.h"

#include "ShownNames.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

std::optional<QString> askTablePassword(const QString& tableName, bool retry)
{
    QInputDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Tessarune"));
    dialog.setTextEchoMode(QLineEdit::Password);
    const QString wrong = retry ? QStringLiteral("That password is wrong.\n") : QString();
    dialog.setLabelText(wrong
                        + QStringLiteral("The table %1 is password protected.\nPassword:").arg(shownName(tableName)));
    // The table name comes from a file name: never let it be read as markup.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

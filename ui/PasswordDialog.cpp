#include "PasswordDialog.h"

#include <QInputDialog>
#include <QLineEdit>

std::optional<QString> askTablePassword(const QString& tableName)
{
    bool accepted = false;
    const QString password = QInputDialog::getText(
        nullptr, QStringLiteral("Tessarune"),
        QStringLiteral("The table %1 is password protected.\nPassword:").arg(tableName), QLineEdit::Password,
        QString(), &accepted);
    if (!accepted)
        return std::nullopt;
    return password;
}

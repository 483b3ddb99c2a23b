#pragma once

#include <QString>
#include <optional>

// Asks for the password of a protected table in a masked field; nothing
// when the user cancels.
std::optional<QString> askTablePassword(const QString& tableName);

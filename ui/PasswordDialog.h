#pragma once

#include <QString>
#include <optional>

// Asks for the password of a protected table in a masked field, saying so
// when the password given before did not fit; nothing when the user cancels.
std::optional<QString> askTablePassword(const QString& tableName, bool retry);

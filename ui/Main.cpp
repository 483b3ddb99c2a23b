/*
 * Holds the database name shared across the program, preset to "UserData".
 */
#include "Main.h"

QString DBName = QStringLiteral("UserData");

#pragma once

#include <QString>

// The database to inspect: "UserData" until the command line names another.
extern QString DBName;

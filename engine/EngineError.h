#pragma once

#include <QString>
#include <stdexcept>

// An error the engine reports to its caller: the message names the table or
// database and says what is wrong, in words a user can act on.
class EngineError : public std::runtime_error {
public:
    explicit EngineError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) { }
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A protected table for which no held password fits.
class PasswordRequired : public EngineError {
public:
    explicit PasswordRequired(const QString& tableName);
};

// A fault found in the bytes of one file; the caller adds which table it is.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

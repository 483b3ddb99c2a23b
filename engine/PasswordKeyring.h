#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>

// Asks the user for the password of the named table; nothing means cancel.
// retry is true when the password given last time did not fit.
using PasswordPrompt = std::function<std::optional<QString>(const QString& tableName, bool retry)>;

// The passwords of protected tables, held only as the checksums the table
// headers store, and the prompt that asks for a missing one.
class PasswordKeyring {
public:
    // Remembers a password for every later table; an empty one is ignored.
    void add(const QString& password);
    // Remembers a password by the checksum protected tables store for it.
    void addKey(std::uint32_t key) { keys_.insert(key); }
    void setPrompt(PasswordPrompt prompt) { prompt_ = std::move(prompt); }

    // Returns once a held password fits the key; asks the prompt while none
    // does. Raises EngineError naming the table when it stays locked.
    void unlock(const QString& tableName, std::uint32_t key);

private:
    std::set<std::uint32_t> keys_;
    PasswordPrompt prompt_;
};

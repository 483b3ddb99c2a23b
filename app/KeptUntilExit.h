#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// Keeps a value until the program ends, never freed: the model of thousands
// of tables is made of small blocks, which take a sixth of an SQL script's
// time to free one by one, while the system takes a process's memory back
// at once (bench/README.md, "Memory left to the system at the end"). What is
// kept stays reachable, so a leak checker reports none of it.
template <typename T>
void keepUntilExit(T&& value)
{
    static auto* const kept = new std::vector<std::shared_ptr<void>>;
    kept->push_back(std::make_shared<std::decay_t<T>>(std::forward<T>(value)));
}

#pragma once

#include <cstddef>
#include <vector>

// The order in which to create tables so that every master comes before its
// details: mastersOf[i] lists the tables table i refers to, by index (itself
// too, perhaps). Tables keep their given order, except that the masters of a
// table move up to just before it. Tables that refer to each other in a
// circle come together, in their given order.
std::vector<std::size_t> creationOrder(const std::vector<std::vector<std::size_t>>& mastersOf);

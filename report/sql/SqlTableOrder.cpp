#include "SqlTableOrder.h"

#include <algorithm>
#include <optional>

namespace {

// Tarjan's strongly connected components: with edges from a detail to its
// masters, a component is complete only after every component it refers to,
// so the components come out in an order that creates masters first.
class Components {
public:
    explicit Components(const std::vector<std::vector<std::size_t>>& mastersOf)
        : mastersOf_(mastersOf), number_(mastersOf.size()), low_(mastersOf.size()), onStack_(mastersOf.size(), false)
    {
    }

    std::vector<std::size_t> order()
    {
        for (std::size_t table = 0; table < mastersOf_.size(); ++table) {
            if (!number_[table])
                visit(table);
        }
        return std::move(order_);
    }

private:
    void visit(std::size_t table)
    {
        number_[table] = low_[table] = next_++;
        stack_.push_back(table);
        onStack_[table] = true;
        for (const std::size_t master : mastersOf_[table]) {
            if (!number_[master]) {
                visit(master);
                low_[table] = std::min(low_[table], low_[master]);
            } else if (onStack_[master]) {
                low_[table] = std::min(low_[table], *number_[master]);
            }
        }
        if (low_[table] != *number_[table])
            return;
        // The component's members, from the top of the stack down to this
        // table, go out in their given order.
        const std::size_t first = order_.size();
        std::size_t member = 0;
        do {
            member = stack_.back();
            stack_.pop_back();
            onStack_[member] = false;
            order_.push_back(member);
        } while (member != table);
        std::sort(order_.begin() + std::ptrdiff_t(first), order_.end());
    }

    const std::vector<std::vector<std::size_t>>& mastersOf_;
    std::vector<std::optional<std::size_t>> number_;
    std::vector<std::size_t> low_;
    std::vector<bool> onStack_;
    std::vector<std::size_t> stack_;
    std::vector<std::size_t> order_;
    std::size_t next_ = 0;
};

} // namespace

std::vector<std::size_t> creationOrder(const std::vector<std::vector<std::size_t>>& mastersOf)
{
    return Components(mastersOf).order();
}

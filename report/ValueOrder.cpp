/*
 * Tells whether a field's minimum exceeds its maximum by visiting both values with Order, whose
 * overloads compare two values of the same kind and give nothing for other pairs.
 */
#include "ValueOrder.h"

#include <compare>

namespace {

// The order of two values of one kind; nothing where they have none that
// holds in every database.
struct Order {
    std::optional<std::partial_ordering> operator()(std::int64_t a, std::int64_t b) const { return a <=> b; }
    std::optional<std::partial_ordering> operator()(double a, double b) const { return a <=> b; }
    std::optional<std::partial_ordering> operator()(const DecimalValue& a, const DecimalValue& b) const
    {
        return a.digits.toDouble() <=> b.digits.toDouble();
    }
    std::optional<std::partial_ordering> operator()(const QDate& a, const QDate& b) const
    {
        return a.toJulianDay() <=> b.toJulianDay();
    }
    std::optional<std::partial_ordering> operator()(const QTime& a, const QTime& b) const
    {
        return a.msecsSinceStartOfDay() <=> b.msecsSinceStartOfDay();
    }
    std::optional<std::partial_ordering> operator()(const QDateTime& a, const QDateTime& b) const
    {
        // The date decides unless equal: 2 January 00:00 is above 1 January 23:00, whatever the
        // times.
        const auto byDate = a.date().toJulianDay() <=> b.date().toJulianDay();
        return byDate != 0 ? byDate : a.time().msecsSinceStartOfDay() <=> b.time().msecsSinceStartOfDay();
    }
    // Takes every pair without an overload of its own, such as mixed kinds, text or blank.
    template <typename A, typename B>
    std::optional<std::partial_ordering> operator()(const A&, const B&) const
    {
        return std::nullopt;
    }
};

} // namespace

bool boundsReversed(const FieldChecks& checks)
{
    if (!checks.minimum || !checks.maximum)
        return false;
    const auto order = std::visit(Order{}, *checks.minimum, *checks.maximum);
    // An unordered result, as from a NaN, is not greater, so such bounds do not count as reversed.
    return order && *order == std::partial_ordering::greater;
}

/*
 * Keeps the expected square of the points still to come, in one row of upper totals for each set
 * of used categories. fromValues lets values in only if they agree with a strategy table, and
 * finalVariance needs that same table to turn a square into a variance.
 */
#include "core/bestplay/spreadtable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int UpperTotals = StrategyTable::UpperTotals;
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

std::size_t rowOf(CategorySet used)
{
    return std::size_t(used & AllCategories) * UpperTotals;
}

} // namespace

SpreadTable::SpreadTable()
    : m_values(StrategyTable::StateCount, NotANumber)
{
}

SpreadTable::SpreadTable(std::vector<double> values)
    : m_values(std::move(values))
{
}

std::optional<SpreadTable> SpreadTable::fromValues(std::vector<double> values, const StrategyTable &table)
{
    if (values.size() != std::size_t(StrategyTable::StateCount))
        return std::nullopt;
    constexpr double Most = double(StrategyTable::MostPointsToCome) * StrategyTable::MostPointsToCome;
    for (unsigned used = 0; used <= AllCategories; ++used) {
        const double *row = values.data() + rowOf(CategorySet(used));
        // The entry of the highest upper total decides for the whole row, here as in isSolved.
        const bool solved = !std::isnan(row[UpperTotals - 1]);
        if (solved && !table.isSolved(CategorySet(used)))
            return std::nullopt;
        for (int upperTotal = 0; upperTotal < UpperTotals; ++upperTotal) {
            const double value = row[upperTotal];
            const double points = table.stateValue(CategorySet(used), upperTotal);
            // Where either table has no value, the entry must be NaN, so a stray number rejects
            // the whole table.
            if (!solved || std::isnan(points)) {
                if (!std::isnan(value))
                    return std::nullopt;
                continue;
            }
            // The expected square is never below the square of the expectation; a little
            // room is left for rounding where the points to come hardly vary.
            if (!(value >= points * points * (1 - 1e-12) - 1e-9 && value <= Most))
                return std::nullopt;
        }
    }
    return SpreadTable(std::move(values));
}

double SpreadTable::stateValue(CategorySet used, int upperTotal) const
{
    return m_values[rowOf(used) + std::clamp(upperTotal, 0, UpperTotals - 1)];
}

double SpreadTable::finalVariance(const StrategyTable &table, const CardState &card) const
{
    const double points = table.stateValue(card.used, card.upperTotal);
    // The variance is the expected square less the square of the expectation: 500 and 20 give 100.
    // Rounding may take it just below zero, hence the floor. An unsolved state also gives 0,
    // because std::max keeps its first argument when the second is NaN.
    return std::max(0.0, stateValue(card.used, card.upperTotal) - points * points);
}

bool SpreadTable::isSolved(CategorySet used) const
{
    return !std::isnan(m_values[rowOf(used) + UpperTotals - 1]);
}

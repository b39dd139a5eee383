#pragma once

#include "core/bestplay/strategy.h"

#include <cstddef>
#include <optional>
#include <vector>

// How far a card's final total strays from its expected one under best play: for every card
// state of the strategy table, the expected square of the points still to come when every
// choice is the one best play makes. With the strategy table's expected points this gives
// the variance of the final total, which is what playing to win against another card needs.
class SpreadTable
{
public:
    // A table with nothing solved.
    SpreadTable();

    // A table of StrategyTable::StateCount values in the order of values(), for the cards of
    // `table`. None unless every value of a solved set lies between the square of the
    // expected points to come and the square of the most points within reach where `table`
    // holds a value, and is not a number elsewhere; a set `table` has not solved cannot be
    // solved here, while a set not solved here has only values that are not a number.
    static std::optional<SpreadTable> fromValues(std::vector<double> values, const StrategyTable &table);

    // The expected square of the points still to come; not a number where the strategy
    // table has no value or the set is not solved. Upper totals of the threshold and more
    // count as the threshold.
    double stateValue(CategorySet used, int upperTotal) const;

    // The variance of the card's final total under best play.
    double finalVariance(const StrategyTable &table, const CardState &card) const;

    bool isSolved(CategorySet used) const;

    // By set of used categories, then upper total, as the strategy table's.
    const std::vector<double> &values() const { return m_values; }

    std::size_t memoryBytes() const { return m_values.capacity() * sizeof(double); }

private:
    explicit SpreadTable(std::vector<double> values);

    std::vector<double> m_values;
};

// Solves the spread of `table`'s play by the same pass over the card states, from full
// cards back to the start set of the options (the sets `table` has solved). Safe to run on
// any thread; none when stopped.
std::optional<SpreadTable> computeSpreadTable(const StrategyTable &table, const StrategyOptions &options = {});

/*
 * Goes over the measurements twice, first for their mean, then for the squared deviations.
 */
#pragma once

#include <cmath>
#include <vector>

// The mean of a benchmark's measurements and its standard error.
struct Average
{
    double mean = 0.0;
    double standardError = 0.0;
};

inline Average average(const std::vector<double> &values)
{
    const double n = double(values.size());
    double sum = 0.0;
    for (const double value : values)
        sum += value;
    const double mean = sum / n;
    double squares = 0.0;
    for (const double value : values)
        squares += (value - mean) * (value - mean);
    // Needs two values or more, since n - 1 divides: 1 and 3 give 2 and 1.
    return { mean, std::sqrt(squares / (n - 1) / n) };
}

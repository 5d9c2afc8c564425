#include "results/NominalGuess.h"

#include "automation/BasicConversions.h"

#include <cmath>

namespace quorvane {

namespace {

// Integer division of two reals as the Basic runtime does it: both operands rounded to the
// nearest integer (halves to even) first, the quotient truncated toward zero. Done in doubles so
// that values beyond the 32-bit range give a result instead of an overflow.
double integerDivide(double dividend, double divisor)
{
    return std::trunc(basic::roundHalfEven(dividend) / basic::roundHalfEven(divisor));
}

} // namespace

std::optional<double> TryGuessStep(double actual, double low, double high, double step)
{
    if (high - low < step)
        return std::nullopt;

    double first = 0;
    double last = 0;
    if (step >= 1) {
        first = step * integerDivide(low, step);
        last = step * (integerDivide(high, step) + 1);
    } else {
        first = std::floor(low);
        last = std::floor(high + 1);
    }

    constexpr double noCandidate = 100;
    double best = noCandidate;
    double value = 0;
    for (double c = first; c <= last;) {
        const double distance = std::fabs(actual - c);
        if (distance < best) {
            best = distance;
            value = c;
        }
        const double next = c + step;
        // Far beyond any machine's range the step vanishes in the rounding of c (or c is
        // infinite); the walk would never end there.
        if (!(next > c))
            break;
        c = next;
    }

    if (best == noCandidate)
        return std::nullopt;
    if (best < GuessOnGridDistance)
        value = actual;
    return value;
}

double GuessNominal(double actual, double low, double high)
{
    for (const double step : GuessSteps) {
        if (const std::optional<double> value = TryGuessStep(actual, low, high, step))
            return *value;
    }
    return actual;
}

double GuessNominalWithin(double actual, double tolerance, double range)
{
    const bool negative = actual < 0;
    const double a = std::fabs(actual);
    const double halfWidth = tolerance * range;
    const double guess = GuessNominal(a, a - halfWidth, a + halfWidth);
    return negative ? -guess : guess;
}

} // namespace quorvane

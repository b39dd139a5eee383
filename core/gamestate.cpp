#include "core/gamestate.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace {

const char *const upperCaptions[UpperCategoryCount] = { "Ones", "Twos", "Threes", "Fours", "Fives", "Sixes" };
const char *const lowerCaptions[LowerCategoryCount] = {
    "Three of a Kind", "Four of a Kind", "Full House", "PENDARO", "Chance", "Small Straight", "Large Straight",
};

bool isSkipped(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// from_chars reports numbers beyond double's range without a value; work out from the
// position of the first significant digit whether it is too large (infinity) or too small (0).
double outOfRange(const std::string &mantissa, long long exponent, bool negative)
{
    long long magnitude = 0;
    const auto point = mantissa.find('.');
    const auto first = mantissa.find_first_of("123456789");
    if (first == std::string::npos)
        return negative ? -0.0 : 0.0;
    const auto pointAt = point == std::string::npos ? mantissa.size() : point;
    magnitude = first < pointAt ? static_cast<long long>(pointAt - first) : -static_cast<long long>(first - pointAt);
    if (magnitude + exponent > 0)
        return negative ? -HUGE_VAL : HUGE_VAL;
    return negative ? -0.0 : 0.0;
}

} // namespace

QString upperCaption(int index)
{
    return index >= 0 && index < UpperCategoryCount ? QString::fromLatin1(upperCaptions[index]) : QString();
}

QString lowerCaption(int index)
{
    return index >= 0 && index < LowerCategoryCount ? QString::fromLatin1(lowerCaptions[index]) : QString();
}

GameState &game()
{
    static GameState state;
    return state;
}

void resetGame()
{
    game() = GameState {};
}

QString NumberText(double number)
{
    QString digits;
    if (number == std::trunc(number) && std::abs(number) < 1e15)
        digits = QString::number(static_cast<qint64>(number));
    else
        digits = QString::number(number, 'g', 15).toUpper();
    if (digits.startsWith(u'-'))
        return digits;
    return u' ' + digits;
}

double TextValue(QStringView text)
{
    std::string mantissa;
    bool negative = false;
    bool started = false;
    bool seenDigit = false;
    bool seenPoint = false;

    qsizetype i = 0;
    const qsizetype n = text.size();
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (isSkipped(c))
            continue;
        if (isDigit(c)) {
            mantissa += char(c.unicode());
            seenDigit = true;
        } else if (c == u'.' && !seenPoint) {
            mantissa += '.';
            seenPoint = true;
        } else if ((c == u'+' || c == u'-') && !started) {
            negative = c == u'-';
        } else {
            break;
        }
        started = true;
    }
    if (!seenDigit)
        return 0.0;

    // An exponent counts only when at least one digit follows the letter (and its sign).
    long long exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        bool expNegative = false;
        bool expSign = false;
        bool expDigit = false;
        long long value = 0;
        for (; j < n; ++j) {
            const QChar c = text[j];
            if (isSkipped(c))
                continue;
            if (isDigit(c)) {
                expDigit = true;
                if (value < 1'000'000'000)
                    value = value * 10 + (c.unicode() - u'0');
            } else if ((c == u'+' || c == u'-') && !expSign && !expDigit) {
                expNegative = c == u'-';
                expSign = true;
            } else {
                break;
            }
        }
        if (expDigit)
            exponent = expNegative ? -value : value;
    }

    std::string number = mantissa;
    if (exponent != 0)
        number += 'e' + std::to_string(exponent);
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return outOfRange(mantissa, exponent, negative);
    return negative ? -value : value;
}

int roundToInteger(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(value);
    if (rounded >= double(INT_MAX))
        return INT_MAX;
    if (rounded <= double(INT_MIN))
        return INT_MIN;
    return static_cast<int>(rounded);
}

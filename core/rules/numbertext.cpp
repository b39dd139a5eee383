#include "core/rules/numbertext.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace {

// The grammar reads text of QChars and, for file lines, bytes taken as Latin-1; both give
// a character as a UTF-16 code unit. Only ASCII characters can be part of a number, so a
// UTF-8 or Windows-1252 line read as Latin-1 gives the same reading as its decoded text.
char16_t charAt(QStringView text, qsizetype i)
{
    return text[i].unicode();
}

char16_t charAt(QByteArrayView text, qsizetype i)
{
    return uchar(text[i]);
}

bool isSkipped(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Whole numbers of up to this many digits are added up exactly as they are read.
constexpr int ExactDigits = 15;

// from_chars reports numbers beyond double's range without a value; work out from the
// position of the first significant digit whether it is too large (infinity) or too small (0).
double outOfRange(const std::string &mantissa, long long exponent, bool negative)
{
    const auto point = mantissa.find('.');
    const auto first = mantissa.find_first_of("123456789");
    if (first == std::string::npos)
        return negative ? -0.0 : 0.0;
    const auto pointAt = point == std::string::npos ? mantissa.size() : point;
    const long long magnitude
        = first < pointAt ? static_cast<long long>(pointAt - first) : -static_cast<long long>(first - pointAt);
    if (magnitude + exponent > 0)
        return negative ? -HUGE_VAL : HUGE_VAL;
    return negative ? -0.0 : 0.0;
}

// Reads an exponent after its letter at text[at]; counts only when a digit follows the
// letter (and its sign). Returns the end of the exponent, or at when there is none.
template <typename Text> qsizetype readExponent(Text text, qsizetype at, long long &exponent)
{
    bool negative = false;
    bool sign = false;
    bool digit = false;
    long long value = 0;
    qsizetype end = at;
    for (qsizetype j = at + 1; j < text.size(); ++j) {
        const char16_t c = charAt(text, j);
        if (isSkipped(c))
            continue;
        if (isDigit(c)) {
            digit = true;
            end = j + 1;
            if (value < 1'000'000'000)
                value = value * 10 + (c - u'0');
        } else if ((c == u'+' || c == u'-') && !sign && !digit) {
            negative = c == u'-';
            sign = true;
        } else {
            break;
        }
    }
    if (!digit)
        return at;
    exponent = negative ? -value : value;
    return end;
}

// Blanks, then up to ExactDigits digits, then the end of the text: every score and count
// the game writes. Reads those without the general rules; false for anything else.
template <typename Text> bool readPlainWholeNumber(Text text, NumberReading &reading)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && charAt(text, i) == u' ')
        ++i;
    const qsizetype first = i;
    if (first == n || n - first > ExactDigits)
        return false;
    qint64 whole = 0;
    for (; i < n; ++i) {
        const char16_t c = charAt(text, i);
        if (!isDigit(c))
            return false;
        whole = whole * 10 + (c - u'0');
    }
    reading = { double(whole), true, n };
    return true;
}

template <typename Text> NumberReading readNumberIn(Text text)
{
    NumberReading reading;
    if (readPlainWholeNumber(text, reading))
        return reading;
    bool negative = false;
    bool started = false;
    bool seenPoint = false;
    qsizetype digits = 0;
    qint64 whole = 0;

    qsizetype i = 0;
    const qsizetype n = text.size();
    for (; i < n; ++i) {
        const char16_t c = charAt(text, i);
        if (isSkipped(c))
            continue;
        if (isDigit(c)) {
            if (!seenPoint && ++digits <= ExactDigits)
                whole = whole * 10 + (c - u'0');
            reading.found = true;
            reading.length = i + 1;
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
        } else if ((c == u'+' || c == u'-') && !started) {
            negative = c == u'-';
        } else {
            break;
        }
        started = true;
    }
    if (!reading.found)
        return reading;

    long long exponent = 0;
    if (i < n && (charAt(text, i) == u'e' || charAt(text, i) == u'E')) {
        const qsizetype end = readExponent(text, i, exponent);
        if (end != i)
            reading.length = end;
    }

    // The common case, a whole number of a few digits, needs no conversion.
    if (!seenPoint && exponent == 0 && digits <= ExactDigits) {
        reading.value = negative ? -double(whole) : double(whole);
        return reading;
    }
    // The digits and the point, in the order read: all that the loop above took but
    // blanks and the sign.
    std::string mantissa;
    for (qsizetype j = 0; j < i; ++j) {
        const char16_t c = charAt(text, j);
        if (isDigit(c) || c == u'.')
            mantissa += char(c);
    }
    std::string number = mantissa;
    if (exponent != 0)
        number += 'e' + std::to_string(exponent);
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        reading.value = outOfRange(mantissa, exponent, negative);
    else
        reading.value = negative ? -value : value;
    return reading;
}

} // namespace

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

NumberReading readNumber(QStringView text)
{
    return readNumberIn(text);
}

NumberReading readNumber(QByteArrayView latin1Text)
{
    return readNumberIn(latin1Text);
}

double TextValue(QStringView text)
{
    return readNumber(text).value;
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

// Fuzzes the number rules on arbitrary bytes. Checked for every input:
// - readNumber reads a line of bytes as it reads the same bytes as Latin-1 text, and as it
//   reads them decoded as UTF-8 (only ASCII can be part of a number): value, whether a
//   number was found, and its length;
// - what it reports is consistent: no number reads as 0 of length 0, the length lies within
//   the text, and the text cut after the number reads the same;
// - TextValue gives readNumber's value; NumberText of a value reads back as that value (to
//   the 15 digits it writes); roundToInteger stays within int.

#include "core/rules/numbertext.h"
#include "fuzz/fuzzcheck.h"

#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

bool same(const NumberReading &a, const NumberReading &b)
{
    return std::memcmp(&a.value, &b.value, sizeof a.value) == 0 && a.found == b.found && a.length == b.length;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const NumberReading reading = readNumber(bytes);

    check(same(reading, readNumber(QString::fromLatin1(bytes))), "bytes read as their Latin-1 text");
    // A byte-order mark is kept, as the high score file's lines keep it.
    QStringDecoder utf8(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(bytes);
    check(same(reading, readNumber(text)), "bytes read as their UTF-8 text");
    check(TextValue(text) == reading.value || (std::isnan(reading.value) && std::isnan(TextValue(text))),
        "TextValue is readNumber's value");

    check(!std::isnan(reading.value), "a number is never NaN");
    check(reading.length >= 0 && reading.length <= bytes.size(), "the length lies within the text");
    if (!reading.found)
        check(reading.value == 0 && reading.length == 0, "no number reads as 0 of length 0");
    else
        check(reading.length > 0, "a number has a length");
    check(same(reading, readNumber(bytes.first(reading.length))), "the text cut after the number reads the same");

    if (std::isfinite(reading.value)) {
        const double back = TextValue(NumberText(reading.value));
        const double tolerance
            = std::max(std::abs(reading.value) * 1e-14, 2 * std::numeric_limits<double>::denorm_min());
        check(std::abs(back - reading.value) <= tolerance, "NumberText reads back as its number");
        if (reading.value == std::trunc(reading.value) && std::abs(reading.value) < 1e15)
            check(back == reading.value, "a whole number reads back exactly");
    }
    const int rounded = roundToInteger(reading.value);
    if (std::abs(reading.value) < 2e9)
        check(std::abs(rounded - reading.value) <= 0.5, "roundToInteger rounds to the nearest");
    return 0;
}

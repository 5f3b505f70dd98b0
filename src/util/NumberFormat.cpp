/*
 * Turns a 64-bit integer into grouped decimal text, built backwards from the end of a fixed buffer
 * with a separator that is shared by the whole process.
 */
#include "util/NumberFormat.h"

namespace util {
namespace {
char g_separator = ',';
}

void SetGroupingSeparator(char separator) { g_separator = separator; }

std::string FormatN0(std::int64_t value) {
    // Work on the magnitude as unsigned so the most negative value formats correctly.
    const bool negative = value < 0;
    std::uint64_t magnitude = negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    // The longest result, the most negative value, takes 19 digits, 6 separators and a sign: 26
    // characters.
    char buffer[32];
    int pos = sizeof buffer;
    int digits = 0;
    do {
        // Checked before the digit is written, so no separator leads: -1234 puts down 4, 3, 2,
        // then the separator, 1 and the sign, giving "-1,234".
        if (digits > 0 && digits % 3 == 0) buffer[--pos] = g_separator;
        buffer[--pos] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (negative) buffer[--pos] = '-';
    return std::string(buffer + pos, sizeof buffer - static_cast<std::size_t>(pos));
}

}  // namespace util

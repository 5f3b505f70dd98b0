/*
 * Escapes text byte by byte and joins escaped name and value pairs into one body, keeping the
 * order of the fields.
 */
#include "platform/http/FormEncoding.h"

namespace platform {

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        // Unsigned, so that a byte above 0x7F gives a table index of 0 to 15: 0xE9 becomes "%E9".
        // A space becomes "%20", not "+".
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' || byte == '~';
        if (unreserved) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // Even an empty name and value add "=", so the body is empty only before the first field.
        if (!body.empty()) body += '&';
        body += PercentEncode(name);
        body += '=';
        body += PercentEncode(value);
    }
    return body;
}

}  // namespace platform

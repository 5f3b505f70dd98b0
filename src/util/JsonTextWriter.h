#pragma once
// Writes the compact JSON text nlohmann's dump() writes (invalid UTF-8 replaced, not fatal),
// appended to a caller's string, with nlohmann's own serializer kept from use to use: saves
// and events then build no tree and no fresh string, and once the strings have grown to
// their size they allocate nothing. Flat objects are written member by member; any other
// value goes through Value.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace util {

class JsonTextWriter {
public:
    JsonTextWriter();
    JsonTextWriter(const JsonTextWriter&) = delete;
    JsonTextWriter& operator=(const JsonTextWriter&) = delete;

    // Starts appending to `out`, which must outlive the writing.
    void Begin(std::string& out);
    void BeginObject();
    void EndObject();
    // One member: its name, then exactly one value.
    void Key(std::string_view key);
    void String(std::string_view text);
    void Integer(std::int64_t value);
    void Number(double value);
    void Value(const nlohmann::ordered_json& value);
    void Value(const nlohmann::json& value);

private:
    struct Target;
    void Separate();

    std::shared_ptr<Target> _target;
    nlohmann::detail::serializer<nlohmann::ordered_json> _serializer;
    nlohmann::detail::serializer<nlohmann::json> _plainSerializer;
    nlohmann::ordered_json _string;  // holds each text while it is escaped; keeps its capacity
    nlohmann::ordered_json _integer;
    nlohmann::ordered_json _number;
    bool _firstMember = true;
};

// The calling thread's writer, made on first use and kept: its users write one text at a time.
JsonTextWriter& ThreadJsonTextWriter();

}  // namespace util

/*
 * Appends JSON text to a string the caller owns. Begin points the shared target at that string;
 * values and member names then pass through one of two nlohmann serializers writing to that
 * target, while braces, commas and colons are pushed to it directly. One flag, reset by Begin and
 * BeginObject, tells Separate whether a comma is due, so Begin comes before any writing and Key
 * before each member's value.
 */
#include "util/JsonTextWriter.h"

namespace util {

struct JsonTextWriter::Target final : nlohmann::detail::output_adapter_protocol<char> {
    void write_character(char c) override { text->push_back(c); }
    void write_characters(const char* s, std::size_t length) override { text->append(s, length); }
    std::string* text = nullptr;
};

JsonTextWriter::JsonTextWriter()
    : _target(std::make_shared<Target>()),
      _serializer(_target, ' ', nlohmann::ordered_json::error_handler_t::replace),
      _plainSerializer(_target, ' ', nlohmann::json::error_handler_t::replace),
      _string(nlohmann::ordered_json::string_t()),
      _integer(std::int64_t{0}),
      _number(0.0) {}

void JsonTextWriter::Begin(std::string& out) {
    _target->text = &out;
    _firstMember = true;
}

void JsonTextWriter::BeginObject() {
    _target->write_character('{');
    _firstMember = true;
}

void JsonTextWriter::EndObject() { _target->write_character('}'); }

void JsonTextWriter::Separate() {
    if (!_firstMember) _target->write_character(',');
    _firstMember = false;
}

void JsonTextWriter::Key(std::string_view key) {
    Separate();
    String(key);
    _target->write_character(':');
}

void JsonTextWriter::String(std::string_view text) {
    // Assigning into the kept JSON string reuses its capacity, where a fresh value per text would
    // allocate.
    _string.get_ref<std::string&>().assign(text.data(), text.size());
    // Neither indented nor forced to ASCII, so valid UTF-8 passes through unescaped.
    _serializer.dump(_string, false, false, 0);
}

void JsonTextWriter::Integer(std::int64_t value) {
    _integer.get_ref<std::int64_t&>() = value;
    _serializer.dump(_integer, false, false, 0);
}

void JsonTextWriter::Number(double value) {
    // An infinity or NaN has no JSON form; nlohmann's serializer writes null for it.
    _number.get_ref<double&>() = value;
    _serializer.dump(_number, false, false, 0);
}

void JsonTextWriter::Value(const nlohmann::ordered_json& value) { _serializer.dump(value, false, false, 0); }
void JsonTextWriter::Value(const nlohmann::json& value) { _plainSerializer.dump(value, false, false, 0); }

JsonTextWriter& ThreadJsonTextWriter() {
    thread_local JsonTextWriter writer;
    return writer;
}

}  // namespace util

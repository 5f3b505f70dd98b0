/*
 * Stores one JSON value as text, with null and the empty string standing for each other.
 */
#include "data/JsonDatastore.h"

#include "data/RecordJson.h"

namespace Vantorel {

void JsonDatastore::SaveTo(std::string& out) const {
    if (_json.is_null()) return;
    RecordJson::TextWriter& writer = RecordJson::Writer();
    writer.Begin(out);
    writer.Value(_json);
}

LoadResult JsonDatastore::Load(const std::string& data) {
    if (data.empty()) {
        _json = nlohmann::ordered_json();
        return LoadResult::Valid();
    }
    RecordJson::Repairs repairs;
    std::string error;
    auto parsed = RecordJson::ReadValue<nlohmann::ordered_json>(data, repairs, error);
    if (!parsed) return LoadResult::Invalid(error);
    // Replaced only once the text has parsed, so an invalid one leaves the old value in place.
    _json = std::move(*parsed);
    return repairs.Result();
}

}  // namespace Vantorel

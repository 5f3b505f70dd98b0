#include "data/JsonDatastore.h"

#include "data/RecordJson.h"

namespace Vantorel {

std::string JsonDatastore::Save() const { return _json.is_null() ? std::string() : RecordJson::Dump(_json); }

LoadResult JsonDatastore::Load(const std::string& data) {
    if (data.empty()) {
        _json = nlohmann::ordered_json();
        return LoadResult::Valid();
    }
    RecordJson::Repairs repairs;
    std::string error;
    auto parsed = RecordJson::ReadValue<nlohmann::ordered_json>(data, repairs, error);
    if (!parsed) return LoadResult::Invalid(error);
    _json = std::move(*parsed);
    return repairs.Result();
}

}  // namespace Vantorel

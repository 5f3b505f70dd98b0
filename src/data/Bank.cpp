/*
 * Keeps the balances as a list searched by id and converts it to and from a JSON object of ids and
 * amounts. Lookups either report a missing currency as null or append a zero entry for it. Setting
 * and crediting append; reading and debiting do not. An entry's presence, not its amount,
 * therefore marks a currency as held.
 */
#include "data/Bank.h"

#include "data/RecordJson.h"

#include <fmt/format.h>

#include <limits>

namespace Vantorel {
namespace {

// Balances stop at the 64-bit limits instead of wrapping round to the other sign.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum can only overflow when both operands have the same sign, so the sign of b picks the
    // limit: max + 1 stays at max, min + (-1) at min.
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::int64_t SaturatingSubtract(std::int64_t a, std::int64_t b) {
    std::int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    // The sign test is the reverse of the addition's: subtracting a negative overflows upwards, so
    // max - (-1) gives max and min - 1 gives min.
    return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

std::int64_t Bank::GetBalance(std::string_view currencyId) const {
    const CurrencyQuantity* currency = FindCurrency(currencyId);
    return currency ? currency->Balance() : 0;
}

void Bank::SetBalance(std::string_view currencyId, std::int64_t value) {
    // Creates the entry even for a value of 0, after which the currency counts as held.
    GetCurrencyById(currencyId, true)->SetBalance(value);
}

bool Bank::HasMinimumBalance(std::string_view currencyId, std::int64_t amount) const {
    return GetBalance(currencyId) >= amount;
}

bool Bank::TryDebit(std::string_view currencyId, std::int64_t amount) {
    // Looks up without creating, so a refused debit does not mark the currency as held. With a
    // balance of 50, a debit of 80 is refused and one of 50 leaves an entry at 0.
    CurrencyQuantity* currency = GetCurrencyById(currencyId, false);
    if (!currency || currency->Balance() < amount) return false;
    currency->SetBalance(SaturatingSubtract(currency->Balance(), amount));
    return true;
}

void Bank::Credit(std::string_view currencyId, std::int64_t amount) {
    CurrencyQuantity* currency = GetCurrencyById(currencyId, true);
    currency->SetBalance(SaturatingAdd(currency->Balance(), amount));
}

bool Bank::HasEverHeldBalance(std::string_view currencyId) const { return FindCurrency(currencyId) != nullptr; }

const CurrencyQuantity* Bank::FindCurrency(std::string_view id) const {
    for (const CurrencyQuantity& currency : _currencies)
        if (currency.Id() == id) return &currency;
    return nullptr;
}

CurrencyQuantity* Bank::GetCurrencyById(std::string_view id, bool createIfNotFound) {
    for (CurrencyQuantity& currency : _currencies)
        if (currency.Id() == id) return &currency;
    if (!createIfNotFound) return nullptr;
    // Appending can move the whole vector: a pointer returned earlier must not be used after
    // another currency has been added.
    return &_currencies.emplace_back(std::string(id), 0);
}

void Bank::SaveTo(std::string& out) const {
    RecordJson::TextWriter& writer = RecordJson::Writer();
    writer.Begin(out);
    writer.BeginObject();
    // Ids are unique (held once, loaded from an object), so no member repeats.
    for (const CurrencyQuantity& currency : _currencies) {
        writer.Key(currency.Id());
        writer.Integer(currency.Balance());
    }
    writer.EndObject();
}

LoadResult Bank::Load(const std::string& data) {
    if (data.empty()) return LoadResult::Valid();
    RecordJson::Repairs repairs;
    std::string error;
    const auto json = RecordJson::ReadObject<nlohmann::ordered_json>(data, repairs, error);
    if (!json) return LoadResult::Invalid(error);

    // Built apart from `_currencies`, which stays untouched when the text as a whole is rejected
    // above.
    std::vector<CurrencyQuantity> loaded;
    loaded.reserve(json->size());
    for (const auto& [id, value] : json->items()) {
        bool clamped = false;
        const auto balance = RecordJson::ClampedInteger(value, std::numeric_limits<std::int64_t>::min(),
                                                        std::numeric_limits<std::int64_t>::max(), clamped);
        if (!balance) {
            repairs.Add(fmt::format("the balance of \"{}\" is {}, not a whole number; not loaded", id,
                                    RecordJson::Excerpt(value)));
            // Only this currency is left out; the others still load, and the noted repair makes
            // the result lossy, so Player::Load has the original text put aside.
            continue;
        }
        if (clamped) repairs.Add(fmt::format("the balance of \"{}\" is beyond 64 bits; set to {}", id, *balance));
        loaded.emplace_back(id, *balance);
    }
    // The text is the whole bank: it replaces the list rather than adding to it.
    _currencies = std::move(loaded);
    return repairs.Result();
}

}  // namespace Vantorel

#pragma once
// The player's currency balances, in the order the currencies were first held.
// None of the operations saves: a caller that changes the bank saves the player.
#include "data/CurrencyQuantity.h"
#include "data/Datastore.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Vantorel {

class Bank final : public Datastore {
public:
    // 0 for a currency never held.
    std::int64_t GetBalance(std::string_view currencyId) const;
    void SetBalance(std::string_view currencyId, std::int64_t value);
    bool HasMinimumBalance(std::string_view currencyId, std::int64_t amount) const;
    // Subtracts when the currency is held and covers `amount`; otherwise changes nothing.
    bool TryDebit(std::string_view currencyId, std::int64_t amount);
    void Credit(std::string_view currencyId, std::int64_t amount);
    // Held at some point, whatever the balance now.
    bool HasEverHeldBalance(std::string_view currencyId) const;

    std::string_view GetId() const override { return "__BANK_DS__"; }
    void SaveTo(std::string& out) const override;
    void Reset() override {}
    LoadResult Load(const std::string& data) override;

private:
    CurrencyQuantity* GetCurrencyById(std::string_view id, bool createIfNotFound);
    const CurrencyQuantity* FindCurrency(std::string_view id) const;

    std::vector<CurrencyQuantity> _currencies;
};

}  // namespace Vantorel

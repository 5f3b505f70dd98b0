#pragma once
// One currency held by the player and its balance.
#include <cstdint>
#include <string>
#include <utility>

namespace Vantorel {

class CurrencyQuantity {
public:
    CurrencyQuantity(std::string id, std::int64_t balance) : _id(std::move(id)), _balance(balance) {}

    const std::string& Id() const { return _id; }
    std::int64_t Balance() const { return _balance; }
    void SetBalance(std::int64_t balance) { _balance = balance; }

private:
    std::string _id;
    std::int64_t _balance;
};

}  // namespace Vantorel

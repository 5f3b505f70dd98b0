/*
 * Pins down the rules for currency balances, kept as 64-bit numbers under exact, case-sensitive
 * ids. A currency gains an entry when it is credited or set, and that entry stays at zero after
 * the last coin is spent. The saved JSON lists these entries, and loading replaces all of them.
 */
#include "data/Bank.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using Vantorel::Bank;

TEST(Bank, NewBankHoldsNothing) {
    const Bank bank;
    EXPECT_EQ(bank.GetBalance("coin"), 0);
    EXPECT_FALSE(bank.HasEverHeldBalance("coin"));
    EXPECT_TRUE(bank.HasMinimumBalance("coin", 0));
    EXPECT_FALSE(bank.HasMinimumBalance("coin", 1));
    // A currency without an entry counts as 0, which meets a minimum of -1 but not of 1.
    EXPECT_TRUE(bank.HasMinimumBalance("coin", -1));
    EXPECT_EQ(bank.Save(), "{}");
}

TEST(Bank, DebitNeedsTheWholeAmount) {
    Bank bank;
    bank.Credit("coin", 5);
    EXPECT_FALSE(bank.TryDebit("coin", 6));
    EXPECT_EQ(bank.GetBalance("coin"), 5);
    EXPECT_TRUE(bank.TryDebit("coin", 5));
    EXPECT_EQ(bank.GetBalance("coin"), 0);
    EXPECT_TRUE(bank.HasEverHeldBalance("coin"));
    EXPECT_EQ(bank.Save(), R"({"coin":0})");
}

TEST(Bank, DebitOfACurrencyNeverHeldAddsNothing) {
    Bank bank;
    // Even a debit of 0 fails without an entry, and the attempt must not create one.
    EXPECT_FALSE(bank.TryDebit("coin", 0));
    EXPECT_FALSE(bank.HasEverHeldBalance("coin"));
    EXPECT_EQ(bank.Save(), "{}");
}

TEST(Bank, IdsAreExactText) {
    Bank bank;
    bank.Credit("Coin", 2);
    EXPECT_EQ(bank.GetBalance("coin"), 0);
    EXPECT_EQ(bank.GetBalance("Coin"), 2);
}

TEST(Bank, SetBalanceRoundTrips) {
    Bank bank;
    bank.SetBalance("coin", 7);
    EXPECT_EQ(bank.Save(), R"({"coin":7})");
    Bank loaded;
    ASSERT_TRUE(loaded.Load(bank.Save()).valid);
    EXPECT_EQ(loaded.GetBalance("coin"), 7);
}

TEST(Bank, LoadReplacesRatherThanAppends) {
    Bank bank;
    ASSERT_TRUE(bank.Load(R"({"b":1,"a":2})").valid);
    // Merging would have left "a" in the result next to the new "b".
    ASSERT_TRUE(bank.Load(R"({"b":3})").valid);
    EXPECT_EQ(bank.Save(), R"({"b":3})");
}

TEST(Bank, BalancesStopAtTheLimitsInsteadOfWrapping) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    Bank bank;
    bank.SetBalance("coin", kMax - 1);
    // The exact sum would be 4 above the maximum, so the balance stops at the maximum.
    bank.Credit("coin", 5);
    EXPECT_EQ(bank.GetBalance("coin"), kMax);
    bank.SetBalance("debt", kMin + 1);
    bank.Credit("debt", -5);
    EXPECT_EQ(bank.GetBalance("debt"), kMin);
    bank.SetBalance("gem", 0);
    // Negating the minimum does not fit in 64 bits, as the result is one above the maximum. The
    // credit therefore has to be limited without computing that value directly.
    EXPECT_TRUE(bank.TryDebit("gem", kMin));  // a negative debit credits
    EXPECT_EQ(bank.GetBalance("gem"), kMax);
}

}  // namespace

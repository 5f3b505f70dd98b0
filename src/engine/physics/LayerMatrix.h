/*
 * Keeps one 32-bit mask per layer, so asking whether two layers collide is a single bit lookup.
 * Set writes a pair into both rows, while layers outside 0..31 read as not colliding and are
 * ignored on write.
 */
#pragma once
// Which object layers collide with which: one bit per layer pair, symmetric.
// Default: everything collides with everything.
#include <array>
#include <cstdint>

namespace engine {

class LayerMatrix {
public:
    static constexpr int kLayerCount = 32;

    static bool IsValid(int layer) { return layer >= 0 && layer < kLayerCount; }

    bool Collide(int a, int b) const {
        if (!IsValid(a) || !IsValid(b)) return false;
        return (_masks[static_cast<std::size_t>(a)] >> b) & 1u;
    }
    void Set(int a, int b, bool collide) {
        if (!IsValid(a) || !IsValid(b)) return;
        // Set(3, 5, false) clears bit 5 of row 3 and bit 3 of row 5, so the argument order of
        // Collide does not matter.
        SetBit(a, b, collide);
        SetBit(b, a, collide);
    }
    std::uint32_t MaskOf(int layer) const { return IsValid(layer) ? _masks[static_cast<std::size_t>(layer)] : 0u; }

private:
    void SetBit(int row, int bit, bool on) {
        std::uint32_t& mask = _masks[static_cast<std::size_t>(row)];
        mask = on ? (mask | (1u << bit)) : (mask & ~(1u << bit));
    }

    std::array<std::uint32_t, kLayerCount> _masks = Filled();
    static constexpr std::array<std::uint32_t, kLayerCount> Filled() {
        std::array<std::uint32_t, kLayerCount> all{};
        for (auto& m : all) m = 0xFFFFFFFFu;
        return all;
    }
};

}  // namespace engine

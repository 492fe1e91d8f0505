#pragma once

#include <cstdint>

namespace engine {

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    // Spelled out, like Color4B's, so that Color3B(r, g, b) also builds where the compiler has no
    // parenthesised aggregate initialisation (the browser build's).
    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t ar, std::uint8_t ag, std::uint8_t ab) : r(ar), g(ag), b(ab) {}
    constexpr bool operator==(const Color3B&) const = default;
    // 0xRRGGBB
    static constexpr Color3B fromHex(std::uint32_t rgb) {
        return {static_cast<std::uint8_t>((rgb >> 16) & 0xFF), static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
                static_cast<std::uint8_t>(rgb & 0xFF)};
    }
    static const Color3B WHITE;
    static const Color3B BLACK;
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t ar, std::uint8_t ag, std::uint8_t ab, std::uint8_t aa)
        : r(ar), g(ag), b(ab), a(aa) {}
    constexpr Color4B(Color3B c, std::uint8_t aa) : r(c.r), g(c.g), b(c.b), a(aa) {}
    constexpr bool operator==(const Color4B&) const = default;
    static const Color4B WHITE;
};

} // namespace engine

#pragma once

#include "engine/base/Color.h"

#include <array>
#include <cstdint>

// A card theme number, 0 … 9: decides the card faces and the colours of every screen.
using CardTheme = int;

constexpr int kThemeCount = 10;
constexpr int kPaletteSize = 28;

// A theme's palette: 28 RGB colours. Palette colour N of a screen is colour N of the theme
// being applied; text labels take it with alpha 255.
class CTheme {
public:
    constexpr explicit CTheme(const std::array<std::uint32_t, kPaletteSize>& rgb) : m_rgb(rgb) {}

    // Colour n (0 … 27); an index outside the palette reads colour 0.
    engine::Color3B getColor(int n) const {
        return engine::Color3B::fromHex(m_rgb[static_cast<std::size_t>(n >= 0 && n < kPaletteSize ? n : 0)]);
    }
    engine::Color4B getColor4B(int n) const { return engine::Color4B(getColor(n), 255); }

    // The palette of a theme; a theme outside 0 … 9 reads theme 0's palette.
    static const CTheme& get(CardTheme theme);

private:
    std::array<std::uint32_t, kPaletteSize> m_rgb;
};

#pragma once

#include "engine/ui/Widget.h"

#include <string>

namespace engine {

class Sprite;

// A panel: a rectangle of content size, optionally filled with a solid colour and/or a
// background picture (stretched, or 9-sliced when cap insets are set), optionally clipping
// its children to its rectangle.
class Layout : public Widget {
public:
    static Layout* create();
    bool init() override;

    void setBackGroundColorEnabled(bool enabled) { m_colorEnabled = enabled; }
    bool isBackGroundColorEnabled() const { return m_colorEnabled; }
    void setBackGroundColor(const Color3B& color) { m_bgColor = color; }
    const Color3B& getBackGroundColor() const { return m_bgColor; }
    void setBackGroundColorOpacity(std::uint8_t opacity) { m_bgOpacity = opacity; }
    std::uint8_t getBackGroundColorOpacity() const { return m_bgOpacity; }
    [[nodiscard]] bool setBackGroundImage(const std::string& file);
    void setBackGroundImageCapInsets(const Rect& capInsets) { m_capInsets = capInsets; }
    void setClippingEnabled(bool enabled) { m_clipping = enabled; }
    bool isClippingEnabled() const { return m_clipping; }

    void visit(Renderer& renderer, const DrawState& parentState) override;
    void draw(Renderer& renderer, const DrawState& state) override;
    Node* clone() const override;

protected:
    void copyLayoutPropertiesTo(Layout& target) const;

    bool m_colorEnabled = false;
    Color3B m_bgColor;
    std::uint8_t m_bgOpacity = 255;
    std::string m_bgImageFile;
    RefPtr<Ref> m_bgTexture; // engine::Texture
    Rect m_capInsets;
    bool m_clipping = false;
};

} // namespace engine

#pragma once

#include "engine/ui/Widget.h"

#include <string>

namespace engine {

class Texture;

// A picture widget. By default its content size follows the picture; after
// ignoreContentAdaptWithSize(false) (or with cap insets) the picture is stretched / 9-sliced
// to the content size. Anchor (0.5, 0.5).
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& file);
    bool init() override;

    // Looks the file up through the search paths. A file that cannot be loaded is logged and
    // leaves the view picture-less (it draws nothing, keeps its size); getTextureFile() still
    // names the requested file.
    // False when the picture cannot be had: that is logged and the view keeps what it showed; a
    // caller for which that is all there is to do says so with static_cast<void>.
    [[nodiscard]] bool loadTexture(const std::string& file);
    const std::string& getTextureFile() const { return m_file; }
    Texture* getTexture() const;
    void ignoreContentAdaptWithSize(bool ignore) { m_adaptToPicture = ignore; }
    bool isIgnoreContentAdaptWithSize() const { return m_adaptToPicture; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return m_capInsets; }
    void setScale9Enabled(bool enabled) { m_scale9 = enabled; }
    bool isScale9Enabled() const { return m_scale9; }

    void draw(Renderer& renderer, const DrawState& state) override;
    Node* clone() const override;

protected:
    // Node, widget and picture properties; not the children.
    void copyImagePropertiesTo(ImageView& target) const;

    std::string m_file;
    RefPtr<Ref> m_texture; // engine::Texture
    bool m_adaptToPicture = true;
    bool m_scale9 = false;
    Rect m_capInsets;
};

} // namespace engine

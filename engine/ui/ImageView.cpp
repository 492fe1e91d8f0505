/*
 * Shows one picture at the view's content size, whole or cut into nine slices. loadTexture stores
 * the picture and may take its size; draw hands both to Widget::drawPicture. The order of calls
 * matters: a size set by hand is overwritten by a later load unless adapting is off or slicing is
 * on.
 */
#include "engine/ui/ImageView.h"

#include "engine/render/Texture.h"

namespace engine {

ImageView* ImageView::create() {
    auto* view = new ImageView();
    view->init();
    view->autorelease();
    return view;
}

ImageView* ImageView::create(const std::string& file) {
    ImageView* view = create();
    static_cast<void>(view->loadTexture(file));
    return view;
}

bool ImageView::init() {
    if (!Widget::init()) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool ImageView::loadTexture(const std::string& file) {
    m_file = file;
    // TextureCache logs a picture that cannot be loaded; the view then draws nothing but keeps
    // its size, so a screen whose art is missing still lays out and takes touches.
    Texture* texture = file.empty() ? nullptr : TextureCache::getInstance().addImage(file);
    m_texture.reset(texture);
    if (texture && m_adaptToPicture && !m_scale9) {
        setContentSize(texture->getContentSize());
    }
    return texture != nullptr;
}

Texture* ImageView::getTexture() const {
    return static_cast<Texture*>(m_texture.get());
}

// Adapting goes off as well, so turning slicing off later does not let the next load resize the
// view.
void ImageView::setCapInsets(const Rect& capInsets) {
    m_capInsets = capInsets;
    m_scale9 = true;
    m_adaptToPicture = false;
}

void ImageView::draw(Renderer& renderer, const DrawState& state) {
    drawPicture(renderer, getTexture(), state, getContentSize(), m_scale9, m_capInsets);
}

Node* ImageView::clone() const {
    ImageView* copy = ImageView::create();
    copyImagePropertiesTo(*copy);
    cloneChildrenInto(*copy);
    return copy;
}

void ImageView::copyImagePropertiesTo(ImageView& target) const {
    copyPropertiesTo(target);
    copyWidgetPropertiesTo(target);
    // The fields are written directly because setCapInsets would switch slicing on in the target.
    // Both views then share one texture, and nothing is loaded again.
    target.m_file = m_file;
    target.m_texture = m_texture;
    target.m_adaptToPicture = m_adaptToPicture;
    target.m_scale9 = m_scale9;
    target.m_capInsets = m_capInsets;
}

} // namespace engine

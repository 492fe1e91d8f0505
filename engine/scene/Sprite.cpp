/*
 * Draws a picture either as a rectangle of the content size or as a triangle list. Loading a
 * texture sets the content size; setPolygon() stores only complete, in-range triangles, and draw()
 * takes the polygon path whenever some are stored. Clearing the polygon returns the sprite to the
 * rectangle.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    // The product is computed as int and rounded down: 255 leaves the other value unchanged, and
    // 128 with 128 gives 64.
    return static_cast<std::uint8_t>(a * b / 255);
}

} // namespace

Sprite* Sprite::create(const std::string& file) {
    auto* sprite = new Sprite();
    if (!sprite->initWithFile(file)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    sprite->init();
    sprite->autorelease();
    return sprite;
}

bool Sprite::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return Node::init();
}

bool Sprite::initWithFile(const std::string& file) {
    init();
    if (!setTexture(file)) {
        logWarning("Sprite: cannot make a sprite of '%s'", file.c_str());
        return false;
    }
    return true;
}

bool Sprite::setTexture(const std::string& file) {
    Texture* texture = TextureCache::getInstance().addImage(file);
    if (!texture) {
        return false;
    }
    setTexture(texture);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    m_texture.reset(texture);
    // A null texture leaves the content size as it was.
    if (texture) {
        setContentSize(texture->getContentSize());
    }
}

void Sprite::setPolygon(std::vector<Vertex> vertices, std::vector<std::uint16_t> indices) {
    // Drop a trailing partial triangle and any triangle that points past the vertices.
    std::vector<std::uint16_t> valid;
    valid.reserve(indices.size());
    // Testing i + 2 avoids the wrap-around that size() - 2 would have on an empty list; with 7
    // indices it visits the triangles at 0 and 3 and leaves out the last index.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] < vertices.size() && indices[i + 1] < vertices.size() &&
            indices[i + 2] < vertices.size()) {
            valid.insert(valid.end(), {indices[i], indices[i + 1], indices[i + 2]});
        }
    }
    // One bad index costs its whole triangle, so it adds 3 to this count.
    if (valid.size() != indices.size()) {
        logWarning("Sprite::setPolygon: dropped %zu bad indices", indices.size() - valid.size());
    }
    m_vertices = std::move(vertices);
    m_indices = std::move(valid);
}

void Sprite::clearPolygon() {
    m_vertices.clear();
    m_indices.clear();
}

void Sprite::draw(Renderer& renderer, const DrawState& state) {
    if (state.opacity == 0) {
        return;
    }
    if (hasPolygon()) {
        // Works on a copy because m_vertices must stay in local space for the next draw; position
        // and tint are applied here since drawTriangles() is given no transform.
        std::vector<Vertex> world = m_vertices;
        for (Vertex& v : world) {
            v.position = state.transform.apply(v.position);
            v.color = {multiply(v.color.r, state.color.r), multiply(v.color.g, state.color.g),
                       multiply(v.color.b, state.color.b), multiply(v.color.a, state.opacity)};
        }
        renderer.drawTriangles(m_texture.get(), world.data(), world.size(), m_indices.data(),
                               m_indices.size());
        return;
    }
    if (m_texture) {
        renderer.drawQuad(m_texture.get(), state.transform, Rect(Vec2::ZERO, getContentSize()),
                          Rect(0.f, 0.f, 1.f, 1.f), Color4B(state.color, state.opacity));
    }
}

Node* Sprite::clone() const {
    Sprite* copy = Sprite::create();
    // setTexture() can change the content size, so it runs before copyPropertiesTo() and cannot
    // overwrite a size set there.
    copy->setTexture(m_texture.get());
    copy->m_vertices = m_vertices;
    copy->m_indices = m_indices;
    copyPropertiesTo(*copy);
    cloneChildrenInto(*copy);
    return copy;
}

} // namespace engine

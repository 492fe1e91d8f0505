#pragma once

#include "engine/render/Vertex.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Texture;

// A picture node. Content size = the picture's size; anchor (0.5, 0.5). Draws its picture as
// a rectangle or, after setPolygon(), as the given triangle list.
class Sprite : public Node {
public:
    // Looks the file up through the search paths; null (and a log line) when it cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* create();
    bool initWithFile(const std::string& file);
    bool init() override;

    // Replaces the picture; returns false (keeping the old one) when the file cannot be loaded.
    [[nodiscard]] bool setTexture(const std::string& file);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return m_texture.get(); }
    // Draw this triangle list instead of the rectangle; indices are 16-bit, 3 per triangle.
    void setPolygon(std::vector<Vertex> vertices, std::vector<std::uint16_t> indices);
    void clearPolygon();
    bool hasPolygon() const { return !m_indices.empty(); }
    const std::vector<Vertex>& getPolygonVertices() const { return m_vertices; }
    const std::vector<std::uint16_t>& getPolygonIndices() const { return m_indices; }

    void draw(Renderer& renderer, const DrawState& state) override;
    Node* clone() const override;

protected:
    RefPtr<Texture> m_texture;
    std::vector<Vertex> m_vertices;
    std::vector<std::uint16_t> m_indices;
};

} // namespace engine

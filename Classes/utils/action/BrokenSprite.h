#pragma once

#include "engine/scene/Action.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// A picture that can be cut into random triangular pieces, which BrokenBangAction blows apart.
class BrokenSprite : public engine::Node {
public:
    // Positions in the picture's own points (origin lower-left, y up); u, v as the sprite's.
    using Triangle = std::array<engine::Vertex, 3>;
    // Draws a point of a w × h picture; each coordinate uniform over [0, w) and [0, h).
    using PointSource = std::function<engine::Vec2(float w, float h)>;

    // Null when the picture cannot be loaded.
    static BrokenSprite* create(const std::string& file);
    static BrokenSprite* create(int count, const std::string& file);
    using engine::Node::init;
    bool init(const std::string& file);
    bool init(int count, const std::string& file);
    ~BrokenSprite() override;

    // The picture's size, not the node's own.
    const engine::Size& getContentSize() const override;

    // Cuts the picture into the largest even number of pieces not above `count` (at least 4).
    void setFragment(int count);
    int getFragment() const { return m_fragmentCount; }
    // Strictly inside: a point on an edge, or any point of a triangle without area, is outside.
    static bool isTriangleContainPoint(const Triangle& triangle, const engine::Vertex& vertex);
    // Stores the pieces unchanged and shows them spread by the current broken scale.
    void setSpritePolygonInfoByTriangleVector(const std::vector<Triangle>& pieces);
    const std::vector<Triangle>& getSpritePolygonInfoByTriangleVector() const { return m_pieces; }
    // Pushes a piece away from the picture's centre by scale − 1 of its centroid's offset from
    // the origin, per axis, unless the centroid sits on the centre line of that axis.
    static void transformBrokenTriangle(Triangle& triangle, const engine::Size& size, float scale);
    // Spreads the stored pieces by `scale`; repeated calls compound (see the .cpp).
    void setBrokenScale(float scale);
    float getBrokenScale() const { return m_brokenScale; }

    engine::Sprite* getSprite() const { return m_sprite; }
    // Replaces the random source of the split points (tests use a scripted one).
    void setPointSource(PointSource source) { m_pointSource = std::move(source); }

protected:
    BrokenSprite() = default;

private:
    engine::Size textureSize() const;
    static engine::Vertex makeVertex(engine::Vec2 position, engine::Size size);
    // Splits the first piece that strictly contains `point` into three; false when none does.
    bool splitAt(const engine::Vertex& point);

    engine::Sprite* m_sprite = nullptr; // a child of this node
    std::vector<Triangle> m_pieces;
    int m_fragmentCount = 0;
    float m_brokenScale = 1.f;
    PointSource m_pointSource;
};

// Moves every piece of a BrokenSprite straight away from the picture's centre: with no
// increment a piece travels `speed` points over the whole action, whatever the frame rate.
class BrokenBangAction : public engine::ActionInterval {
public:
    static BrokenBangAction* create(float duration, float speed);
    static BrokenBangAction* create(float duration, float speed, float increment);
    bool init(float duration, float speed, float increment);
    ~BrokenBangAction() override = default;

    BrokenBangAction* clone() const override;
    // Moves the pieces inwards: the current speed negated.
    BrokenBangAction* reverse() const override;
    // Any target that is not a BrokenSprite is reported and then left alone.
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

    float getSpeed() const { return m_speed; }
    float getSpeedIncrement() const { return m_speedIncrement; }

protected:
    BrokenBangAction() = default;

private:
    float m_speed = 0.f;
    float m_speedIncrement = 0.f; // added once per step, so its effect depends on the frame count
    float m_previousTime = 0.f;
    BrokenSprite* m_sprite = nullptr; // the target, when it is a BrokenSprite
};

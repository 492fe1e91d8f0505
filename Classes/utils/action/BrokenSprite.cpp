/*
 * Cuts a picture into triangles and throws them outwards. setFragment() starts from four triangles
 * around one random point and keeps splitting the piece under a new random point until there are
 * enough. The result lives in m_pieces, and setSpritePolygonInfoByTriangleVector() turns it into
 * the vertex and index lists that the child sprite draws. BrokenBangAction reads m_pieces on each
 * step, moves a copy and stores it back, so its movement builds up in the sprite itself. The cut
 * has to exist before the action has anything to move.
 */
#include "utils/action/BrokenSprite.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <limits>
#include <random>

using namespace engine;

namespace {

// Every piece takes three vertices and indices are 16-bit.
constexpr int kMaxPieces = std::numeric_limits<std::uint16_t>::max() / 3;

// The generator is static, so it is seeded once and successive calls continue one random sequence.
Vec2 uniformPoint(float w, float h) {
    static std::mt19937 generator{std::random_device{}()};
    const float x = std::uniform_real_distribution<float>(0.f, w)(generator);
    const float y = std::uniform_real_distribution<float>(0.f, h)(generator);
    return {x, y};
}

// The z part of the 3D cross product; its sign tells on which side of a the vector b points.
float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

Vec2 centroid(const BrokenSprite::Triangle& t) {
    return (t[0].position + t[1].position + t[2].position) / 3.f;
}

// The largest even count not above `count`, at least 4.
int pieceCountFor(int count) {
    // The count must be even because cutting starts with 4 pieces and each split replaces one
    // piece by three, adding 2. So 7 gives 6, 3 gives 4, and 30000 gives 21844, the even number
    // below the limit of 65535 / 3 = 21845.
    const int even = count - count % 2;
    return even < 4 ? 4 : (even > kMaxPieces ? kMaxPieces - kMaxPieces % 2 : even);
}

} // namespace

BrokenSprite* BrokenSprite::create(const std::string& file) {
    auto* sprite = new BrokenSprite();
    if (!sprite->init(file)) {
        // autorelease() has not been called yet, so a failed sprite is still owned here and must
        // be deleted by hand.
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

BrokenSprite* BrokenSprite::create(int count, const std::string& file) {
    auto* sprite = new BrokenSprite();
    if (!sprite->init(count, file)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool BrokenSprite::init(const std::string& file) {
    Node::init();
    m_sprite = Sprite::create(file);
    if (m_sprite == nullptr) {
        return false;
    }
    addChild(m_sprite);
    m_brokenScale = 1.f;
    m_fragmentCount = 0;
    // init() resets the point source, so setPointSource() has to be called after it, and create()
    // with a count makes its first cut with uniformPoint.
    m_pointSource = uniformPoint;
    return true;
}

bool BrokenSprite::init(int count, const std::string& file) {
    if (!init(file)) {
        return false;
    }
    setFragment(count);
    return true;
}

BrokenSprite::~BrokenSprite() = default;

const Size& BrokenSprite::getContentSize() const {
    return m_sprite ? m_sprite->getContentSize() : Node::getContentSize();
}

Size BrokenSprite::textureSize() const {
    Texture* texture = m_sprite ? m_sprite->getTexture() : nullptr;
    return texture ? texture->getContentSize() : Size::ZERO;
}

// Positions have y pointing up while v runs down, hence the flip: in a picture 200 high, y = 50
// gives v = 0.75. A side of zero length gives 0 instead of a division by zero.
Vertex BrokenSprite::makeVertex(Vec2 position, Size size) {
    Vertex vertex;
    vertex.position = position;
    vertex.color = Color4B::WHITE;
    vertex.u = size.width > 0.f ? position.x / size.width : 0.f;
    vertex.v = size.height > 0.f ? 1.f - position.y / size.height : 0.f;
    return vertex;
}

void BrokenSprite::setFragment(int count) {
    if (count == m_fragmentCount) {
        return;
    }
    if (count < 5) {
        logAssert("framgent must more than 5");
    }
    // Holds the number asked for, not the number of pieces made: after setFragment(7) there are 6
    // pieces and getFragment() answers 7.
    m_fragmentCount = count;
    const Size size = textureSize();
    if (size.width <= 0.f || size.height <= 0.f) {
        // No point can lie strictly inside a picture without area: splitting would never end.
        engine::logWarning("BrokenSprite: cannot split a picture of size %gx%g",
                           static_cast<double>(size.width), static_cast<double>(size.height));
        return;
    }
    const Vertex k1 = makeVertex({0.f, 0.f}, size);
    const Vertex k2 = makeVertex({0.f, size.height}, size);
    const Vertex k3 = makeVertex({size.width, 0.f}, size);
    const Vertex k4 = makeVertex({size.width, size.height}, size);
    const Vertex m = makeVertex(m_pointSource(size.width, size.height), size);
    // The four triangles join each side of the picture to m, so together they cover it without
    // overlap.
    m_pieces = {{k1, k2, m}, {k1, k3, m}, {k2, k4, m}, {k3, k4, m}};
    const auto target = static_cast<std::size_t>(pieceCountFor(count));
    // A point on an edge splits nothing and another is drawn. Going from 4 to 10 pieces takes
    // three successful splits. A replaced point source must therefore keep supplying points inside
    // the pieces, or the loop does not end.
    while (m_pieces.size() < target) {
        splitAt(makeVertex(m_pointSource(size.width, size.height), size));
    }
    setSpritePolygonInfoByTriangleVector(m_pieces);
}

bool BrokenSprite::splitAt(const Vertex& q) {
    for (auto it = m_pieces.begin(); it != m_pieces.end(); ++it) {
        if (isTriangleContainPoint(*it, q)) {
            // The corners are copied out because erase() destroys the piece. It also invalidates
            // the iterator, as push_back() may, so the function returns without continuing the
            // loop.
            const auto [v1, v2, v3] = *it;
            m_pieces.erase(it);
            m_pieces.push_back({q, v2, v3});
            m_pieces.push_back({q, v2, v1});
            m_pieces.push_back({q, v1, v3});
            return true;
        }
    }
    return false;
}

// Each product compares the corner's side of an edge with p's side, so the winding does not
// matter; setFragment() creates pieces of both windings. For corners (0,0), (4,0), (0,4), the
// first test gives 16 * 8 > 0 for p = (1,1), but 16 * 0 for p = (2,2), which lies on the edge.
bool BrokenSprite::isTriangleContainPoint(const Triangle& triangle, const Vertex& vertex) {
    const Vec2 a = triangle[0].position;
    const Vec2 b = triangle[1].position;
    const Vec2 c = triangle[2].position;
    const Vec2 p = vertex.position;
    // p is on the same side of each edge as the opposite corner.
    return cross(b - a, c - b) * cross(b - p, c - b) > 0.f &&
           cross(c - b, a - c) * cross(c - p, a - c) > 0.f && cross(a - c, b - a) * cross(a - p, b - a) > 0.f;
}

void BrokenSprite::setSpritePolygonInfoByTriangleVector(const std::vector<Triangle>& pieces) {
    m_pieces = pieces;
    const Size size = textureSize();
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    vertices.reserve(pieces.size() * 3);
    indices.reserve(pieces.size() * 3);
    // The loop copies each piece, so the broken scale moves what is drawn and not what m_pieces
    // holds. Vertices are not shared between neighbours because each piece moves on its own; u and
    // v stay put, so a piece carries its part of the picture along.
    for (Triangle piece : pieces) {
        transformBrokenTriangle(piece, size, m_brokenScale);
        for (const Vertex& vertex : piece) {
            indices.push_back(static_cast<std::uint16_t>(vertices.size()));
            vertices.push_back(vertex);
        }
    }
    m_sprite->setPolygon(std::move(vertices), std::move(indices));
}

// Moves the triangle as a whole, keeping its shape. In a 100x100 picture with scale 1.5, a
// centroid at (60, 50) gives dx = 90 - 60 = 30, and dy = 0 because y is on the centre line.
void BrokenSprite::transformBrokenTriangle(Triangle& triangle, const Size& size, float scale) {
    const Vec2 g = centroid(triangle);
    const float dx = g.x != size.width / 2.f ? g.x * scale - g.x : 0.f;
    const float dy = g.y != size.height / 2.f ? g.y * scale - g.y : 0.f;
    for (Vertex& vertex : triangle) {
        vertex.position += Vec2(dx, dy);
    }
}

// The stored pieces take the move once and the display applies it again on its copy, so
// calling with s1 then s2 shows the pieces moved by s1, s2 and s2 again.
void BrokenSprite::setBrokenScale(float scale) {
    if (m_fragmentCount < 1) {
        logAssert("must use setFragment function first");
    }
    // Repeating the current scale does nothing; only a changed value moves the stored pieces.
    if (scale == m_brokenScale) {
        return;
    }
    m_brokenScale = scale;
    const Size size = textureSize();
    for (Triangle& piece : m_pieces) {
        transformBrokenTriangle(piece, size, scale);
    }
    const std::vector<Triangle> shown = m_pieces;
    setSpritePolygonInfoByTriangleVector(shown);
}

BrokenBangAction* BrokenBangAction::create(float duration, float speed) {
    return create(duration, speed, 0.f);
}

BrokenBangAction* BrokenBangAction::create(float duration, float speed, float increment) {
    auto* action = new BrokenBangAction();
    if (!action->init(duration, speed, increment)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool BrokenBangAction::init(float duration, float speed, float increment) {
    if (!initWithDuration(duration)) {
        return false;
    }
    m_speed = speed;
    m_speedIncrement = increment;
    m_previousTime = 0.f;
    return true;
}

// update() changes m_speed when there is an increment, so a clone taken midway starts at the speed
// reached by then.
BrokenBangAction* BrokenBangAction::clone() const {
    return create(m_duration, m_speed, m_speedIncrement);
}

BrokenBangAction* BrokenBangAction::reverse() const {
    return create(m_duration, -m_speed, m_speedIncrement);
}

void BrokenBangAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_sprite = dynamic_cast<BrokenSprite*>(target);
    if (m_sprite == nullptr) {
        logAssert("target must be BrokenSprite");
    }
}

void BrokenBangAction::update(float t) {
    if (m_sprite == nullptr) {
        return;
    }
    // t is the action's progress, so the differences over a full run add up to 1. With speed 100,
    // a step from 0.25 to 0.5 moves the pieces 25 points.
    const float distance = (t - m_previousTime) * m_speed;
    std::vector<BrokenSprite::Triangle> pieces = m_sprite->getSpritePolygonInfoByTriangleVector();
    const Size size = m_sprite->getContentSize();
    const Vec2 centre(size.width / 2.f, size.height / 2.f);
    for (BrokenSprite::Triangle& piece : pieces) {
        const Vec2 d = centroid(piece) - centre;
        const float length = d.length();
        // The offset from the centre is scaled to length `distance`: d = (30, 40) has length 50,
        // so a distance of 25 gives (15, 20). The zero tests avoid 0 / 0 for a centroid exactly on
        // the centre.
        const float dx = d.x != 0.f ? d.x / length * distance : 0.f;
        const float dy = d.y != 0.f ? d.y / length * distance : 0.f;
        for (Vertex& vertex : piece) {
            vertex.position += Vec2(dx, dy);
        }
    }
    m_sprite->setSpritePolygonInfoByTriangleVector(pieces);
    // Added after the move, so the first step uses the speed given at creation.
    m_speed += m_speedIncrement;
    m_previousTime = t;
}

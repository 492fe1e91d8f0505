/*
 * Turns game state, rule events and visible texts into sentences, mostly by filling numbered
 * markers in patterns from the text table. Most functions only return a string; say() and opened()
 * pass one to the speech engine. They build on one another: board() joins the sentences of
 * column(), which names its cards through card(), which groups digits through number(). For a
 * screen, shown() collects texts with their world positions, sorts them into lines and says each
 * line as a sentence.
 */
#include "game/Spoken.h"

#include "GameUtils.h"

#include "engine/scene/Node.h"
#include "engine/speech/Speech.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace spoken {

namespace {

std::string text(const char* key) {
    return GameUtils::getInstance()->i18N(key);
}

// Kind k shows 2^k; 15 is the wild card and 16 the bomb.
constexpr int kWild = 15;
constexpr int kBomb = 16;

// Texts whose middles lie closer than this (design units) in height read as one line.
constexpr float kSameLine = 12.f;

// A text with the world position of its middle, which decides its place in the reading order.
struct Piece {
    float x = 0.f;
    float y = 0.f;
    std::string text;
};

// A node shown on screen as far as `root` goes: it and every ancestor below `root` visible.
bool visibleUpTo(const engine::Node* node, const engine::Node* root) {
    // Climbs from the node towards the root. If the parents run out before `root` is met, the
    // answer is still true, provided none of them was hidden.
    for (; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
        if (node == root) {
            return true;
        }
    }
    return true;
}

// A widget that takes touches and answers them: a button, not a backdrop that only swallows.
bool isButton(const engine::Node* node) {
    const auto* widget = dynamic_cast<const engine::Widget*>(node);
    return widget != nullptr && widget->isTouchEnabled() && widget->getTouchEventListener() != nullptr;
}

void collect(const engine::Node* node, std::vector<Piece>& pieces) {
    // Returning here skips the whole subtree, so a label nested inside a button or a hidden panel
    // is left out too.
    if (!node->isVisible() || isButton(node)) {
        return;
    }
    if (const auto* label = dynamic_cast<const engine::Text*>(node);
        label != nullptr && !label->getString().empty()) {
        const engine::Size& size = label->getContentSize();
        // World coordinates make texts under different parents comparable, and taking the middle
        // lets a large and a small text side by side share a line.
        const engine::Vec2 middle =
            label->convertToWorldSpace(engine::Vec2(size.width / 2.f, size.height / 2.f));
        pieces.push_back(Piece{middle.x, middle.y, label->getString()});
    }
    for (const engine::Node* child : node->getChildren()) {
        collect(child, pieces);
    }
}

bool endsSentence(const std::string& text) {
    // back() on an empty string is undefined, so the emptiness test must come first.
    return !text.empty() && std::string(".!?:;").find(text.back()) != std::string::npos;
}

// Appends `part` as a sentence of its own ("a. b", or "a! b" when `a` ends one itself).
void addSentence(std::string& out, const std::string& part) {
    if (part.empty()) {
        return;
    }
    if (!out.empty()) {
        out += endsSentence(out) ? " " : ". ";
    }
    out += part;
}

} // namespace

void say(const std::string& sentence, bool interrupt) {
    engine::Speech::getInstance().say(sentence, interrupt);
}

std::string fill(const std::string& pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Only % with a digit from 1 to 9 is a marker. A lone % is copied as it stands, and "%10"
        // reads as marker 1 followed by a 0.
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
            // A marker with no matching argument disappears from the sentence. An argument goes
            // straight to the output, so a "%2" inside it stays plain text.
            if (index < args.size()) {
                out += args[index];
            }
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string number(int value) {
    // Widened before abs(), because the smallest int has no positive counterpart in int.
    const std::string digits = std::to_string(std::abs(static_cast<long long>(value)));
    const std::string group = text("SAY_GROUP");
    const std::string mark = group.empty() ? std::string(",") : group;
    std::string out = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A mark goes in where the digits left are a multiple of three: 1280 has three left at i =
        // 1, giving 1,280. The test i > 0 keeps 128000 from starting with a mark.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += mark;
        }
        out += digits[i];
    }
    return out;
}

std::string card(int kind) {
    if (kind == kWild) {
        return text("SAY_CARD_WILD");
    }
    if (kind == kBomb) {
        return text("SAY_CARD_BOMB");
    }
    // Kind 4 gives 16 and kind 11 gives 2048. Any other kind, 0 included, is said as nothing.
    if (kind >= 1 && kind <= 11) {
        return number(1 << kind);
    }
    return "";
}

std::string hand(const rules::Game& game) {
    return fill(text("SAY_HAND"), {card(game.current().kind), card(game.next().kind)});
}

std::string move(const rules::Events& events, int column, int score) {
    std::string out;
    int chain = 0;
    int points = 0;
    bool cleared = false;
    for (const rules::Event& event : events) {
        switch (event.type) {
        case rules::EventType::Placed:
            // Columns count from 0 in the model and from 1 in speech.
            out = fill(text("SAY_PLACED"), {card(event.kind), std::to_string(column + 1)});
            break;
        case rules::EventType::Bomb:
            out = fill(text("SAY_BOMBED"), {std::to_string(column + 1)});
            break;
        case rules::EventType::Link:
            // The last link's chain number stands while the points add up: links of chain 1 with 8
            // points and chain 2 with 32 are said as a chain of 2 with 40 points.
            chain = event.chain;
            points += event.points;
            break;
        case rules::EventType::Cleared:
            cleared = true;
            break;
        default:
            break;
        }
    }
    // Added after the loop, so the sentence runs placement, chain, clear, score in whatever order
    // the events came.
    if (chain > 0) {
        out += "; " + fill(text("SAY_CHAIN"), {std::to_string(chain), number(points)});
    }
    if (cleared) {
        out += "; " + text("SAY_CLEARED");
    }
    return out + "; " + fill(text("SAY_SCORE"), {number(score)});
}

std::string discarded(int kind, int discardsLeft) {
    return fill(text("SAY_DISCARDED"), {card(kind), std::to_string(discardsLeft)});
}

std::string column(const rules::Board& board, int column) {
    const int top = board.top(column);
    std::string cards;
    // Slots count from 1, so a top of 0 skips the loop and the column is said to be empty.
    for (int slot = 1; slot <= top; ++slot) {
        cards += (slot > 1 ? ", " : "") + card(board.at(column, slot).kind);
    }
    if (top == 0) {
        cards = text("SAY_EMPTY");
    }
    // The clamp keeps the free count from going negative if a column reaches past kFullSlot.
    const int free = std::max(0, rules::kFullSlot - top);
    return fill(text("SAY_COLUMN"), {std::to_string(column + 1), cards, std::to_string(free)});
}

std::string board(const rules::Board& board) {
    std::string out;
    for (int c = 0; c < rules::kColumns; ++c) {
        out += (c > 0 ? ". " : "") + column(board, c);
    }
    return out;
}

std::string status(const rules::Counters& counters) {
    return fill(text("SAY_STATUS"),
                {number(counters.score), std::to_string(counters.discards), std::to_string(counters.undos)});
}

std::string gameOver(int score) {
    return fill(text("SAY_GAME_OVER"), {number(score)});
}

std::string levelUp(int level) {
    return fill(text("SAY_LEVEL_UP"), {std::to_string(level)});
}

std::string shown(const engine::Node* root) {
    // With `root` as both arguments only its own flag is tested; a hidden parent above it does not
    // matter.
    if (root == nullptr || !visibleUpTo(root, root)) {
        return "";
    }
    std::vector<Piece> pieces;
    collect(root, pieces);
    // Larger y is higher on the screen and read first. The stable sort leaves texts of equal
    // height in tree order.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.y > b.y; });
    std::string out;
    for (std::size_t first = 0; first < pieces.size();) {
        std::size_t end = first + 1;
        // Each text is compared with the line's first one, not its neighbour, so a line cannot
        // drift downwards: heights 100, 92 and 84 make two lines, as 84 is 16 below 100.
        while (end < pieces.size() && std::abs(pieces[first].y - pieces[end].y) < kSameLine) {
            ++end;
        }
        // Reorders only the texts of this line, from left to right.
        std::stable_sort(pieces.begin() + static_cast<std::ptrdiff_t>(first),
                         pieces.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const Piece& a, const Piece& b) { return a.x < b.x; });
        std::string line;
        for (std::size_t i = first; i < end; ++i) {
            line += (i > first ? " " : "") + pieces[i].text;
        }
        // A text of several lines says each as a sentence.
        std::size_t start = 0;
        for (std::size_t cut = line.find('\n'); cut != std::string::npos; cut = line.find('\n', start)) {
            addSentence(out, line.substr(start, cut - start));
            start = cut + 1;
        }
        // What follows the last line break, or the whole line if it has none. After a closing
        // break this is empty, which addSentence() ignores.
        addSentence(out, line.substr(start));
        first = end;
    }
    return out;
}

void opened(const std::string& sentence, bool byPlayer) {
    say(sentence, byPlayer);
}

std::string button(const std::string& label) {
    return fill(text("SAY_BUTTON"), {label});
}

std::string toggle(const std::string& label, bool on) {
    return fill(text("SAY_SWITCH"), {label, text(on ? "SET_ON" : "SET_OFF")});
}

} // namespace spoken

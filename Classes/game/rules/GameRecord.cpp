/*
 * Builds the record of a game move by move, plays it again and turns it into JSON and back.
 * Replays go through walk, which checks the cards, rebuilds the starting position and feeds the
 * recorded moves to the rules one at a time, with the recorded cards in place of random draws.
 * Both replay functions share it and differ only in what they keep. Reading JSON checks form and
 * number ranges but not whether the moves can be played; that shows only in a replay. Failures are
 * told through the damage text.
 */
#include "game/rules/GameRecord.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>

namespace rules {

GameRecord GameRecord::begin(const Game& game, bool daily, int date, bool resumed) {
    GameRecord record;
    record.daily = daily;
    record.date = daily ? date : 0;
    record.start = game.counters();
    record.start.made2048 = 0;
    record.board = game.board();
    record.resumed = resumed;
    // These keep their undo items, which a replay needs to reach the same undo counts.
    record.cards = {game.current(), game.next()};
    return record;
}

void GameRecord::add(int move, int hand, const Game& after) {
    moves.push_back(RecordedMove{move, hand});
    // An undo deals nothing, so it adds no card. Three placements and one undo give four moves and
    // five cards, the starting two included. Call this before the next move, while next() is still
    // the card this one dealt.
    if (move != kUndoMove) {
        cards.push_back(after.next());
    }
}

namespace {

std::string moveName(int move) {
    return move == kDiscardMove ? "discard" : move == kUndoMove ? "undo" : "column " + std::to_string(move);
}

// Plays one recorded move on `game`, the card it deals taken from `dealt`; false with the damage.
bool playMove(Game& game, const RecordedMove& move, const Card* dealt, Events& events, std::string& damage) {
    // Undo and discard do not touch the events, so those of the move before would otherwise be
    // reported again.
    events.clear();
    // A different hand means the replay has already left the recorded game, and it stops here
    // rather than at some later move that happens to be impossible.
    if (move.hand != game.current().kind) {
        damage = "the card in hand is " + std::to_string(game.current().kind) + ", recorded " +
                 std::to_string(move.hand);
        return false;
    }
    // This must come before the branches below, which dereference the card.
    if (move.move != kUndoMove && dealt == nullptr) {
        damage = "no card left to deal";
        return false;
    }
    bool played = false;
    if (move.move == kUndoMove) {
        played = game.undo();
    } else if (move.move == kDiscardMove) {
        // With 0 left the count becomes 1 and the discard takes it back to 0; with 2 left nothing
        // is added.
        game.counters().discards = std::max(game.counters().discards, 1);
        played = game.discardDealt(*dealt);
    } else {
        // A number that is no column, such as −5, is refused by canPlace and ends as damage.
        played = game.placeDealt(move.move, *dealt, events);
    }
    if (!played) {
        damage = moveName(move.move) + " is not a move there";
    }
    return played;
}

bool validCards(const GameRecord& record, std::string& damage) {
    // startOf reads the first two cards without a check of its own and relies on this one.
    if (record.cards.size() < 2) {
        damage = "fewer than two cards";
        return false;
    }
    for (const Card& card : record.cards) {
        if (!isPlayableKind(card.kind) || (card.undoItem && isSpecial(card.kind))) {
            damage = "a card of kind " + std::to_string(card.kind);
            return false;
        }
    }
    return true;
}

// The game as the record begins it.
Game startOf(const GameRecord& record) {
    Game game;
    game.resume(record.board, record.cards[0].kind, record.cards[1].kind, record.start);
    if (record.cards[0].undoItem) {
        game.addUndoItem(-1, 0);
    }
    // resume has set the next card by its kind alone; this puts it back together with its undo
    // item.
    game.setNext(record.cards[1]);
    return game;
}

// Walks the record, handing each position after a move to `visit(game, events)`.
template <class Visit> bool walk(const GameRecord& record, std::string& damage, Game& game, Visit visit) {
    if (!validCards(record, damage)) {
        return false;
    }
    game = startOf(record);
    // Cards 0 and 1 are the starting hand and next card, so the first dealing move takes card 2.
    std::size_t nextCard = 2;
    Events events;
    for (std::size_t i = 0; i < record.moves.size(); ++i) {
        const RecordedMove& move = record.moves[i];
        const Card* dealt = nextCard < record.cards.size() ? &record.cards[nextCard] : nullptr;
        if (!playMove(game, move, dealt, events, damage)) {
            // Moves are counted from 1 in the message: a failure at index 0 reads "move 1: …".
            damage.insert(0, "move " + std::to_string(i + 1) + ": ");
            return false;
        }
        if (move.move != kUndoMove) {
            ++nextCard;
        }
        visit(game, events);
    }
    // Each dealing move uses exactly one card. With five cards and two placements nextCard ends at
    // 4, and the one left over makes the record invalid.
    if (nextCard != record.cards.size()) {
        damage = std::to_string(record.cards.size() - nextCard) + " cards dealt by no move";
        return false;
    }
    return true;
}

} // namespace

std::optional<Replay> replay(const GameRecord& record, std::string& damage) {
    Replay result;
    Game game;
    const bool whole = walk(record, damage, game, [&](const Game& after, const Events& events) {
        result.positions.push_back(after);
        result.events.push_back(events);
    });
    if (!whole) {
        return std::nullopt;
    }
    // walk visits only the positions after moves, so the start goes in front: three moves give
    // four positions and three events entries. The cards have passed validCards by now, as startOf
    // requires.
    result.positions.insert(result.positions.begin(), startOf(record));
    return result;
}

std::optional<Game> replayToEnd(const GameRecord& record, std::string& damage) {
    Game game;
    // Visiting with an empty function avoids storing a copy of the game for every move.
    if (!walk(record, damage, game, [](const Game&, const Events&) {})) {
        return std::nullopt;
    }
    return game;
}

using nlohmann::json;

std::string recordJson(const GameRecord& record) {
    json cards = json::array();
    for (const Card& card : record.cards) {
        cards.push_back(json::array({card.kind, card.undoItem ? 1 : 0}));
    }
    // Made as an array from the start, because a default json value is null: a record without
    // moves would be written as null, which readPairs rejects.
    json moves = json::array();
    for (const RecordedMove& move : record.moves) {
        moves.push_back(json::array({move.move, move.hand}));
    }
    // made2048 is not written; begin sets it to 0, and a record read back has the same 0 by
    // default.
    const Counters& start = record.start;
    const json out = {
        {"version", kRecordVersion},
        {"mode", record.daily ? "daily" : "normal"},
        {"date", record.date},
        {"start",
         {{"score", start.score},
          {"level", start.level},
          {"exp", start.exp},
          {"undos", start.undos},
          {"discards", start.discards},
          {"board", boardText(record.board)},
          {"resumed", record.resumed}}},
        {"cards", std::move(cards)},
        {"moves", std::move(moves)},
        {"score", record.score},
    };
    return out.dump();
}

namespace {

bool readInt(const json& object, const char* name, int& value, std::string& damage) {
    const auto found = object.find(name);
    // The range is tested on the JSON number before get<int> narrows it, so 2147483648 is refused
    // instead of turning into another value.
    if (found == object.end() || !found->is_number_integer() || *found < INT32_MIN || *found > INT32_MAX) {
        damage = std::string("\"") + name + "\" is not an integer";
        return false;
    }
    value = found->get<int>();
    return true;
}

// An array of [integer, integer] pairs, handed to `take(first, second)`.
template <class Take> bool readPairs(const json& object, const char* name, std::string& damage, Take take) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_array()) {
        damage = std::string("\"") + name + "\" is not a list";
        return false;
    }
    for (const json& pair : *found) {
        // The order matters: size and type are settled before the elements are compared as
        // numbers. Whether a kind or move makes sense is left to the replay.
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() ||
            !pair[1].is_number_integer() || pair[0] < -1000 || pair[0] > 1000 || pair[1] < -1000 ||
            pair[1] > 1000) {
            damage = std::string("an entry of \"") + name + "\" is not a pair of small integers";
            return false;
        }
        // Pairs before a bad entry have already been handed over, so a caller must drop its
        // partial result on failure.
        take(pair[0].get<int>(), pair[1].get<int>());
    }
    return true;
}

bool readStart(const json& start, GameRecord& record, std::string& damage) {
    if (!start.is_object()) {
        damage = "\"start\" is not an object";
        return false;
    }
    Counters& counters = record.start;
    // The counters are written straight into the record, and a failure leaves it half filled;
    // readRecordJson then returns nothing.
    if (!readInt(start, "score", counters.score, damage) ||
        !readInt(start, "level", counters.level, damage) || !readInt(start, "exp", counters.exp, damage) ||
        !readInt(start, "undos", counters.undos, damage) ||
        !readInt(start, "discards", counters.discards, damage)) {
        return false;
    }
    const auto board = start.find("board");
    const auto resumed = start.find("resumed");
    if (board == start.end() || !board->is_string() || resumed == start.end() || !resumed->is_boolean()) {
        damage = "\"start\" has no board";
        return false;
    }
    std::string boardDamage;
    std::optional<Board> read = readBoardText(board->get<std::string>(), boardDamage);
    if (!read) {
        damage = "the starting board: " + boardDamage;
        return false;
    }
    record.board = *read;
    record.resumed = resumed->get<bool>();
    return true;
}

} // namespace

std::optional<GameRecord> readRecordJson(const std::string& text, std::string& damage) {
    // The last argument turns exceptions off: text that cannot be parsed gives a discarded value,
    // tested next.
    const json in = json::parse(text, nullptr, false);
    if (in.is_discarded() || !in.is_object()) {
        damage = "not a JSON object";
        return std::nullopt;
    }
    GameRecord record;
    int version = 0;
    if (!readInt(in, "version", version, damage)) {
        return std::nullopt;
    }
    // Tested before the other fields, so a record of another version is reported as that and not
    // as a missing field.
    if (version != kRecordVersion) {
        damage = "version " + std::to_string(version) + " (this game reads " +
                 std::to_string(kRecordVersion) + ")";
        return std::nullopt;
    }
    const auto mode = in.find("mode");
    if (mode == in.end() || !mode->is_string() || (*mode != "normal" && *mode != "daily")) {
        damage = "\"mode\" is neither \"normal\" nor \"daily\"";
        return std::nullopt;
    }
    record.daily = *mode == "daily";
    const auto start = in.find("start");
    // The test for a missing start stands before readStart, which dereferences it.
    if (!readInt(in, "date", record.date, damage) || !readInt(in, "score", record.score, damage) ||
        start == in.end() || !readStart(*start, record, damage)) {
        // The readers name their own damage, so a text still empty means that "start" was absent.
        // This counts on the caller passing an empty string.
        if (damage.empty()) {
            damage = "no \"start\"";
        }
        return std::nullopt;
    }
    const bool pairs = readPairs(in, "cards", damage,
                                 [&](int kind, int item) {
                                     // Every nonzero number reads as an undo item, though
                                     // recordJson writes only 0 or 1.
                                     record.cards.push_back(Card{kind, item != 0});
                                 }) &&
                       readPairs(in, "moves", damage, [&](int move, int hand) {
                           record.moves.push_back(RecordedMove{move, hand});
                       });
    if (!pairs) {
        return std::nullopt;
    }
    return record;
}

} // namespace rules

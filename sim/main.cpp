// ka2048-sim: plays whole games on the rules alone and sums them up, ranks the moves of one
// saved board (--hint, by the strong player the game's hint uses), or judges each move of an
// exported game (--review). Exit codes: 0 done, 1 a failure (out of memory, no thread), 2 a bad
// option or file.
#include "Simulator.h"

#include "game/rules/Expectimax.h"
#include "game/rules/GameRecord.h"
#include "game/rules/Lookahead.h"
#include "game/rules/Review.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock never steps backwards, so a change of the system time during a run can't
// distort the duration.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A bar on stderr, drawn only when the run lasts more than a second and stderr is a terminal.
class Progress {
public:
    // The thread starts in the body, after all members are initialised, because run() reads m_stop
    // and m_done at once. When stderr is not a terminal no thread starts and the object does
    // nothing. `done` is kept by reference, so the counter has to outlive this object.
    Progress(const std::atomic<int>& done, int total) : m_done(done), m_total(total) {
        if (isatty(STDERR_FILENO) != 0) {
            m_thread = std::thread([this] { run(); });
        }
    }
    ~Progress() {
        // The flag has to be set before the join, since run() leaves its loop only when it sees
        // it. The join can take up to one sleep of 100 ms. Without a terminal there is no thread
        // to join, hence the joinable() test.
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    void run() {
        const Clock::time_point start = Clock::now();
        bool drawn = false;
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // m_stop is read again after the sleep so that no bar is drawn for a run that ended
            // meanwhile. During the first second the loop only sleeps, which leaves short runs
            // without a bar.
            if (m_stop || secondsSince(start) < 1.0) {
                continue;
            }
            const int done = m_done.load();
            const int width = 40;
            // Scales the finished games to 40 cells: 250 of 1000 gives 250 * 40 / 1000 = 10. The
            // product is made in long long because the largest run, 100000000 games, reaches
            // 4000000000, more than a 32-bit int holds.
            const int filled =
                m_total > 0 ? static_cast<int>(static_cast<long long>(done) * width / m_total) : 0;
            std::fprintf(stderr, "\r[%s%s] %d/%d", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                         std::string(static_cast<std::size_t>(width - filled), '.').c_str(), done, m_total);
            drawn = true;
        }
        if (drawn) {
            // Overwrites the bar with 80 spaces and returns to the start of the line. The longest
            // bar, with two nine-digit counts, takes 62 columns, so 80 covers it. Nothing is wiped
            // if nothing was drawn.
            std::fprintf(stderr, "\r%*s\r", 60 + 2 * 10, "");
        }
    }

    const std::atomic<int>& m_done;
    int m_total;
    // Written by the destructor's thread and read by the bar's, hence atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Hands back exit code 2, so that a caller can report a bad option or file and leave in one
// statement: `return usageError(...)`.
int usageError(const std::string& message) {
    std::cerr << "ka2048-sim: " << message << "\n";
    return 2;
}

// What --hint ranks: a saved board, the kinds in hand and next, and the running counters.
struct HintRequest {
    // run() fills these members by position in a braced initialiser, so their order here must
    // match the one there.
    std::string board;
    int current = 0;
    int next = 0;
    rules::Counters counters;
    sim::Options options; // the policy ranking the moves and its limits
};

// Ranks the moves of `game` and writes into `how` a description of the search for the closing line
// of --hint. The lookahead reports the depth asked for; the expectimax reports the depth and node
// count that its search result carries.
std::vector<rules::RankedMove> rankFor(const rules::Game& game, const sim::Options& options,
                                       std::string& how) {
    if (options.policy == sim::Policy::Lookahead) {
        how = "lookahead depth " + std::to_string(options.depth);
        return rules::rankMoves(game, options.depth);
    }
    // Every policy except the lookahead ends up here, so --hint with random or greedy is ranked by
    // the expectimax too.
    rules::Expectimax player(options.weights);
    const rules::SearchResult result =
        player.search(game, rules::SearchLimits{options.budget, options.depth, options.budgetMs});
    how = "expectimax depth " + std::to_string(result.depth) + ", " + std::to_string(result.nodes) + " nodes";
    return result.moves;
}

// Checks the board and both kinds before it builds a game from them, then prints one "move value"
// line per ranked move in the order rankFor gives, and a line starting with # for the time and the
// search.
int runHint(const HintRequest& request) {
    std::string damage;
    const std::optional<rules::Board> board = rules::readBoardText(request.board, damage);
    if (!board) {
        return usageError("--hint: the board is damaged: " + damage);
    }
    // Both kinds come from the command line as plain integers with no range check in addOptions,
    // so they are checked here, before resume() receives them.
    for (const int kind : {request.current, request.next}) {
        if (!rules::isPlayableKind(kind)) {
            return usageError("--current and --next take a card kind (1 … 11, 15 wild, 16 bomb), not " +
                              std::to_string(kind));
        }
    }
    rules::Game game;
    game.resume(*board, request.current, request.next, request.counters);
    // The time covers all of rankFor, including the making of the expectimax player, but not the
    // reading of the board.
    const Clock::time_point start = Clock::now();
    std::string how;
    const std::vector<rules::RankedMove> ranked = rankFor(game, request.options, how);
    const double milliseconds = secondsSince(start) * 1000.0;
    for (const rules::RankedMove& move : ranked) {
        const std::string name = move.move == rules::kDiscardMove ? "discard" : std::to_string(move.move);
        std::printf("%s %.2f\n", name.c_str(), move.expected);
    }
    // This line is printed even when there are no moves to rank. A finished game is a valid
    // answer, not an error, so the exit code stays 0.
    std::printf("# %.3f ms, %s%s\n", milliseconds, how.c_str(),
                ranked.empty() ? ": no move, the game is over" : "");
    return 0;
}

// A card as a player names it: its face value, "wild" or "bomb".
std::string cardName(int kind) {
    if (kind == CARD_NUM_WILD) {
        return "wild";
    }
    if (kind == CARD_NUM_BOMB) {
        return "bomb";
    }
    // The face value is two to the power of the kind: kind 1 is 2, kind 11 is 1 << 11 = 2048. Wild
    // and bomb have to be sorted out first, since their kinds would otherwise turn into powers of
    // two as well.
    return std::to_string(1 << kind);
}

std::string moveName(int move) {
    if (move == rules::kDiscardMove) {
        return "discard";
    }
    return move == rules::kUndoMove ? "undo" : "column " + std::to_string(move);
}

// --review: the strong player's judgement of each move of an exported record, then the summary.
int runReview(const std::string& file, std::int64_t budget) {
    // Opened as binary so that the text reaches the parser byte for byte. Streaming a buffer that
    // yields no characters sets the fail bit, so an empty file is reported as unreadable too.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) {
        return usageError("--review: cannot read " + file);
    }
    std::string damage;
    const std::optional<rules::GameRecord> record = rules::readRecordJson(text.str(), damage);
    if (!record) {
        return usageError("--review: " + file + " is no game record: " + damage);
    }
    // Two things can fail separately: the text may not be a record, checked above, or a
    // well-formed record may not replay under the rules. `damage` carries the reason in both
    // cases.
    const std::optional<rules::Review> review = rules::reviewRecord(*record, damage, budget);
    if (!review) {
        return usageError("--review: " + file + " does not replay: " + damage);
    }
    for (std::size_t i = 0; i < review->moves.size(); ++i) {
        const rules::MoveJudgement& judged = review->moves[i];
        std::printf("%zu %s, hand %s: %s", i + 1, moveName(judged.move).c_str(),
                    cardName(judged.hand).c_str(), rules::markName(judged.mark));
        // Only the end of the line depends on the mark. The best move shows its own expected
        // value, a weaker one shows what it gave up and which move was best, and a move marked
        // None gets no numbers.
        if (judged.mark == rules::Mark::Best) {
            std::printf(" (%.2f)", judged.expected);
        } else if (judged.mark != rules::Mark::None) {
            std::printf(", %.2f expected points given up; best %s (%.2f)", judged.lost,
                        moveName(judged.best).c_str(), judged.bestExpected);
        }
        std::printf("\n");
    }
    std::printf("%s\n", review->summary.text().c_str());
    return 0;
}

// Everything the command line sets.
struct CommandLine {
    sim::Options options;
    // The optional members tell "not given" from any value the user could type. resolvePolicy,
    // runGames and run() need that difference to choose defaults and to refuse options that don't
    // go together.
    std::optional<std::uint64_t> seed;
    std::string policy = "greedy";
    bool json = false;
    std::optional<std::string> hint;
    std::optional<std::string> review;
    std::optional<int> current;
    std::optional<int> next;
    // This and `discards` hold their defaults from the start, so the value alone doesn't show
    // whether the option was typed; run() asks app.count() for that.
    int score = 0;
    int discards = rules::kDiscardsPerGame;
    std::optional<std::int64_t> budget;
    std::optional<int> budgetMs;
    std::optional<int> depth;
    std::vector<double> weights;
};

// The parser keeps references to the members of `line` and writes to them during parse(), so
// `line` must stay alive and in place until then.
void addOptions(CLI::App& app, CommandLine& line) {
    sim::Options& options = line.options;
    app.add_option("--games", options.games, "games to play (default 1000)")->check(CLI::Range(1, 100000000));
    app.add_option("--seed", line.seed,
                   "seed of game 0; game i plays with a seed made from it and i (default: the clock)");
    app.add_option("--policy", line.policy, "random, greedy, lookahead or expectimax (default greedy)")
        ->check(CLI::IsMember({"random", "greedy", "lookahead", "expectimax"}));
    // The range here is the wider one, up to kMaxSearchDepth. The lookahead's limit of 6 depends
    // on the policy, which is known only after parsing, so resolvePolicy checks it.
    app.add_option("--depth", line.depth,
                   "lookahead: its depth, 1 … 6 (default 3); expectimax: the deepest it goes, 1 … 24 "
                   "(default: as deep as its budget goes)")
        ->check(CLI::Range(1, rules::kMaxSearchDepth));
    // The lower bound of 1 means that 0, which stands for "no limit" in Options, can't be typed;
    // only resolvePolicy sets it. The bounds are 64-bit because 1 << 40 doesn't fit in an int.
    app.add_option("--budget", line.budget,
                   "expectimax: nodes per move (default " + std::to_string(rules::kHintBudget) +
                       ", the hint's; with --depth alone, none)")
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{1} << 40));
    app.add_option("--budget-ms", line.budgetMs,
                   "expectimax: at most this many milliseconds per move; the moves then depend on the "
                   "machine's speed and load, so a run is no longer the same twice")
        ->check(CLI::Range(1, 3600000));
    // One argument holds all the weights, separated by commas. The expected count makes the parser
    // refuse a list of another length, and the copy in resolvePolicy relies on that.
    app.add_option("--weights", line.weights, "expectimax: the board evaluation's weights (tools/tune-eval)")
        ->delimiter(',')
        ->expected(rules::kEvalWeightCount);
    app.add_option("--level", options.level, "the player's level (default 5: every special card dealt)")
        ->check(CLI::Range(1, 1000));
    app.add_option("--jobs", options.jobs, "threads (default: every core)")->check(CLI::Range(1, 1024));
    app.add_flag("--json", line.json, "one JSON object instead of the table");
    app.add_flag("--trace", options.trace, "one line per move");
    app.add_option("--hint", line.hint, "rank the moves of this saved board (44 comma-separated kinds)");
    app.add_option("--review", line.review,
                   "judge each move of a game exported with ka2048 --export-game (by the expectimax, "
                   "with --budget or the hint's)")
        ->type_name("FILE");
    app.add_option("--current", line.current, "--hint: the kind in hand");
    app.add_option("--next", line.next, "--hint: the next kind");
    app.add_option("--score", line.score, "--hint: the running score (default 0)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--discards", line.discards, "--hint: discards left (default 2)")
        ->check(CLI::Range(0, 1000));
}

// The ordered variant keeps the keys in the order they are inserted. Limits that don't apply are
// left out, except a budget of 0, which is printed for an expectimax without a node limit.
// reached_2048 stays a share from 0 to 1, while the table shows a percentage.
void printJson(const sim::Summary& summary, const sim::Options& options) {
    nlohmann::ordered_json out;
    out["games"] = summary.games;
    out["seed"] = options.seed;
    out["policy"] = sim::policyName(options.policy);
    if (options.policy == sim::Policy::Lookahead ||
        (options.policy == sim::Policy::Expectimax && options.depth > 0)) {
        out["depth"] = options.depth;
    }
    if (options.policy == sim::Policy::Expectimax) {
        out["budget"] = options.budget;
        if (options.budgetMs > 0) {
            out["budget_ms"] = options.budgetMs;
        }
    }
    out["level"] = options.level;
    out["mean"] = summary.mean;
    out["median"] = summary.median;
    out["p90"] = summary.p90;
    out["max"] = summary.max;
    out["reached_2048"] = summary.reached2048;
    out["max_chain"] = summary.maxChain;
    out["mean_cards"] = summary.meanCards;
    out["games_per_s"] = summary.gamesPerSecond;
    std::cout << out.dump() << "\n";
}

void printTable(const sim::Summary& summary, const sim::Options& options) {
    std::printf("seed %llu, policy %s", static_cast<unsigned long long>(options.seed),
                sim::policyName(options.policy));
    if (options.policy == sim::Policy::Lookahead) {
        std::printf(" (depth %d)", options.depth);
    } else if (options.policy == sim::Policy::Expectimax) {
        std::printf(" (budget %lld nodes", static_cast<long long>(options.budget));
        if (options.depth > 0) {
            std::printf(", depth %d", options.depth);
        }
        if (options.budgetMs > 0) {
            std::printf(", %d ms, not repeatable", options.budgetMs);
        }
        std::printf(")");
    }
    std::printf(", level %d, %d jobs\n", options.level, options.jobs);
    std::printf("%8s %10s %10s %8s %8s %8s %6s %8s %10s\n", "games", "mean", "median", "p90", "best", "2048",
                "chain", "cards", "games/s");
    std::printf("%8d %10.1f %10.1f %8d %8d %7.1f%% %6d %8.1f %10.0f\n", summary.games, summary.mean,
                summary.median, summary.p90, summary.max, summary.reached2048 * 100.0, summary.maxChain,
                summary.meanCards, summary.gamesPerSecond);
}

// The policy and its limits from the command line, or what is wrong with them. --hint ranks by
// the expectimax unless it is asked for the lookahead.
std::optional<std::string> resolvePolicy(const CLI::App& app, CommandLine& line) {
    sim::Options& options = line.options;
    const bool asked = app.count("--policy") > 0;
    if (line.policy == "random") {
        options.policy = sim::Policy::Random;
    } else if (line.policy == "lookahead") {
        options.policy = sim::Policy::Lookahead;
    } else if (line.policy == "expectimax" || ((line.hint || line.review) && !asked)) {
        options.policy = sim::Policy::Expectimax;
    } else {
        options.policy = sim::Policy::Greedy;
    }
    const bool expectimax = options.policy == sim::Policy::Expectimax;
    // Refused rather than ignored, because the other policies make no use of these limits. With
    // --hint or --review and no --policy the choice is already expectimax at this point, so they
    // are accepted there.
    if (!expectimax && (line.budget || line.budgetMs || !line.weights.empty())) {
        return std::string("--budget, --budget-ms and --weights go with --policy expectimax");
    }
    if (options.policy == sim::Policy::Lookahead) {
        options.depth = line.depth.value_or(3);
        if (options.depth > 6) {
            return std::string("--depth: the lookahead goes 1 … 6 deep, not ") +
                   std::to_string(options.depth);
        }
    } else if (expectimax) {
        // No --depth leaves the deepening uncapped. The node budget defaults to none only when
        // --depth is given without --budget-ms: `--depth 6` gives budget 0, while `--depth 6
        // --budget-ms 50`, or neither option, gives kHintBudget. A typed --budget wins in each
        // case.
        options.depth = line.depth.value_or(0);
        options.budget = line.budget.value_or(line.depth && !line.budgetMs ? 0 : rules::kHintBudget);
        options.budgetMs = line.budgetMs.value_or(0);
        if (!line.weights.empty()) {
            std::array<double, rules::kEvalWeightCount> values{};
            std::copy(line.weights.begin(), line.weights.end(), values.begin());
            options.weights = rules::fromArray(values);
        }
    }
    return std::nullopt;
}

// Plays the games the command line asks for and prints their summary.
void runGames(CommandLine& line) {
    sim::Options& options = line.options;
    // The seed is stored in the options even when it comes from the clock, so the summary prints
    // the one really used and the run can be repeated with --seed.
    options.seed =
        line.seed ? *line.seed
                  : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());

    std::atomic<int> done{0};
    sim::RunResults results;
    double seconds = 0.0;
    {
        // The block bounds the bar's life: its end joins the bar's thread and wipes the bar before
        // the summary is printed. `done` is declared outside because the bar's thread reads it
        // until that join.
        const Progress progress(done, options.games);
        const Clock::time_point start = Clock::now();
        results = sim::playAll(
            options, [](const std::string& lines) { std::fputs(lines.c_str(), stdout); }, &done);
        seconds = secondsSince(start); // before the bar's thread wakes to stop
    }
    const sim::Summary summary = sim::summarize(results, seconds);
    if (line.json) {
        printJson(summary, options);
    } else {
        printTable(summary, options);
    }
}

int run(int argc, char** argv) {
    CLI::App app{"Plays whole games of Ka2048 on the rules alone and sums them up.", "ka2048-sim"};
    app.set_version_flag("--version", "ka2048-sim " KA2048_VERSION, "Print the version and exit");
    CommandLine line;
    // Set before parsing so that --jobs can replace it. hardware_concurrency() may return 0 when
    // the count is unknown, and the run needs at least one thread.
    line.options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    addOptions(app, line);
    try {
        // The help and version requests are thrown as exceptions derived from ParseError, so their
        // handlers must come before the general one; otherwise --help would end as a usage error
        // with code 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << app.version() << "\n";
        return 0;
    } catch (const CLI::ParseError& error) {
        return usageError(error.what());
    }

    const std::optional<std::string> problem = resolvePolicy(app, line);
    if (problem) {
        return usageError(*problem);
    }
    if (line.review) {
        // Since --depth is refused here, the budget passed on below is either the typed --budget
        // or kHintBudget, never the 0 that --depth alone would have set.
        if (line.options.policy != sim::Policy::Expectimax || line.budgetMs || line.depth || line.hint) {
            return usageError("--review judges with the expectimax and a node budget (--budget) alone");
        }
        return runReview(*line.review, line.options.budget);
    }
    if (line.hint) {
        if (!line.current || !line.next) {
            return usageError("--hint needs --current and --next");
        }
        HintRequest request{*line.hint, *line.current, *line.next, {}, line.options};
        // Only these three counters come from the command line; the empty braces above leave the
        // others at their defaults.
        request.counters.score = line.score;
        request.counters.level = line.options.level;
        request.counters.discards = line.discards;
        return runHint(request);
    }
    // Reached only without --hint and --review. The first two are optionals and show by themselves
    // whether they were given; the score and discards have defaults, so the parser is asked
    // whether they were typed.
    if (line.current || line.next || app.count("--score") > 0 || app.count("--discards") > 0) {
        return usageError("--current, --next, --score and --discards go with --hint");
    }
    runGames(line);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Out of memory or a thread that cannot start: said, not a crash.
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "ka2048-sim: " << error.what() << "\n";
        return 1;
    }
}

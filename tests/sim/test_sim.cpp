// The simulator as its users run it: options and errors, the same results whatever the number
// of jobs, the trace, the policies against each other and the hint's ranking.
#include "game/rules/Game.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The status stays at -1 when the pipe could not be opened or the command did not exit normally,
// so it cannot be mistaken for one of the exit codes 0 and 2 the tests expect.
struct SimRun {
    int status = -1;
    std::string out;
};

// Runs the simulator with these arguments (stderr joins stdout).
SimRun sim(const std::string& arguments) {
    // popen hands this string to the shell, which splits it on spaces and honours special
    // characters: arguments are passed unquoted and must be plain words.
    const std::string command = std::string(KA_SIM) + " " + arguments + " 2>&1";
    SimRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    // Reads until fread returns 0. The pipe is drained before pclose, because a child with more
    // output than the pipe holds would otherwise block while the parent waits for it.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    // The exit code can only be extracted from a status that reports a normal exit; anything else,
    // a failed pclose included, becomes -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Runs the simulator with --json and parses everything it printed. As stderr is merged in, a stray
// warning breaks the parse too. Exceptions are turned off, so bad text gives a discarded value and
// a failed expectation. The checks are EXPECT because ASSERT needs a function that returns void.
nlohmann::json json(const std::string& arguments) {
    const SimRun run = sim(arguments + " --json");
    EXPECT_EQ(run.status, 0) << run.out;
    nlohmann::json parsed = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << run.out;
    return parsed;
}

// A final newline adds no empty entry ("a\nb\n" gives two lines), while blank lines in between are
// kept; the hint test's line counts rely on this.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        found.push_back(line);
    }
    return found;
}

TEST(Simulator, BadOptionsSayWhatIsWrongAndExitWith2) {
    // Each pair is an argument string and a fragment its output must contain. Limits depend on the
    // policy: lookahead refuses depth 7, expectimax is tried with 25. The empty board's text is
    // used with --current 14 so that the complaint is about the card and not about the board's
    // length.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--policy best", "--policy"},
        {"--games 0", "--games"},
        {"--games many", "--games"},
        {"--depth 0", "--depth"},
        {"--level 0", "--level"},
        {"--jobs 0", "--jobs"},
        {"--colour red", "colour"},
        {"--current 3", "go with --hint"},
        {"--hint 0,1", "needs --current and --next"},
        {"--hint 0,1 --current 1 --next 1", "2 entries instead of 44"},
        {"--hint " + rules::boardText(rules::Board()) + " --current 14 --next 1", "not 14"},
        {"--budget 100", "go with --policy expectimax"},
        {"--policy lookahead --budget-ms 5", "go with --policy expectimax"},
        {"--policy expectimax --budget 0", "--budget"},
        {"--policy expectimax --budget-ms 0", "--budget-ms"},
        {"--policy expectimax --depth 25", "--depth"},
        {"--policy lookahead --depth 7", "1 … 6"},
        {"--policy expectimax --weights 1,2,3", "--weights"},
    };
    for (const auto& [arguments, said] : cases) {
        SCOPED_TRACE(arguments);
        const SimRun run = sim(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.out.find(said), std::string::npos) << run.out;
    }
    EXPECT_EQ(sim("--help").status, 0);
}

// Each run's summary is pinned as the simulator gave it before its speed-ups: the games and their
// sums stay what they were, on one job and on eight.
TEST(Simulator, JsonHasEveryKeyAndTheSameResultsWithOneOrEightJobs) {
    struct Run {
        std::string policy;
        std::string arguments;
        std::string pinned;
    };
    // The pinned text leaves out games_per_s, which depends on the machine. The shares are games
    // over games played: 0.05 is 2 of 40, and 0.9166666666666666 is 11 of 12.
    const std::vector<Run> runs = {
        {"random", "--games 400 --seed 77 --policy random",
         R"({"games":400,"seed":77,"policy":"random","level":5,"mean":7572.0,"median":6140.0,"p90":14360,)"
         R"("max":34680,"reached_2048":0.0,"max_chain":4,"mean_cards":51.875})"},
        {"greedy", "--games 400 --seed 77 --policy greedy",
         R"({"games":400,"seed":77,"policy":"greedy","level":5,"mean":21790.6,"median":19160.0,"p90":38160,)"
         R"("max":75240,"reached_2048":0.0,"max_chain":5,"mean_cards":68.3875})"},
        {"lookahead", "--games 40 --seed 77 --policy lookahead",
         R"({"games":40,"seed":77,"policy":"lookahead","depth":3,"level":5,"mean":329652.0,"median":321140.0,)"
         R"("p90":502240,"max":587360,"reached_2048":0.05,"max_chain":8,"mean_cards":200.7})"},
        {"expectimax", "--games 12 --seed 77 --policy expectimax --budget 3000",
         R"({"games":12,"seed":77,"policy":"expectimax","budget":3000,"level":5,"mean":2508840.0,)"
         R"("median":1867840.0,"p90":3655120,"max":7987160,"reached_2048":0.9166666666666666,"max_chain":8,)"
         R"("mean_cards":779.0})"},
    };
    for (const auto& [policy, arguments, pinned] : runs) {
        SCOPED_TRACE(policy);
        nlohmann::json one = json(arguments + " --jobs 1");
        nlohmann::json eight = json(arguments + " --jobs 8");
        for (const char* key : {"games", "seed", "policy", "mean", "median", "p90", "max", "reached_2048",
                                "max_chain", "mean_cards", "games_per_s"}) {
            EXPECT_TRUE(one.contains(key)) << key;
        }
        EXPECT_GT(one["games_per_s"].get<double>(), 0.0);
        // The speed is measured time and differs between any two runs, so it is checked for being
        // positive and then removed before the comparisons.
        one.erase("games_per_s");
        eight.erase("games_per_s");
        EXPECT_EQ(one.dump(), eight.dump());
        // Compares whole objects, so a key added to or dropped from the summary fails here as well
        // as a changed number.
        EXPECT_EQ(one, nlohmann::json::parse(pinned));
        EXPECT_EQ(one["seed"], 77);
        EXPECT_EQ(one["policy"], policy);
        EXPECT_EQ(one["level"], 5);
        // These runs give no --depth: lookahead reports its default of 3, while expectimax reports
        // its budget. An expectimax run given --depth reports that depth, as checked below.
        EXPECT_EQ(one.contains("depth"), policy == "lookahead");
        EXPECT_EQ(one.contains("budget"), policy == "expectimax");
    }
    EXPECT_EQ(json("--games 2 --seed 1 --policy expectimax --budget 900")["budget"], 900);
    const nlohmann::json capped = json("--games 2 --seed 1 --policy expectimax --depth 2 --level 7");
    EXPECT_EQ(capped["depth"], 2);
    EXPECT_EQ(capped["level"], 7);
    // A limit in milliseconds makes the result depend on the machine's speed, so the output has to
    // carry a warning.
    const SimRun timed = sim("--games 1 --seed 1 --policy expectimax --budget-ms 1");
    EXPECT_NE(timed.out.find("not repeatable"), std::string::npos) << timed.out;
    // No --policy here: the table must name greedy, the default for playing games.
    const SimRun table = sim("--games 20 --seed 3");
    EXPECT_EQ(table.status, 0);
    EXPECT_NE(table.out.find("seed 3, policy greedy"), std::string::npos) << table.out;
    EXPECT_NE(sim("--games 5").out.find("seed "), std::string::npos) << "a seed from the clock is printed";
}

// One line per move; game 0 plays with the seed itself, so its moves replayed on a model dealt
// from that seed score the same, and it is the same game whether or not others are played.
TEST(Simulator, TraceLinesReplayOnTheModelDealtFromTheSeed) {
    const SimRun one = sim("--games 1 --seed 4242 --trace --jobs 1");
    ASSERT_EQ(one.status, 0);
    // Groups: game, move, card, column digit or discard, points, score. The whole line has to
    // match, which is how other output is told apart from moves.
    const std::regex shape(R"(game=(\d+) move=(\d+) card=(\d+) to=(\d|discard) points=(\d+) score=(\d+))");
    rules::Game game(4242);
    rules::Counters counters;
    // The model must start at the level the simulator uses when no --level is given, 5 in the
    // pinned summaries.
    counters.level = 5;
    game.start(counters);
    int moves = 0;
    std::string trace;
    for (const std::string& line : lines(one.out)) {
        std::smatch match;
        if (!std::regex_match(line, match, shape)) {
            continue; // the summary table
        }
        trace += line + "\n";
        EXPECT_EQ(match[1], "0");
        EXPECT_EQ(std::stoi(match[2]), moves++);
        EXPECT_EQ(std::stoi(match[3]), game.current().kind) << line;
        // Taken before the move, so that the printed points can be compared with the change in
        // score, for a discard as well as for a placement.
        const int before = game.counters().score;
        rules::Events events;
        if (match[4] == "discard") {
            EXPECT_TRUE(game.discard()) << line;
        } else {
            EXPECT_TRUE(game.place(std::stoi(match[4]), events)) << line;
        }
        EXPECT_EQ(std::stoi(match[5]), game.counters().score - before) << line;
        EXPECT_EQ(std::stoi(match[6]), game.counters().score) << line;
    }
    // Without this a changed trace format would match no line and the loop would pass having
    // checked nothing.
    EXPECT_GT(moves, 20);
    EXPECT_TRUE(game.isOver());

    const SimRun three = sim("--games 3 --seed 4242 --trace --jobs 3");
    EXPECT_EQ(three.out.substr(0, trace.size()), trace);
    // Needed by the next check: find gives npos, the largest value, for missing text, so an absent
    // game 2 would otherwise count as coming after game 1.
    EXPECT_NE(three.out.find("game=2 move=0 "), std::string::npos);
    EXPECT_LT(three.out.find("game=1 move=0 "), three.out.find("game=2 move=0 ")) << "games in order";
}

// 2000 seeded games per policy: each policy's mean is far beyond the other's spread.
TEST(Simulator, GreedyBeatsRandomAndLookaheadBeatsGreedy) {
    const nlohmann::json random = json("--games 2000 --seed 2026 --policy random --jobs 8");
    const nlohmann::json greedy = json("--games 2000 --seed 2026 --policy greedy --jobs 8");
    const nlohmann::json lookahead = json("--games 2000 --seed 2026 --policy lookahead --jobs 8");
    // The margins are wide. In the pinned 400-game runs greedy's mean is 21790.6 against 7572.0,
    // about 2.9 times, and its median of 19160 exceeds random's p90 of 14360.
    EXPECT_GT(greedy["mean"].get<double>(), 1.5 * random["mean"].get<double>());
    EXPECT_GT(greedy["median"].get<double>(), random["p90"].get<double>());
    EXPECT_GT(lookahead["mean"].get<double>(), 1.5 * greedy["mean"].get<double>());
    EXPECT_GT(lookahead["median"].get<double>(), greedy["median"].get<double>());
    // The board evaluation is worth more than any horizon of points: depth 1 already beats the
    // lookahead twofold (a guard against a tuning or an evaluation gone wrong).
    const nlohmann::json strong = json("--games 300 --seed 2026 --policy expectimax --depth 1 --jobs 8");
    EXPECT_GT(strong["mean"].get<double>(), 2.0 * lookahead["mean"].get<double>());
    // More than 60 of the 300 games.
    EXPECT_GT(strong["reached_2048"].get<double>(), 0.2);
}

// Builds the board text that --hint reads. Each inner list is one column in the order the cards
// are pushed, so its last kind is the open end; an empty list leaves the column empty. Kinds are
// exponents: 2 is a 4, 3 is an 8.
std::string boardWith(const std::vector<std::vector<int>>& columns) {
    rules::Board board;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        for (const int kind : columns[c]) {
            board.push(static_cast<int>(c), rules::Card{kind, false});
        }
    }
    return rules::boardText(board);
}

TEST(Simulator, HintRanksTheColumnsAndTheDiscardBestFirst) {
    // A 4 in hand: column 2 ends in a 4 above an 8, two links at once.
    const std::string board = boardWith({{1, 5}, {3}, {3, 2}, {}});
    const SimRun run = sim("--hint " + board + " --current 2 --next 1 --score 100 --level 5");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> out = lines(run.out);
    // Four columns, the discard and a closing line starting with "#". It is an ASSERT because the
    // code below uses the first and last entries.
    ASSERT_EQ(out.size(), 6u) << run.out;
    const std::regex shape(R"((\d|discard) (\d+\.\d+))");
    // Higher than the values expected, so the first move passes the order check; equal values may
    // follow each other.
    double last = 1e18;
    std::vector<std::string> moves;
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(out[i], match, shape)) << out[i];
        moves.push_back(match[1]);
        const double value = std::stod(match[2]);
        EXPECT_LE(value, last);
        last = value;
    }
    // The 4 joins the 4 into an 8, which joins the 8 below it.
    EXPECT_EQ(moves.front(), "2");
    EXPECT_EQ(out.back().substr(0, 2), "# ");
    const SimRun noDiscard =
        sim("--hint " + board + " --current 2 --next 1 --level 5 --discards 0 --depth 4");
    EXPECT_EQ(noDiscard.out.find("discard"), std::string::npos) << noDiscard.out;
    // One line fewer than before, as no discard is left to rank.
    EXPECT_EQ(lines(noDiscard.out).size(), 5u);
    // Hints use expectimax when no --policy is given, unlike played games.
    EXPECT_NE(noDiscard.out.find("expectimax depth 4"), std::string::npos) << noDiscard.out;
    const SimRun lookahead = sim("--hint " + board + " --current 2 --next 1 --policy lookahead");
    EXPECT_NE(lookahead.out.find("lookahead depth 3"), std::string::npos) << lookahead.out;
}

} // namespace

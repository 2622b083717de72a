// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/uci.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "board/flags.h"
#include "board/notation.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/search.h"
#include "frame/version.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/line_output.h"
#include "protocol/classic_lines.h"
#include "protocol/modern_game.h"
#include "protocol/protocol_game.h"
#include "protocol/shown_text.h"
#include "protocol/time_manager.h"
#include "protocol/xboard_letters.h"
#include "search/driver.h"
#include "search/front_end.h"
#include "search/game_reset.h"
#include "search/search.h"

namespace {

// Longest line kept (room for a position of thousands of moves); the rest
// of a longer one is read and thrown away.
constexpr std::size_t kLineLimit = 1 << 16;

constexpr std::size_t kDefaultHashMegabytes = 64;
constexpr std::size_t kMostHashMegabytes = 32768;
constexpr int kMostLines = 64;
constexpr int kDefaultOverheadMs = 10;
constexpr int kMostOverheadMs = 5000;
// The root move in hand is told only once a search has run this long, as
// GUIs show it for the long searches only.
constexpr int64_t kCurrentMoveAfterMs = 3000;
// The depth of the search that finds a reply to ponder on when the line
// searched holds none: a few plies, a millisecond or two.
constexpr int kPonderReplyDepth = 3;

struct Variant {
    const char* name;
    const char* startFen;  // this program's letters
};

const Variant kVariants[] = {
    {"varno", kVarnoStartFen},
    {"capablanca", kCapablancaStartFen},
    {"gothic", kGothicStartFen},
};

enum class SearchChoice { kModern, kClassic };

struct Settings {
    int variant = 0;  // index into kVariants
    SearchChoice search = SearchChoice::kModern;
    std::size_t hashMegabytes = kDefaultHashMegabytes;
    int threads = 1;
    int multiPV = 1;
    bool ponder = false;
    bool analyseMode = false;  // kept; the search is the same in analysis
    int moveOverheadMs = kDefaultOverheadMs;
};

// What "go" asked for.
struct GoRequest {
    int64_t clockMs[2] = {-1, -1};  // wtime, btime; -1 when not given
    int64_t incrementMs[2] = {0, 0};
    int movesToGo = 0;
    int depth = 0;
    uint64_t nodes = 0;
    int64_t moveTimeMs = 0;
    bool infinite = false;
    bool ponder = false;
    std::vector<std::string> searchMoves;
};

// The running search, as the input read during it changes it.
struct Running {
    bool stop = false;       // "stop" or "quit" came
    bool pondering = false;  // between "go ponder" and "ponderhit"
    bool infinite = false;   // "go infinite": only "stop" ends it
    bool classic = false;    // the classic search runs
    int64_t startMs = 0;
    // The time the move may take (from a ponder hit on, when pondering);
    // 0 for none.
    int64_t softMs = 0;
    int64_t hardMs = 0;
};

struct Session {
    Settings settings;
    // The position the GUI set: its start and the moves played from it.
    std::string startFen = kVarnoStartFen;
    engine::Position root;
    std::vector<engine::Move> moves;
    Running running;
    std::deque<std::string> pending;
    bool inputEnded = false;
    bool quit = false;
};

Session session;

// The modern engine, made when it is first needed (at "isready" at the
// latest, as GUIs send it before the first search), so that the making of
// its table is charged to no move.
std::unique_ptr<engine::Engine> modernEngine;

void Send(const std::string& line) {
    WriteOutputLine(line);
}

void SendInfo(const std::string& text) {
    Send("info string " + text);
}

// Sizes the modern engine's table as the settings say, and tells the GUI
// when the memory could not be had.
void ApplyHash(engine::Engine& modern) {
    if (modern.SetHashMegabytes(session.settings.hashMegabytes)) return;
    SendInfo("Hash: " + std::to_string(session.settings.hashMegabytes) +
             " MB could not be had; a table of " + std::to_string(modern.HashMegabytes()) +
             " MB is in use");
}

engine::Engine& ModernEngine() {
    if (!modernEngine) {
        modernEngine = std::make_unique<engine::Engine>();
        ApplyHash(*modernEngine);
        modernEngine->SetThreads(session.settings.threads);
    }
    return *modernEngine;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        std::size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The words from `first` to the end, joined by single blanks.
std::string Joined(const std::vector<std::string>& words, std::size_t first, std::size_t end) {
    std::string text;
    for (std::size_t i = first; i < end && i < words.size(); ++i) {
        if (!text.empty()) text += ' ';
        text += words[i];
    }
    return text;
}

// A whole number of at most 18 digits (a minus allowed when `negative` is).
bool ReadNumber(const std::string& text, int64_t& value, bool negative = false) {
    std::size_t i = 0;
    bool minus = false;
    if (negative && !text.empty() && text[0] == '-') {
        minus = true;
        i = 1;
    }
    if (i == text.size() || text.size() - i > 18) return false;
    value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = 10 * value + (text[i] - '0');
    }
    if (minus) value = -value;
    return true;
}

int64_t Now() {
    return MonotonicMilliseconds();
}

// ---- Moves and scores in the GUI's terms ----

// "cp 31" or "mate 4" (moves, negative when the side to move is mated).
std::string ScoreText(engine::Score score) {
    if (!engine::IsMateScore(score)) return "cp " + std::to_string(score);
    const int ply = engine::kMate - (score < 0 ? -score : score);
    const int moves = (ply + 1) / 2;
    return "mate " + std::to_string(score > 0 ? moves : -moves);
}

std::string LineOf(const std::vector<engine::Move>& moves) {
    std::string text;
    for (const engine::Move m : moves) {
        if (!text.empty()) text += ' ';
        text += ModernMoveToXboard(m);
    }
    return text;
}

// ---- Input during a search ----

bool ReadLine(std::string& line) {
    bool cut = false;
    if (!ReadInputLine(line, kLineLimit, cut)) return false;
    if (cut) line = "\x01" + line;  // no command: answered as unknown
    return true;
}

// The time a ponder hit gives: the limits worked out at "go ponder".
void TakePonderHit();
// The classic search's move timer starts (at "go", or at a ponder hit).
void StartClassicTiming();

// A line that came while a search runs (or while a search that is over
// waits for its "stop"): "isready" is answered at once, "stop", "ponderhit"
// and "quit" are acted on, anything else is kept for after the search.
void TakeLineDuringSearch(const std::string& line) {
    Running& running = session.running;
    const std::vector<std::string> words = Words(line);
    const std::string word = words.empty() ? std::string() : words[0];
    if (word == "isready") {
        Send("readyok");
    } else if (word == "stop") {
        running.stop = true;
    } else if (word == "quit") {
        session.quit = true;
        running.stop = true;
    } else if (word == "ponderhit") {
        if (running.pondering) TakePonderHit();
    } else if (!word.empty()) {
        session.pending.push_back(line);
    }
}

// The end of input during a search is a "quit".
void TakeEndOfInput() {
    session.inputEnded = true;
    session.quit = true;
    session.running.stop = true;
}

// Reads the lines that have come, without waiting. True when the search
// must end now.
bool ReadInputDuringSearch() {
    Running& running = session.running;
    while (!running.stop && InputLineWaiting()) {
        std::string line;
        if (!ReadLine(line)) {
            TakeEndOfInput();
            break;
        }
        TakeLineDuringSearch(line);
    }
    return running.stop;
}

// Waits, reading the input, until a search that is over by itself may give
// its move: at once, unless it thinks on the opponent's time or was told to
// go on until "stop".
void AwaitStopIfEndless() {
    Running& running = session.running;
    while (!running.stop && (running.pondering || running.infinite)) {
        std::string line;
        if (!ReadLine(line)) {
            TakeEndOfInput();
            break;
        }
        TakeLineDuringSearch(line);
    }
}

// ---- The modern search ----

class UciListener : public engine::SearchListener {
public:
    void OnReport(const engine::SearchReport& report) override {
        std::string line = "info depth " + std::to_string(report.depth) + " seldepth " +
                           std::to_string(report.selDepth) + " multipv " +
                           std::to_string(report.multiPV) + " score " + ScoreText(report.score);
        if (report.bound == engine::Bound::kLower) line += " lowerbound";
        if (report.bound == engine::Bound::kUpper) line += " upperbound";
        const int64_t ms = report.ms;
        const uint64_t nps = ms > 0 ? report.nodes * 1000 / static_cast<uint64_t>(ms) : 0;
        line += " nodes " + std::to_string(report.nodes) + " nps " + std::to_string(nps) +
                " hashfull " + std::to_string(report.hashfull) + " time " + std::to_string(ms);
        if (!report.pv.empty()) line += " pv " + LineOf(report.pv);
        Send(line);
    }
    void OnRootMove(int depth, engine::Move move, int number, int64_t ms) override {
        if (ms < kCurrentMoveAfterMs) return;
        Send("info depth " + std::to_string(depth) + " currmove " + ModernMoveToXboard(move) +
             " currmovenumber " + std::to_string(number));
    }
    bool Poll() override { return ReadInputDuringSearch(); }
};

void TakePonderHit() {
    Running& running = session.running;
    running.pondering = false;
    if (running.infinite) return;
    // The limits worked out at "go ponder" now run from the hit.
    if (running.classic) {
        StartClassicTiming();
    } else if (modernEngine) {
        // The engine stretches its soft limit by a factor of the whole time
        // since the search began, which after pondering puts it past the
        // move's time: the budget becomes the hard limit, which alone ends
        // the search then.
        const int64_t hard = std::min(running.hardMs, std::max<int64_t>(2 * running.softMs, 1));
        modernEngine->SetTimeLimits(running.softMs, hard);
    }
}

// The time the move may take from the clocks "go" gave: the same rules as
// the xboard front end's, less the GUI's overhead.
void WorkOutTime(const GoRequest& go, engine::Color us, int64_t& softMs, int64_t& hardMs) {
    softMs = 0;
    hardMs = 0;
    const int64_t overhead = session.settings.moveOverheadMs;
    if (go.moveTimeMs > 0) {
        hardMs = std::max<int64_t>(go.moveTimeMs - overhead, 1);
        softMs = hardMs;
        return;
    }
    if (go.clockMs[us] < 0) return;
    TimeControl control;
    control.movesPerPeriod = go.movesToGo > 0 ? go.movesToGo : 0;
    control.incrementMs = go.incrementMs[us];
    const int64_t clock = std::max<int64_t>(go.clockMs[us] - overhead, 1);
    const MoveAllowance allowance = AllowanceFor(control, clock, go.movesToGo);
    // The allowance's budget is twice what the move should take: the
    // search starts no iteration past half of it.
    softMs = std::max<int64_t>(allowance.budget / 2, 1);
    hardMs = std::max<int64_t>(allowance.hardLimit, 1);
    // A GUI that lets the engine ponder gives it the opponent's time too,
    // so a move may take a quarter more.
    if (session.settings.ponder) softMs = std::min(softMs + softMs / 4, hardMs);
}

// The root moves "searchmoves" names; the unknown ones are told and left out.
std::vector<engine::Move> SearchMovesOf(const GoRequest& go) {
    std::vector<engine::Move> moves;
    for (const std::string& text : go.searchMoves) {
        const engine::Move m = ModernMoveFromXboard(session.root, text);
        if (m == engine::kNoMove) {
            SendInfo("searchmoves: no legal move " + Shown(text) + " here");
            continue;
        }
        if (std::find(moves.begin(), moves.end(), m) == moves.end()) moves.push_back(m);
    }
    return moves;
}

// A listener that hears nothing and never stops the search.
class SilentListener : public engine::SearchListener {};

// The reply to expect after `best`, for a GUI that ponders on it: the
// search's own when it is legal there, else that of a short search of the
// position after `best` (a line cut short by "stop" or by a fail high may
// hold no reply). None when that position has no move.
engine::Move PonderMoveFor(engine::Move best, engine::Move ponder) {
    engine::Position after = session.root;
    after.DoMove(best);
    if (ponder != engine::kNoMove && after.IsPseudoLegal(ponder) && after.IsLegal(ponder))
        return ponder;
    engine::SearchLimits limits;
    limits.depth = kPonderReplyDepth;
    SilentListener silent;
    return ModernEngine().Search(after, limits, silent).best;
}

void SendBestMove(engine::Move best, engine::Move ponder) {
    if (best == engine::kNoMove) {
        Send("bestmove 0000");
        return;
    }
    const engine::Move reply = PonderMoveFor(best, ponder);
    Send("bestmove " + ModernMoveToXboard(best) +
         (reply != engine::kNoMove ? " ponder " + ModernMoveToXboard(reply) : std::string()));
}

void SearchModern(const GoRequest& go, const std::vector<engine::Move>& searchMoves) {
    Running& running = session.running;
    engine::SearchLimits limits;
    WorkOutTime(go, session.root.SideToMove(), running.softMs, running.hardMs);
    limits.depth = go.depth;
    limits.nodes = go.nodes;
    limits.infinite = go.infinite || go.ponder;
    if (!limits.infinite) {
        limits.softMs = running.softMs;
        limits.hardMs = running.hardMs;
    }
    limits.searchMoves = searchMoves;
    limits.multiPV = session.settings.multiPV;
    UciListener listener;
    const engine::SearchResult result = ModernEngine().Search(session.root, limits, listener);
    // The engine itself waits for the end of an endless search; a ponder hit
    // has turned the search into a timed one.
    AwaitStopIfEndless();
    SendBestMove(result.best, result.ponder);
}

// ---- The classic search ----
//
// The classic search plays on the classic board (protocol_game.h), set up
// from the GUI's position for each search, and talks to its watcher through
// the front end record, as it does behind the xboard protocol: the record
// below writes UCI's info lines, checks the clock and reads the input; the
// move it plays on the board is only noted, for the GUI sends the position
// again before the next search.

// Nodes between two clock checks of the classic search.
constexpr int32_t kClassicCheckInterval = 50;
// Its budget while only input can end the search (pondering, "infinite").
constexpr int32_t kEndlessBudget = 100000000;

struct ClassicSearch {
    int64_t startMs = 0;
    int64_t budgetMs = 1;  // twice what the move should take: no iteration starts past half
    int64_t hardMs = 1;
    uint64_t nodeLimit = 0;
    bool timed = false;  // the clock may end the search
    bool haveMove = false;
    MoveNode best{};
    int64_t lastPollMs = -1;
    std::string lastLine;
};

ClassicSearch classic;

void StartClassicTiming() {
    const Running& running = session.running;
    classic.startMs = Now();
    classic.timed = running.hardMs > 0;
    classic.budgetMs = classic.timed ? 2 * running.softMs : kEndlessBudget;
    classic.hardMs = running.hardMs;
    // The driver asked for its budget when the search began; a ponder hit
    // hands it the move's.
    moveBudget = static_cast<int32_t>(std::min<int64_t>(classic.budgetMs, kEndlessBudget));
}

int32_t ClassicBudget(Side, int16_t) {
    return static_cast<int32_t>(std::min<int64_t>(classic.budgetMs, kEndlessBudget));
}

void ClassicNothing() {}
void ClassicNoSide(Side) {}
void ClassicNoMark(char) {}

int64_t ClassicElapsed() {
    return std::max<int64_t>(Now() - session.running.startMs, 0);
}

void ClassicRootMove(int16_t index, Square from, Square to) {
    if (ClassicElapsed() < kCurrentMoveAfterMs) return;
    Send("info depth " + std::to_string(iterationDepth) + " currmove " +
         MoveToXboard(from, to, ClassicPromotionOf(moveBuffer[index])) + " currmovenumber " +
         std::to_string(index - plyStart[1] + 1));
}

void ClassicVariation(int16_t score, const Move* line, char) {
    // An iteration cut short before its first move had a score shows only
    // the ordering score of the first root move, and no line.
    if (line[1] == 0 || score > 10001 || score < -10001) return;
    int32_t mate = 0;
    const std::string scoreText = ClassicMateMoves(score, mate) ? "mate " + std::to_string(mate)
                                                                : "cp " + std::to_string(score);
    const std::string pv = ClassicLineText(score, line);
    const std::string key = std::to_string(iterationDepth) + scoreText + pv;
    if (key == classic.lastLine) return;
    classic.lastLine = key;
    const int64_t ms = ClassicElapsed();
    const uint64_t nodes = static_cast<uint64_t>(nodeCount);
    Send("info depth " + std::to_string(iterationDepth) + " score " + scoreText + " nodes " +
         std::to_string(nodes) + " nps " +
         std::to_string(ms > 0 ? nodes * 1000 / static_cast<uint64_t>(ms) : 0) + " time " +
         std::to_string(ms) + " pv " + pv);
}

void ClassicClock(int16_t mode) {
    const int64_t now = Now();
    moveElapsed = static_cast<int32_t>(std::clamp<int64_t>(now - classic.startMs, 0, kEndlessBudget));
    if (mode == 1) return;
    nextClockCheck = nodeCount + kClassicCheckInterval;
    // The first iteration is never cut short: it gives the move.
    if (iterationDepth > 1) {
        if (classic.timed && (moveElapsed > moveBudget + budgetExtension || moveElapsed > classic.hardMs))
            flags.timeUp = 1;
        if (classic.nodeLimit > 0 && static_cast<uint64_t>(nodeCount) >= classic.nodeLimit)
            flags.timeUp = 1;
    }
    // The input is looked at once a millisecond at most.
    if (now == classic.lastPollMs) return;
    classic.lastPollMs = now;
    if (ReadInputDuringSearch()) flags.timeUp = 1;
}

void ClassicAnnounce() {
    if (moveText1[0] == '\0') return;
    classic.best = *rootMove;
    classic.haveMove = true;
}

const FrontEnd uciFrontEnd = {
    ClassicBudget,    ClassicNothing, ClassicNoSide,   ClassicNoMark, ClassicRootMove,
    ClassicVariation, ClassicClock,   ClassicAnnounce, ClassicNoSide,
};

// The GUI's position on the classic board. False when the classic board
// cannot hold it (a game longer than its record), with the reason told.
bool SetUpClassicGame() {
    std::string error;
    if (!StartGameFrom(session.startFen, error)) {
        SendInfo("the classic search cannot set up this position: " + Shown(error));
        return false;
    }
    for (const engine::Move m : session.moves) {
        MoveNode node{};
        if (!GameHasRoom() || !ClassicMoveFor(m, node)) {
            SendInfo("the classic search cannot hold a game this long");
            return false;
        }
        PlayGameMove(node);
    }
    return true;
}

// The modern move that is the classic board's `node` at the root.
engine::Move ModernMoveOf(const MoveNode& node) {
    return ModernMoveFromXboard(session.root, MoveToXboard(node.from, node.to, ClassicPromotionOf(node)));
}

// The reply the classic search expects after `best`: its hint names only
// the squares, so a promotion is taken to the queen.
engine::Move ClassicPonderMove(engine::Move best) {
    if (hintMove == 0) return engine::kNoMove;
    engine::Position after = session.root;
    after.DoMove(best);
    const Square from = static_cast<Square>(hintMove >> 8);
    const Square to = static_cast<Square>(hintMove & 0xFF);
    engine::MoveList legal;
    engine::GenerateLegal(after, legal);
    engine::Move found = engine::kNoMove;
    for (const engine::ScoredMove& entry : legal) {
        const engine::Move m = entry.move;
        if (engine::FromSquare(m) != from || engine::ToSquare(m) != to) continue;
        if (found == engine::kNoMove || engine::PromotionType(m) == engine::kQueen) found = m;
    }
    return found;
}

// False when the classic search cannot take the position (the modern one
// then searches it).
bool SearchClassic(const GoRequest& go) {
    if (!SetUpClassicGame()) return false;
    if (go.searchMoves.size() > 0 || session.settings.multiPV > 1)
        SendInfo("the classic search looks at every root move and gives one line");
    Running& running = session.running;
    running.classic = true;
    WorkOutTime(go, session.root.SideToMove(), running.softMs, running.hardMs);
    classic = ClassicSearch{};
    classic.nodeLimit = go.nodes;
    if (running.pondering || running.infinite) {
        classic.startMs = Now();
        classic.budgetMs = kEndlessBudget;
    } else {
        StartClassicTiming();
    }
    const Side side = protocolGame.toMove;
    computer = side;
    iterationDepth = 0;
    ponderCredit = 0;
    depthLimit = go.depth > 0 && go.depth < kMaxIterationDepth ? static_cast<int16_t>(go.depth)
                                                               : kMaxIterationDepth;
    moveText1[0] = '\0';
    // The search tells of its root moves only while its thinking is shown.
    flags.post = 1;
    ChooseComputerMove(side, 1);
    AwaitStopIfEndless();
    // Without a move played (the root position stood three times already)
    // the best root move is still the search's choice.
    const MoveNode node = classic.haveMove ? classic.best : *rootMove;
    engine::Move best = ModernMoveOf(node);
    if (best == engine::kNoMove) {
        engine::MoveList legal;
        engine::GenerateLegal(session.root, legal);
        best = legal.entries[0].move;
    }
    SendBestMove(best, ClassicPonderMove(best));
    return true;
}

// ---- Commands ----

void SendIdentity() {
    Send(std::string("id name varnochess ") + kProgramVersion);
    Send("id author the varnochess developers");
    std::string variants = "option name UCI_Variant type combo default varno";
    for (const Variant& v : kVariants) variants += std::string(" var ") + v.name;
    Send(variants);
    Send("option name Hash type spin default " + std::to_string(kDefaultHashMegabytes) +
         " min 1 max " + std::to_string(kMostHashMegabytes));
    Send("option name Clear Hash type button");
    Send("option name Threads type spin default 1 min 1 max " + std::to_string(engine::kMaxThreads));
    Send("option name Ponder type check default false");
    Send("option name MultiPV type spin default 1 min 1 max " + std::to_string(kMostLines));
    Send("option name Search type combo default modern var modern var classic");
    Send("option name Move Overhead type spin default " + std::to_string(kDefaultOverheadMs) +
         " min 0 max " + std::to_string(kMostOverheadMs));
    Send("option name UCI_AnalyseMode type check default false");
    Send("uciok");
}

void SetUpStart(const std::string& fen) {
    session.startFen = fen;
    session.root.SetFen(fen);
    session.moves.clear();
}

// Reads a spin value within [least, most].
bool ReadSpin(const std::string& text, int64_t least, int64_t most, int64_t& value) {
    return ReadNumber(text, value, true) && value >= least && value <= most;
}

bool ReadCheck(const std::string& text, bool& value) {
    const std::string lower = Lower(text);
    if (lower != "true" && lower != "false") return false;
    value = lower == "true";
    return true;
}

void SetOption(const std::vector<std::string>& words) {
    // setoption name <name, maybe of several words> [value <value>]
    if (words.size() < 3 || words[1] != "name") {
        SendInfo("setoption needs a name: setoption name <name> [value <value>]");
        return;
    }
    std::size_t valueAt = words.size();
    for (std::size_t i = 2; i < words.size(); ++i) {
        if (words[i] == "value") {
            valueAt = i;
            break;
        }
    }
    const std::string name = Joined(words, 2, valueAt);
    const std::string key = Lower(name);
    const bool hasValue = valueAt < words.size();
    const std::string value = hasValue ? Joined(words, valueAt + 1, words.size()) : std::string();
    Settings& settings = session.settings;
    const auto bad = [&]() { SendInfo("bad value for option " + Shown(name) + ": " + Shown(value)); };

    if (key == "clear hash") {
        if (modernEngine) modernEngine->NewGame();
        return;
    }
    if (key == "uci_variant") {
        const std::string wanted = Lower(value);
        for (int i = 0; i < static_cast<int>(std::size(kVariants)); ++i) {
            if (wanted == kVariants[i].name) {
                settings.variant = i;
                SetUpStart(kVariants[i].startFen);
                return;
            }
        }
        bad();
        return;
    }
    int64_t number = 0;
    bool check = false;
    if (key == "hash") {
        if (!ReadSpin(value, 1, static_cast<int64_t>(kMostHashMegabytes), number)) return bad();
        settings.hashMegabytes = static_cast<std::size_t>(number);
        if (modernEngine) ApplyHash(*modernEngine);
    } else if (key == "threads") {
        // The modern search's; the classic one runs on one thread.
        if (!ReadSpin(value, 1, engine::kMaxThreads, number)) return bad();
        settings.threads = static_cast<int>(number);
        if (modernEngine) modernEngine->SetThreads(settings.threads);
    } else if (key == "multipv") {
        if (!ReadSpin(value, 1, kMostLines, number)) return bad();
        settings.multiPV = static_cast<int>(number);
    } else if (key == "move overhead") {
        if (!ReadSpin(value, 0, kMostOverheadMs, number)) return bad();
        settings.moveOverheadMs = static_cast<int>(number);
    } else if (key == "ponder") {
        if (!ReadCheck(value, check)) return bad();
        settings.ponder = check;
    } else if (key == "uci_analysemode") {
        if (!ReadCheck(value, check)) return bad();
        settings.analyseMode = check;
    } else if (key == "search") {
        const std::string wanted = Lower(value);
        if (wanted == "modern") {
            settings.search = SearchChoice::kModern;
        } else if (wanted == "classic") {
            settings.search = SearchChoice::kClassic;
        } else {
            return bad();
        }
    } else {
        SendInfo("no such option: " + Shown(name));
    }
}

void SetPosition(const std::vector<std::string>& words) {
    std::size_t movesAt = words.size();
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "moves") {
            movesAt = i;
            break;
        }
    }
    std::string fen;
    if (words.size() >= 2 && words[1] == "startpos") {
        fen = kVariants[session.settings.variant].startFen;
    } else if (words.size() >= 3 && words[1] == "fen") {
        fen = FenFromXboard(Joined(words, 2, movesAt));
    } else {
        SendInfo("position needs startpos or fen: the position is left as it was");
        return;
    }
    engine::Position root;
    std::string error;
    if (!root.SetFen(fen, &error)) {
        SendInfo("illegal position (" + Shown(error) + "): the position is left as it was");
        return;
    }
    session.startFen = fen;
    session.root = root;
    session.moves.clear();
    for (std::size_t i = movesAt + 1; i < words.size(); ++i) {
        const engine::Move m = ModernMoveFromXboard(session.root, words[i]);
        if (m == engine::kNoMove) {
            SendInfo("illegal move " + Shown(words[i]) + ": the moves stop before it");
            return;
        }
        session.root.DoMove(m);
        session.moves.push_back(m);
    }
}

// The words of "go" that take a number.
bool TakesNumber(const std::string& word) {
    for (const char* name : {"wtime", "btime", "winc", "binc", "movestogo", "depth", "nodes",
                             "movetime", "mate"})
        if (word == name) return true;
    return false;
}

// Reads the words of "go"; a word it does not know, or one without its
// number, is told and left out.
void ReadGo(const std::vector<std::string>& words, GoRequest& go) {
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "infinite") {
            go.infinite = true;
            continue;
        }
        if (word == "ponder") {
            go.ponder = true;
            continue;
        }
        if (word == "searchmoves") {
            // Every word up to the next word of "go" names a move.
            while (i + 1 < words.size() && !TakesNumber(words[i + 1]) && words[i + 1] != "infinite" &&
                   words[i + 1] != "ponder")
                go.searchMoves.push_back(words[++i]);
            continue;
        }
        if (!TakesNumber(word)) {
            SendInfo("go: unknown word " + Shown(word) + " is left out");
            continue;
        }
        int64_t value = 0;
        if (i + 1 >= words.size() || !ReadNumber(words[i + 1], value, true)) {
            SendInfo("go: " + Shown(word) + " needs a number; it is left out");
            continue;
        }
        ++i;
        // A clock already fallen counts as a millisecond left.
        const int64_t time = std::clamp<int64_t>(value, 1, 1000LL * 60 * 60 * 24 * 365);
        if (word == "wtime") {
            go.clockMs[engine::kWhite] = time;
        } else if (word == "btime") {
            go.clockMs[engine::kBlack] = time;
        } else if (word == "winc") {
            go.incrementMs[engine::kWhite] = std::clamp<int64_t>(value, 0, time);
        } else if (word == "binc") {
            go.incrementMs[engine::kBlack] = std::clamp<int64_t>(value, 0, time);
        } else if (word == "movestogo") {
            go.movesToGo = static_cast<int>(std::clamp<int64_t>(value, 0, 10000));
        } else if (word == "depth") {
            go.depth = static_cast<int>(std::clamp<int64_t>(value, 1, engine::kMaxSearchPly));
        } else if (word == "nodes") {
            go.nodes = static_cast<uint64_t>(std::max<int64_t>(value, 1));
        } else if (word == "movetime") {
            go.moveTimeMs = time;
        } else {
            // A mate in N moves is found within 2N plies.
            go.depth = static_cast<int>(std::clamp<int64_t>(2 * value, 1, engine::kMaxSearchPly));
        }
    }
}

void Go(const std::vector<std::string>& words) {
    GoRequest go;
    ReadGo(words, go);
    Running& running = session.running;
    running = Running{};
    running.infinite = go.infinite;
    running.pondering = go.ponder;

    engine::MoveList legal;
    engine::GenerateLegal(session.root, legal);
    if (legal.size == 0) {
        // Nothing to search: the score is the game's end.
        Send(std::string("info depth 0 score ") +
             (session.root.InCheck() ? "mate 0" : "cp 0"));
        AwaitStopIfEndless();
        Send("bestmove 0000");
        return;
    }
    running.startMs = Now();
    if (session.settings.search == SearchChoice::kClassic && SearchClassic(go)) return;
    running.classic = false;
    SearchModern(go, SearchMovesOf(go));
}

void Handle(const std::string& line) {
    const std::vector<std::string> words = Words(line);
    if (words.empty()) return;
    const std::string& word = words[0];
    if (word == "uci") {
        SendIdentity();
    } else if (word == "isready") {
        ModernEngine();
        Send("readyok");
    } else if (word == "setoption") {
        SetOption(words);
    } else if (word == "ucinewgame") {
        ModernEngine().NewGame();
        ResetGameState();
        SetUpStart(kVariants[session.settings.variant].startFen);
    } else if (word == "position") {
        SetPosition(words);
    } else if (word == "go") {
        Go(words);
    } else if (word == "stop" || word == "ponderhit") {
        // No search is running: nothing to stop.
    } else if (word == "quit") {
        session.quit = true;
    } else if (word == "debug" || word == "register") {
        // Nothing to turn on, nothing to register.
    } else {
        SendInfo("unknown command: " + Shown(line));
    }
}

bool NextLine(std::string& line) {
    if (!session.pending.empty()) {
        line = session.pending.front();
        session.pending.pop_front();
        return true;
    }
    if (session.inputEnded) return false;
    return ReadLine(line);
}

}  // namespace

int RunUciProtocol() {
    ResetGameState();
    InstallFrontEnd(&uciFrontEnd);
    SetUpStart(kVarnoStartFen);
    SendIdentity();
    std::string line;
    while (!session.quit && NextLine(line)) Handle(line);
    return 0;
}

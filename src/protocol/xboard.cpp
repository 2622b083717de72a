// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/xboard.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/board_model.h"
#include "board/fen.h"
#include "board/flags.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "engine/movegen.h"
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

// Longest line kept; the rest of a longer one is read and thrown away.
constexpr std::size_t kLineLimit = 4096;
// Nodes between two clock checks of a search.
constexpr int32_t kClockCheckInterval = 50;
// Budget of a search that only ends when input comes: pondering, analysis.
constexpr int32_t kEndlessBudget = 100000000;

constexpr const char* kVarnoSetup =
    "setup (PNBRQ..AC............Kpnbrq..ac............k) 10x8+0_capablanca "
    "rnbaqkcbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBAQKCBNR w KQkq - 0 1";

enum class Activity { kIdle, kThinking, kPondering, kAnalysing };

// Which engine searches: the modern one unless the user picks the classic
// one with the Search option.
enum class SearchChoice { kModern, kClassic };

// The modern engine's table, in megabytes, until "memory" says otherwise.
constexpr std::size_t kDefaultHashMegabytes = 64;

struct Session {
    bool quit = false;
    bool force = false;
    Side engineSide = kBlack;
    bool ponder = false;     // "hard"
    bool analysing = false;  // between "analyze" and "exit"
    bool analysisDone = false;
    bool ponderDone = false;
    bool gameOver = false;
    // A refused "setboard" ended the old game and started none: no move is
    // legal and nothing is searched until "new", a variant or a position
    // that is taken.
    bool noGame = false;
    // From "new" until the engine first thinks or is told "playother": no
    // thinking on the opponent's time before the first move.
    bool newGameWait = false;
    Activity activity = Activity::kIdle;
    // A command that came during the search wants its move not played.
    bool discardMove = false;
    // A command stopped the search; thinking on the opponent's time or
    // analysing goes on once it has been carried out.
    bool interrupted = false;
    // What the search left for its continuation belongs to the position on
    // the board: a search on the opponent's time cut short by a command that
    // left the position alone, or one whose expected reply has just come.
    bool ponderResumable = false;
    bool replyExpected = false;
    // The reply the last search on the opponent's time assumed.
    Move ponderMove = 0;
    // That reply in XBoard's form while the search on it runs: its thinking
    // lines start from the position on the board, so with that move.
    std::string ponderText;
    std::deque<std::string> pending;
    // When the last line was read from the input: a move read while a
    // search on the opponent's time came to its stop has been waiting since.
    int64_t lastLineReadMs = 0;
    bool inputEnded = false;

    TimeControl control;
    int64_t clockMs[2] = {300000, 300000};
    // "time" and "otim" name the engine's clock and the opponent's, not a
    // colour: they may come before "go" gives the engine its colour, so they
    // are kept until the engine next thinks.
    std::optional<int64_t> engineClockMs;
    std::optional<int64_t> opponentClockMs;
    int32_t depthCap = 0;  // "sd"; 0 when none
    int32_t budget = 1;
    int32_t hardLimit = 1;
    int64_t moveStartMs = 0;
    // When the search whose nodes are counted began: a search on the
    // opponent's time goes on through a resumption and the expected reply,
    // and its thinking lines count time and nodes from that start.
    int64_t searchStartMs = 0;
    int64_t lastPollMs = 0;

    std::string lastThinking;
    int16_t rootIndex = 0;
    Square rootFrom = 0;
    Square rootTo = 0;
    PieceKind rootPromotion = kNone;

    SearchChoice search = SearchChoice::kModern;
    std::size_t hashMegabytes = kDefaultHashMegabytes;
    int threads = 1;  // the modern engine's; the classic search has one
    // The reply the modern engine expects to its last move (it thinks on
    // the opponent's time about it, and "hint" names it); kNoMove when none.
    engine::Move modernHint = engine::kNoMove;
    // The reply a running modern search on the opponent's time assumes.
    engine::Move modernPonderMove = engine::kNoMove;
    // For "." during a modern analysis: the root move in hand, its number,
    // the depth, and how many legal moves the root has.
    engine::Move modernRootMove = engine::kNoMove;
    int modernRootNumber = 0;
    int modernRootDepth = 0;
    int modernRootMoves = 0;
};

Session session;

// The modern engine, made at "new" or when the Search option chooses it
// (at the latest for its first search), so that the making of its table is
// not charged to a move's time, nor to the handshake; a session that only
// ever plays the classic search never takes the memory of that table.
std::unique_ptr<engine::Engine> modernEngine;

void ApplyHash(engine::Engine& modern);

engine::Engine& ModernEngine() {
    if (!modernEngine) {
        modernEngine = std::make_unique<engine::Engine>();
        ApplyHash(*modernEngine);
        modernEngine->SetThreads(session.threads);
    }
    return *modernEngine;
}

int64_t Now() {
    return MonotonicMilliseconds();
}

void Send(const std::string& line) {
    WriteOutputLine(line);
}

// Sizes the modern engine's table as "memory" (or --hash) asked; memory
// that cannot be had is told to the user, and a smaller table serves.
void ApplyHash(engine::Engine& modern) {
    if (modern.SetHashMegabytes(session.hashMegabytes)) return;
    Send("tellusererror varnochess: " + std::to_string(session.hashMegabytes) +
         " MB of memory could not be had; the table has " +
         std::to_string(modern.HashMegabytes()) + " MB");
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The words of a line, split at blanks and tabs.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        std::size_t j = i;
        while (j < line.size() && !IsBlank(line[j])) ++j;
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// What follows the first word, blanks around it removed.
std::string Rest(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    while (i < line.size() && IsBlank(line[i])) ++i;
    std::size_t end = line.size();
    while (end > i && IsBlank(line[end - 1])) --end;
    return line.substr(i, end - i);
}

std::string FirstWord(const std::string& line) {
    const std::vector<std::string> words = Words(line);
    return words.empty() ? std::string() : words[0];
}

bool IsOneOf(const std::string& word, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (word == name) return true;
    return false;
}

// The longest clock kept: a year, far beyond any game, and far enough
// inside 64 bits for every sum the clock goes into.
constexpr int64_t kLongestClockMs = 365LL * 24 * 60 * 60 * 1000;

// Reads a plain number (an optional minus, then digits) that fits 32 bits.
bool ReadInteger(const std::string& text, int64_t& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    if (i == text.size() || text.size() - i > 9) return false;
    value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = 10 * value + (text[i] - '0');
    }
    if (negative) value = -value;
    return true;
}

// A score of the search in XBoard's terms: centipawns, or 100000 + N for a
// mate in N moves (negated when the side to move is mated).
int32_t XboardScore(int16_t score) {
    int32_t moves = 0;
    if (!ClassicMateMoves(score, moves)) return score;
    return score > 0 ? 100000 + moves : -100000 + moves;
}

PieceKind PromotionOf(const MoveNode& node) {
    return (node.flags & kPromotionFlag) ? static_cast<PieceKind>(node.flags & kPromotionKindMask)
                                         : kNone;
}

// Forgets any search kept for its continuation.
void DropSearch() {
    session.ponderResumable = false;
    session.replyExpected = false;
    iterationDepth = 0;
    ponderCredit = 0;
    session.ponderMove = 0;
    session.ponderDone = false;
    session.analysisDone = false;
}

void ApplyDepthCap() {
    depthLimit = session.depthCap > 0 && session.depthCap < kMaxIterationDepth
                     ? static_cast<int16_t>(session.depthCap)
                     : kMaxIterationDepth;
}

// ---- The front end the search talks to ----

int32_t ProtocolMoveBudget(Side, int16_t mode) {
    return mode == 2 ? kEndlessBudget : session.budget;
}

void Nothing() {}
void NoDepthMark(char) {}

void EraseThinking(Side) {
    session.lastThinking.clear();
}

void NoteRootMove(int16_t index, Square from, Square to) {
    session.rootIndex = index;
    session.rootFrom = from;
    session.rootTo = to;
    // The move about to be searched is that entry of the root list.
    session.rootPromotion = PromotionOf(moveBuffer[index]);
}

int64_t SearchCentiseconds() {
    const int64_t elapsed = Now() - session.searchStartMs;
    return elapsed > 0 ? elapsed / 10 : 0;
}

void SendThinking(int16_t score, const Move* line, char) {
    if (!flags.post || session.activity == Activity::kIdle) return;
    // An iteration cut short before its first move had a score shows only
    // the ordering score of the first root move, and no line.
    if (line[1] == 0 || score > 10001 || score < -10001) return;
    std::string pv = session.activity == Activity::kPondering ? session.ponderText : std::string();
    const std::string searched = ClassicLineText(score, line);
    if (!pv.empty() && !searched.empty()) pv += ' ';
    pv += searched;
    char head[96];
    std::snprintf(head, sizeof head, "%d %ld", static_cast<int>(iterationDepth),
                  static_cast<long>(XboardScore(score)));
    const std::string key = std::string(head) + " " + pv;
    if (key == session.lastThinking) return;
    session.lastThinking = key;
    char full[160];
    std::snprintf(full, sizeof full, "%s %ld %ld ", head, static_cast<long>(SearchCentiseconds()),
                  static_cast<long>(nodeCount));
    Send(std::string(full) + pv);
}

void SendModernStatus();

void SendStatus() {
    if (session.search == SearchChoice::kModern) {
        SendModernStatus();
        return;
    }
    const int total = plyStart[2] - plyStart[1];
    int left = total - (session.rootIndex - plyStart[1]) - 1;
    if (left < 0) left = 0;
    char text[160];
    std::snprintf(text, sizeof text, "stat01: %ld %ld %d %d %d %s",
                  static_cast<long>(SearchCentiseconds()), static_cast<long>(nodeCount),
                  static_cast<int>(iterationDepth), left, total,
                  MoveToXboard(session.rootFrom, session.rootTo, session.rootPromotion).c_str());
    Send(text);
}

// Commands that may be carried out in the middle of a search on the
// opponent's time or of an analysis, since they leave the position alone.
bool CarriedOutDuringSearch(const std::string& line);

// The modern search on the opponent's time, told that the reply it assumed
// has come: true when `line` is that reply, which is then played, and the
// search goes on as the search of the engine's move.
bool TakePonderHit(const std::string& line);
// The opponent's move, played on the game's board.
void UserMove(const std::string& text);

// A line that came while the search was running.
void TakeLineDuringSearch(const std::string& line) {
    const std::string word = FirstWord(line);
    if (session.activity == Activity::kPondering && TakePonderHit(line)) return;
    if (session.activity == Activity::kThinking) {
        if (word == "?") {
            flags.timeUp = 1;
            return;
        }
        session.pending.push_back(line);
        if (IsOneOf(word, {"quit", "force", "new", "result", "setboard", "undo", "remove",
                           "analyze", "exit", "variant", "go", "playother"})) {
            flags.timeUp = 1;
            session.discardMove = true;
        }
        return;
    }
    if (word == "?" || CarriedOutDuringSearch(line)) return;
    session.pending.push_back(line);
    flags.timeUp = 1;
    session.interrupted = true;
}

// Reads the lines that have come while a search runs, at most once a
// millisecond, until one of them stops the search. Either engine's search
// comes here: the classic one from its clock check, the modern one from its
// listener's poll.
void ReadInputDuringSearch() {
    const int64_t now = Now();
    if (now == session.lastPollMs) return;
    session.lastPollMs = now;
    while (!flags.timeUp && InputLineWaiting()) {
        std::string line;
        bool cut = false;
        if (!ReadInputLine(line, kLineLimit, cut)) {
            session.inputEnded = true;
            session.pending.push_back("quit");
            flags.timeUp = 1;
            session.discardMove = true;
            return;
        }
        session.lastLineReadMs = Now();
        if (cut) line = "\x01" + line;  // no command: answered as unknown
        TakeLineDuringSearch(line);
    }
}

void CheckProtocolClock(int16_t mode) {
    const int64_t now = Now();
    moveElapsed = static_cast<int32_t>(now - session.moveStartMs);
    if (moveElapsed < 0) moveElapsed = 0;
    if (mode == 1) {
        session.moveStartMs = now;
        return;
    }
    nextClockCheck = nodeCount + kClockCheckInterval;
    // The first iteration is never cut short by time.
    if (session.activity == Activity::kThinking && iterationDepth > 1 &&
        (moveElapsed > static_cast<int64_t>(moveBudget) + budgetExtension ||
         moveElapsed > session.hardLimit)) {
        flags.timeUp = 1;
    }
    ReadInputDuringSearch();
}

void AnnounceProtocolMove() {
    if (session.discardMove || moveText1[0] == '\0') return;
    const MoveNode node = *rootMove;
    Send("move " + MoveToXboard(node.from, node.to, PromotionOf(node)));
    NoteGameMove(node);
}

// The engine's own clock, for the games where XBoard sends no "time": a
// move of `elapsedMs` just recorded for `side`.
void ChargeClock(Side side, int64_t elapsedMs) {
    session.clockMs[side] -= elapsedMs;
    session.clockMs[side] += session.control.incrementMs;
    const int32_t mps = session.control.movesPerPeriod;
    if (mps > 0 && CountMovesOf(side) % mps == 0) session.clockMs[side] += session.control.periodMs;
}

void ChargeProtocolMove(Side side) {
    if (session.discardMove) return;
    ChargeClock(side, moveElapsed);
}

const FrontEnd protocolFrontEnd = {
    ProtocolMoveBudget, Nothing,         EraseThinking,        NoDepthMark,        NoteRootMove,
    SendThinking,       CheckProtocolClock, AnnounceProtocolMove, ChargeProtocolMove,
};

// ---- The game ----

void SendResultIfOver() {
    const GameEnd end = JudgeGame();
    if (end == GameEnd::kNotOver) return;
    session.gameOver = true;
    Send(ResultText(end));
}

// The game is over when the position is; nothing is sent.
void JudgeQuietly() {
    session.gameOver = JudgeGame() != GameEnd::kNotOver;
}

void ResetClocks() {
    session.clockMs[kWhite] = session.clockMs[kBlack] =
        session.control.periodMs > 0 ? session.control.periodMs : session.control.incrementMs;
    session.engineClockMs.reset();
    session.opponentClockMs.reset();
}

// The clocks last given by "time" and "otim" go to the colours the engine
// and its opponent now play.
void TakeGivenClocks() {
    const Side side = session.engineSide;
    if (session.engineClockMs) session.clockMs[side] = *session.engineClockMs;
    if (session.opponentClockMs) session.clockMs[opposite[side]] = *session.opponentClockMs;
    session.engineClockMs.reset();
    session.opponentClockMs.reset();
}

// The time the next move of `side` may take, from its clock as it stands.
MoveAllowance AllowanceNow(Side side) {
    const int32_t mps = session.control.movesPerPeriod;
    const int32_t movesLeft = mps > 0 ? mps - CountMovesOf(side) % mps : 0;
    return AllowanceFor(session.control, session.clockMs[side], movesLeft);
}

void StartPosition(const char* fen) {
    std::string error;
    StartGameFrom(fen, error);
    session.gameOver = false;
    session.noGame = false;
    hintMove = kOpeningHint;
    session.modernHint = engine::kNoMove;
    DropSearch();
}

void NewGame() {
    // The thinking output and pondering are settings of the session, not
    // of one game.
    const int16_t post = flags.post;
    ResetGameState();
    flags.post = post;
    StartPosition(kVarnoStartFen);
    // A new game in analysis stays in analysis, which is force mode.
    session.force = session.analysing;
    session.engineSide = kBlack;
    session.depthCap = 0;
    session.control.perMoveMs = 0;
    session.newGameWait = true;
    ResetClocks();
    // The modern engine forgets the last game's table and orderings.
    if (modernEngine) modernEngine->NewGame();
}

void Think() {
    if (!session.replyExpected) {
        iterationDepth = 0;
        ponderCredit = 0;
    }
    session.replyExpected = false;
    session.ponderResumable = false;
    session.newGameWait = false;
    TakeGivenClocks();
    const Side side = session.engineSide;
    computer = side;
    flags.gameOver = 0;
    flags.easy = session.ponder ? 0 : 1;
    ApplyDepthCap();
    const MoveAllowance allowance = AllowanceNow(side);
    session.budget = allowance.budget;
    session.hardLimit = allowance.hardLimit;
    session.discardMove = false;
    session.activity = Activity::kThinking;
    session.moveStartMs = Now();
    // After the expected reply the search on the opponent's time goes on.
    if (iterationDepth == 0) session.searchStartMs = session.moveStartMs;
    session.lastPollMs = 0;
    moveText1[0] = '\0';
    ChooseComputerMove(side, 1);
    session.activity = Activity::kIdle;
    session.ponderMove = 0;
    session.ponderDone = false;
    if (session.discardMove) {
        // The move was played on the board but not sent: the game goes back
        // to where it stood.
        TakeBackMoves(0);
        session.discardMove = false;
        DropSearch();
        return;
    }
    if (moveText1[0] == '\0') {
        // No move to play: the game is over by rule, or the program can go
        // on no longer.
        const GameEnd end = JudgeGame();
        Send(end == GameEnd::kNotOver ? std::string("resign") : std::string(ResultText(end)));
        session.gameOver = true;
        return;
    }
    SendResultIfOver();
}

// Thinks on the opponent's time about the position after the reply the
// last search expected, as the console does on the human's time.
void Ponder() {
    session.ponderDone = true;
    session.interrupted = false;
    const Side opponentSide = protocolGame.toMove;
    const Move guess = hintMove;
    if (guess == 0) return;
    const Square from = static_cast<Square>(guess >> 8);
    const Square to = static_cast<Square>(guess & 0xFF);
    MoveNode node{};
    if (!FindLegalMove(opponentSide, from, to, kNone, node) &&
        !FindLegalMove(opponentSide, from, to, kQueen, node)) {
        return;
    }
    const int16_t savedEp = pos.epSquare;
    const Square savedFrom = pos.lastMoveFrom;
    const Square savedTo = pos.lastMoveTo;
    int16_t capturedKind = 0;
    int16_t capturedSide = kNeutral;
    int16_t fromValue = 0;
    int16_t toValue = 0;
    int16_t change = 0;
    ApplyMove(opponentSide, node, capturedKind, capturedSide, fromValue, toValue, change);

    computer = session.engineSide;
    flags.easy = 0;
    ApplyDepthCap();
    if (!session.ponderResumable) {
        iterationDepth = 0;
        ponderCredit = 0;
    }
    session.ponderResumable = false;
    const bool continuing = iterationDepth > 0;
    session.ponderText = MoveToXboard(node.from, node.to, PromotionOf(node));
    session.activity = Activity::kPondering;
    const int64_t start = Now();
    session.moveStartMs = start;
    if (!continuing) session.searchStartMs = start;
    session.lastPollMs = 0;
    ChooseComputerMove(session.engineSide, 2);
    session.activity = Activity::kIdle;

    RetractMove(opponentSide, node, capturedKind, capturedSide, fromValue, toValue);
    pos.epSquare = savedEp;
    pos.lastMoveFrom = savedFrom;
    pos.lastMoveTo = savedTo;
    if (iterationDepth > 0) --iterationDepth;
    ponderCredit = (continuing ? ponderCredit : 0) + static_cast<int32_t>(Now() - start);
    session.ponderMove = MakeMoveWord(node.from, node.to);
    // Cut short by a command that left the position alone, the search goes
    // on after it.
    if (session.interrupted && session.pending.size() > 0) {
        session.ponderDone = false;
        session.ponderResumable = true;
    }
}

void Analyse() {
    session.analysisDone = true;
    session.interrupted = false;
    if (JudgeGame() != GameEnd::kNotOver) return;
    const Side side = protocolGame.toMove;
    computer = side;
    ApplyDepthCap();
    iterationDepth = 0;
    session.activity = Activity::kAnalysing;
    session.moveStartMs = Now();
    session.searchStartMs = session.moveStartMs;
    session.lastPollMs = 0;
    ChooseComputerMove(side, 2);
    session.activity = Activity::kIdle;
    iterationDepth = 0;
    ponderCredit = 0;
    // Cut short by a command, the analysis starts again after it.
    if (session.interrupted) session.analysisDone = false;
}

// ---- The modern engine ----
//
// The same session drives it: the same rules for the input during a search
// (read in the listener's poll), the same clocks and allowances, the same
// game on the classic board, which judges the moves. What differs is that
// the modern engine is given a position of its own for every search, and
// that a search on the opponent's time whose reply comes goes on as the
// search of the engine's move, with the time then allowed.

PieceKind PromotionOf(engine::Move move) {
    return engine::KindOf(move) == engine::kPromotion ? ClassicKindOf(engine::PromotionType(move))
                                                      : kNone;
}

// Whether `move` can be played in `position`.
bool IsPlayable(const engine::Position& position, engine::Move move) {
    return move != engine::kNoMove && move != engine::kNullMove && position.IsPseudoLegal(move) &&
           position.IsLegal(move);
}

int ModernDepthCap() {
    return session.depthCap > 0 ? std::min<int32_t>(session.depthCap, engine::kMaxSearchPly) : 0;
}

// A move's limits for the modern engine. As the classic search does, it
// starts no iteration past half the budget; it stops at once at the hard
// limit.
void SetMoveLimits(const MoveAllowance& allowance, engine::SearchLimits& limits) {
    limits.softMs = std::max<int64_t>(allowance.budget / 2, 1);
    limits.hardMs = std::max<int64_t>(allowance.hardLimit, 1);
}

void SendModernThinking(const engine::SearchReport& report) {
    if (!flags.post || session.activity == Activity::kIdle) return;
    // Lines that failed high or low on the way are bounds, not scores: the
    // line that settles the iteration follows them.
    if (report.bound != engine::Bound::kExact || report.multiPV != 1 || report.pv.empty()) return;
    const std::string prefix =
        session.activity == Activity::kPondering ? session.ponderText : std::string();
    // A line like the last in depth, score and moves is not sent again.
    engine::SearchReport bare = report;
    bare.ms = 0;
    bare.nodes = 0;
    const std::string key = ThinkingLineOf(bare, prefix);
    if (key == session.lastThinking) return;
    session.lastThinking = key;
    Send(ThinkingLineOf(report, prefix));
}

void SendModernStatus() {
    if (!modernEngine || session.activity != Activity::kAnalysing) return;
    const int total = session.modernRootMoves;
    const int left = std::max(total - session.modernRootNumber, 0);
    char text[160];
    std::snprintf(text, sizeof text, "stat01: %lld %llu %d %d %d %s",
                  static_cast<long long>(modernEngine->ElapsedMs() / 10),
                  static_cast<unsigned long long>(modernEngine->Nodes()), session.modernRootDepth,
                  left, total,
                  session.modernRootMove != engine::kNoMove
                      ? ModernMoveToXboard(session.modernRootMove).c_str()
                      : "");
    Send(text);
}

class ProtocolListener : public engine::SearchListener {
public:
    void OnReport(const engine::SearchReport& report) override { SendModernThinking(report); }
    void OnRootMove(int depth, engine::Move move, int number, int64_t) override {
        session.modernRootDepth = depth;
        session.modernRootMove = move;
        session.modernRootNumber = number;
    }
    bool Poll() override {
        ReadInputDuringSearch();
        return flags.timeUp != 0;
    }
};

engine::SearchResult RunModernSearch(const engine::Position& root, const engine::SearchLimits& limits) {
    flags.timeUp = 0;
    session.lastThinking.clear();
    session.lastPollMs = 0;
    engine::MoveList legal;
    engine::GenerateLegal(root, legal);
    session.modernRootMoves = legal.size;
    session.modernRootMove = engine::kNoMove;
    session.modernRootNumber = 0;
    session.modernRootDepth = 0;
    ProtocolListener listener;
    return ModernEngine().Search(root, limits, listener);
}

// The modern engine's move, found: played, sent and charged, unless a
// command during the search wants no move.
void PlayModernMove(const engine::SearchResult& result) {
    session.activity = Activity::kIdle;
    session.ponderMove = 0;
    session.ponderDone = false;
    if (session.discardMove) {
        session.discardMove = false;
        DropSearch();
        return;
    }
    MoveNode node{};
    if (!ClassicMoveFor(result.best, node)) {
        // No move to play: the game is over by rule.
        const GameEnd end = JudgeGame();
        Send(end == GameEnd::kNotOver ? std::string("resign") : std::string(ResultText(end)));
        session.gameOver = true;
        return;
    }
    const Side side = protocolGame.toMove;
    Send("move " + MoveToXboard(node.from, node.to, PromotionOf(node)));
    PlayGameMove(node);
    ChargeClock(side, std::max<int64_t>(Now() - session.moveStartMs, 0));
    session.modernHint = result.ponder;
    SendResultIfOver();
}

// The modern engine's position of the game. The classic board took every
// move of it, so a refusal here is a fault of one of the two engines: it is
// told, and the classic search then plays on.
bool ModernGamePosition(engine::Position& position) {
    if (ReplayGame(position)) return true;
    Send("tellusererror The modern search cannot set up this game; the classic search plays on");
    session.search = SearchChoice::kClassic;
    DropSearch();
    return false;
}

void ThinkModern() {
    session.replyExpected = false;
    session.ponderResumable = false;
    session.newGameWait = false;
    engine::Position root;
    if (!ModernGamePosition(root)) return;
    TakeGivenClocks();
    engine::SearchLimits limits;
    SetMoveLimits(AllowanceNow(session.engineSide), limits);
    // The move's time runs from the reading of the line that gave the move
    // (the opponent's move, or "go"): a search on the opponent's time may
    // have had to come to its stop first.
    const int64_t waited =
        std::clamp<int64_t>(Now() - session.lastLineReadMs, 0, limits.hardMs / 2);
    limits.softMs = std::max<int64_t>(limits.softMs - waited, 1);
    limits.hardMs = std::max<int64_t>(limits.hardMs - waited, 1);
    limits.depth = ModernDepthCap();
    session.discardMove = false;
    session.activity = Activity::kThinking;
    session.moveStartMs = Now();
    PlayModernMove(RunModernSearch(root, limits));
}

// Thinks on the opponent's time about the position after the reply the
// last search expected. The search runs until a command stops it, or until
// that reply comes and it turns into the search of the engine's move.
void PonderModern() {
    session.ponderDone = true;
    session.interrupted = false;
    const engine::Move guess = session.modernHint;
    engine::Position root;
    if (guess == engine::kNoMove || !ModernGamePosition(root) || !IsPlayable(root, guess)) return;
    session.ponderText = ModernMoveToXboard(guess);
    root.DoMove(guess);
    engine::SearchLimits limits;
    limits.infinite = true;
    limits.depth = ModernDepthCap();
    session.modernPonderMove = guess;
    session.activity = Activity::kPondering;
    session.moveStartMs = Now();
    const engine::SearchResult result = RunModernSearch(root, limits);
    session.modernPonderMove = engine::kNoMove;
    if (session.activity == Activity::kThinking) {
        PlayModernMove(result);
        return;
    }
    session.activity = Activity::kIdle;
    // Cut short by a command that left the position alone, the search starts
    // again after it (the table keeps what it found).
    if (session.interrupted && !session.pending.empty()) session.ponderDone = false;
}

bool TakePonderHit(const std::string& line) {
    if (session.modernPonderMove == engine::kNoMove) return false;
    const std::vector<std::string> words = Words(line);
    std::string text;
    if (words.size() == 2 && words[0] == "usermove") {
        text = words[1];
    } else if (words.size() == 1) {
        text = words[0];
    } else {
        return false;
    }
    Square from = 0;
    Square to = 0;
    PieceKind promotion = kNone;
    const engine::Move guess = session.modernPonderMove;
    if (!ReadXboardMove(text, from, to, promotion) || from != engine::FromSquare(guess) ||
        to != engine::ToSquare(guess) || promotion != PromotionOf(guess)) {
        return false;
    }
    session.modernPonderMove = engine::kNoMove;
    const std::size_t played = protocolGame.moves.size();
    UserMove(text);
    session.activity = Activity::kThinking;
    if (protocolGame.moves.size() == played || session.gameOver) {
        // Refused, or the reply ended the game: there is no move to make.
        session.discardMove = true;
        flags.timeUp = 1;
        return true;
    }
    session.discardMove = false;
    TakeGivenClocks();
    const MoveAllowance allowance = AllowanceNow(session.engineSide);
    engine::SearchLimits limits;
    SetMoveLimits(allowance, limits);
    // The search has searched this position already, on the opponent's
    // time: the budget is all it gets now. (The engine stretches its soft
    // limit by a factor of the whole time since the search began, which
    // after a long search on the opponent's time puts it past any hard
    // limit; the hard limit alone then ends the search.)
    limits.hardMs = std::min<int64_t>(limits.hardMs, std::max<int64_t>(allowance.budget, 1));
    session.moveStartMs = Now();
    ModernEngine().SetTimeLimits(limits.softMs, limits.hardMs);
    return true;
}

void AnalyseModern() {
    session.analysisDone = true;
    session.interrupted = false;
    if (JudgeGame() != GameEnd::kNotOver) return;
    engine::Position root;
    if (!ModernGamePosition(root)) return;
    engine::SearchLimits limits;
    limits.infinite = true;
    limits.depth = ModernDepthCap();
    session.activity = Activity::kAnalysing;
    session.moveStartMs = Now();
    RunModernSearch(root, limits);
    session.activity = Activity::kIdle;
    // Cut short by a command, the analysis starts again after it.
    if (session.interrupted) session.analysisDone = false;
}

// A developer's switch of the modern engine, for matches that weigh one of
// its techniques.
enum class ParameterAnswer { kSet, kUnknownName, kBadValue };

ParameterAnswer PassParameter(const std::string& name, int value) {
    if (ModernEngine().SetParameter(name, value)) return ParameterAnswer::kSet;
    int current = 0;
    return ModernEngine().GetParameter(name, current) ? ParameterAnswer::kBadValue
                                                      : ParameterAnswer::kUnknownName;
}

// ---- Commands ----

void SendFeatures() {
    Send("feature done=0");
    // The search to play with, which XBoard offers among the engine's
    // settings; the star marks the one in use.
    Send(session.search == SearchChoice::kModern
             ? "feature option=\"Search -combo *modern /// classic\""
             : "feature option=\"Search -combo modern /// *classic\"");
    Send(std::string("feature myname=\"varnochess ") + kProgramVersion +
         "\" setboard=1 usermove=1 ping=1 playother=1 sigint=0 sigterm=0 san=0 time=1 colors=0 "
         "reuse=1 analyze=1 draw=0 nps=0 memory=1 smp=1 variants=\"varno,capablanca,gothic\" done=1");
}

void UserMove(const std::string& text) {
    Square from = 0;
    Square to = 0;
    PieceKind promotion = kNone;
    MoveNode node{};
    if (session.noGame || !ReadXboardMove(text, from, to, promotion) || !GameHasRoom() ||
        !FindLegalMove(protocolGame.toMove, from, to, promotion, node)) {
        Send("Illegal move: " + Shown(text));
        return;
    }
    const bool expected = iterationDepth > 0 && session.ponderMove != 0 &&
                          MakeMoveWord(from, to) == session.ponderMove;
    if (!expected) {
        iterationDepth = 0;
        ponderCredit = 0;
    }
    session.replyExpected = expected;
    session.ponderResumable = false;
    session.ponderMove = 0;
    session.ponderDone = false;
    session.analysisDone = false;
    PlayGameMove(node);
    session.moveStartMs = Now();
    if (!session.gameOver) SendResultIfOver();
}

void Variant(const std::string& name) {
    if (name == "varno") {
        Send(kVarnoSetup);
        StartPosition(kVarnoStartFen);
    } else if (name == "capablanca") {
        StartPosition(kCapablancaStartFen);
    } else if (name == "gothic") {
        StartPosition(kGothicStartFen);
    } else {
        Send("Error (unsupported variant): " + Shown(name));
    }
}

void SetBoard(const std::string& fen) {
    std::string error;
    hintMove = 0;
    session.modernHint = engine::kNoMove;
    DropSearch();
    if (!StartGameFrom(FenFromXboard(fen), error)) {
        Send("tellusererror Illegal position");
        session.noGame = true;
        return;
    }
    session.noGame = false;
    JudgeQuietly();
}

void TakeBack(std::size_t plies, const std::string& word) {
    if (session.noGame || protocolGame.moves.size() < plies) {
        Send("Error (command not legal now): " + word);
        return;
    }
    TakeBackMoves(plies);
    hintMove = 0;
    session.modernHint = engine::kNoMove;
    DropSearch();
    JudgeQuietly();
}

void Hint() {
    if (session.search == SearchChoice::kModern) {
        if (session.noGame) return;
        engine::Position position;
        if (ReplayGame(position) && IsPlayable(position, session.modernHint))
            Send("Hint: " + ModernMoveToXboard(session.modernHint));
        return;
    }
    if (session.noGame || hintMove == 0) return;
    MoveNode node{};
    const Square from = static_cast<Square>(hintMove >> 8);
    const Square to = static_cast<Square>(hintMove & 0xFF);
    if (FindLegalMove(protocolGame.toMove, from, to, kNone, node) ||
        FindLegalMove(protocolGame.toMove, from, to, kQueen, node)) {
        Send("Hint: " + MoveToXboard(node.from, node.to, PromotionOf(node)));
    }
}

bool Level(const std::vector<std::string>& words) {
    if (words.size() != 4) return false;
    TimeControl control = session.control;
    if (!ReadLevel(words[1], words[2], words[3], control)) return false;
    session.control = control;
    ResetClocks();
    return true;
}

bool SecondsPerMove(const std::string& text) {
    int64_t ms = 0;
    if (!ReadSeconds(text, ms) || ms <= 0) return false;
    session.control.perMoveMs = ms;
    return true;
}

bool DepthCap(const std::string& text) {
    int64_t depth = 0;
    if (!ReadInteger(text, depth) || depth < 1) return false;
    // Each engine caps it at its own deepest iteration.
    session.depthCap = static_cast<int32_t>(depth < engine::kMaxSearchPly ? depth : engine::kMaxSearchPly);
    return true;
}

// "memory N": the modern engine's table in megabytes, from its next search.
bool Memory(const std::string& text) {
    int64_t megabytes = 0;
    if (!ReadInteger(text, megabytes) || megabytes < 1) return false;
    session.hashMegabytes = static_cast<std::size_t>(
        std::min<int64_t>(megabytes, static_cast<int64_t>(engine::kMaxHashMegabytes)));
    if (modernEngine) ApplyHash(*modernEngine);
    return true;
}

// "cores N": the modern engine's threads, from its next search.
bool Cores(const std::string& text) {
    int64_t cores = 0;
    if (!ReadInteger(text, cores) || cores < 1) return false;
    session.threads = static_cast<int>(std::min<int64_t>(cores, engine::kMaxThreads));
    if (modernEngine) modernEngine->SetThreads(session.threads);
    return true;
}

// "option NAME=VALUE": the Search option, which picks the engine, and, for
// match testing, any switch the modern engine's SetParameter knows.
void SetOption(const std::string& line) {
    const std::string setting = Rest(line);
    const std::size_t equals = setting.find('=');
    const std::string name = setting.substr(0, equals);
    const std::string value = equals == std::string::npos ? std::string() : setting.substr(equals + 1);
    if (name == "Search") {
        SearchChoice choice;
        if (value == "modern") {
            choice = SearchChoice::kModern;
        } else if (value == "classic") {
            choice = SearchChoice::kClassic;
        } else {
            Send("Error (bad parameters): " + Shown(line));
            return;
        }
        // What either engine kept for a continuation belongs to it alone.
        session.search = choice;
        session.modernHint = engine::kNoMove;
        DropSearch();
        if (choice == SearchChoice::kModern) ModernEngine();
        return;
    }
    int64_t number = 0;
    if (equals == std::string::npos || !ReadInteger(value, number)) {
        Send("Error (bad parameters): " + Shown(line));
        return;
    }
    switch (PassParameter(name, static_cast<int>(number))) {
        case ParameterAnswer::kSet: break;
        case ParameterAnswer::kUnknownName: Send("Error (unknown option): " + Shown(name)); break;
        case ParameterAnswer::kBadValue: Send("Error (bad parameters): " + Shown(line)); break;
    }
}

// "time" and "otim": the clocks of the engine and of its opponent, in
// centiseconds. Any count of digits is read as long as the number fits 64
// bits; the clock is then held between nothing left (a GUI may send a flag
// that has fallen as a negative time) and the longest clock kept.
bool SetClock(const std::string& text, std::optional<int64_t>& clockMs) {
    std::size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    const bool negative = i == 1;
    if (i == text.size()) return false;
    uint64_t centiseconds = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        if (centiseconds > (UINT64_MAX - digit) / 10) return false;
        centiseconds = 10 * centiseconds + digit;
    }
    constexpr uint64_t kLongest = static_cast<uint64_t>(kLongestClockMs / 10);
    const uint64_t kept = centiseconds < kLongest ? centiseconds : kLongest;
    clockMs = negative ? 0 : 10 * static_cast<int64_t>(kept);
    return true;
}

bool CarriedOutDuringSearch(const std::string& line) {
    const std::vector<std::string> words = Words(line);
    if (words.empty()) return true;
    const std::string& word = words[0];
    if (word == "ping") {
        Send("pong " + Shown(Rest(line)));
        return true;
    }
    if (word == "time" && words.size() == 2) return SetClock(words[1], session.engineClockMs);
    if (word == "otim" && words.size() == 2) return SetClock(words[1], session.opponentClockMs);
    if (word == "post" || word == "nopost") {
        flags.post = word == "post" ? 1 : 0;
        return true;
    }
    if (word == ".") {
        if (session.activity == Activity::kAnalysing) SendStatus();
        return true;
    }
    if (word == "hard") {
        session.ponder = true;
        return true;
    }
    if (word == "bk") {
        // The book's text: lines led by a blank, closed by an empty one.
        Send(" No book: varnochess thinks about every move, the first one too.");
        Send("");
        return true;
    }
    if (word == "memory" && words.size() == 2) return Memory(words[1]);
    if (word == "cores" && words.size() == 2) return Cores(words[1]);
    return IsOneOf(word, {"random", "computer", "name", "rating", "accepted", "rejected",
                          "draw", "white", "black", "xboard"});
}

void Handle(const std::string& line) {
    const std::vector<std::string> words = Words(line);
    if (words.empty()) return;
    const std::string& word = words[0];
    const std::string rest = Rest(line);
    bool bad = false;

    if (CarriedOutDuringSearch(line)) return;
    if (word == "protover") {
        SendFeatures();
    } else if (word == "new") {
        NewGame();
        if (session.search == SearchChoice::kModern) ModernEngine();
    } else if (word == "variant") {
        Variant(rest);
    } else if (word == "force") {
        session.force = true;
        DropSearch();
    } else if (word == "go") {
        DropSearch();
        session.force = false;
        session.engineSide = protocolGame.toMove;
        if (session.gameOver && !session.noGame) SendResultIfOver();
    } else if (word == "playother") {
        DropSearch();
        session.force = false;
        session.engineSide = opposite[protocolGame.toMove];
        session.ponderDone = false;
        session.newGameWait = false;
    } else if (word == "usermove") {
        UserMove(rest);
    } else if (word == "?") {
        // Nothing is being thought about.
    } else if (word == "setboard") {
        SetBoard(rest);
    } else if (word == "undo") {
        TakeBack(1, word);
    } else if (word == "remove") {
        TakeBack(2, word);
    } else if (word == "hint") {
        Hint();
    } else if (word == "result") {
        session.gameOver = true;
        DropSearch();
        session.analysisDone = true;
    } else if (word == "easy") {
        session.ponder = false;
        DropSearch();
    } else if (word == "level") {
        bad = !Level(words);
    } else if (word == "st") {
        bad = words.size() != 2 || !SecondsPerMove(words[1]);
    } else if (word == "sd") {
        bad = words.size() != 2 || !DepthCap(words[1]);
    } else if (word == "time" || word == "otim" || word == "memory" || word == "cores") {
        bad = true;
    } else if (word == "option") {
        SetOption(line);
    } else if (word == "analyze") {
        // Analysis is force mode with thinking; it stays force mode after.
        session.analysing = true;
        session.force = true;
        DropSearch();
    } else if (word == "exit") {
        session.analysing = false;
        DropSearch();
    } else if (word == "quit") {
        session.quit = true;
    } else {
        Square from = 0;
        Square to = 0;
        PieceKind promotion = kNone;
        if (words.size() == 1 && ReadXboardMove(word, from, to, promotion)) {
            UserMove(word);
        } else {
            Send("Error (unknown command): " + Shown(word));
        }
    }
    if (bad) Send("Error (bad parameters): " + Shown(line));
}

bool NextLine(std::string& line) {
    if (!session.pending.empty()) {
        line = session.pending.front();
        session.pending.pop_front();
        return true;
    }
    if (session.inputEnded) return false;
    bool cut = false;
    if (!ReadInputLine(line, kLineLimit, cut)) return false;
    session.lastLineReadMs = Now();
    if (cut) line = "\x01" + line;
    return true;
}

}  // namespace

void SetXboardModernResources(int threads, std::size_t hashMegabytes) {
    if (threads > 0) session.threads = std::min(threads, engine::kMaxThreads);
    if (hashMegabytes > 0) session.hashMegabytes = std::min(hashMegabytes, engine::kMaxHashMegabytes);
}

int RunXboardProtocol(bool modernSearch) {
    session.search = modernSearch ? SearchChoice::kModern : SearchChoice::kClassic;
    InstallFrontEnd(&protocolFrontEnd);
    NewGame();
    flags.post = 0;
    std::string line;
    while (!session.quit) {
        if (session.pending.empty() && !session.noGame) {
            const bool modern = session.search == SearchChoice::kModern;
            if (session.analysing) {
                if (!session.analysisDone) {
                    modern ? AnalyseModern() : Analyse();
                    continue;
                }
            } else if (!session.force && !session.gameOver &&
                       protocolGame.toMove == session.engineSide) {
                modern ? ThinkModern() : Think();
                continue;
            } else if (session.ponder && !session.force && !session.gameOver &&
                       !session.ponderDone && !session.newGameWait &&
                       protocolGame.toMove != session.engineSide) {
                modern ? PonderModern() : Ponder();
                continue;
            }
        }
        if (!NextLine(line)) break;
        Handle(line);
    }
    return 0;
}

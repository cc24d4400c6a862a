#pragma once

// The flags and system messages the engine itself gives a meaning, named by
// that meaning. The numbers are the adventure's own: stored games, databases
// and the adventures' process tables use them, so they never change.
namespace orvix::adventure {

namespace Flag {
enum : int {
    Darkness = 0,             // non-zero: the location is dark
    ObjectsCarried = 1,
    DescriptionCountdown = 2, // steps down at each description
    DarkDescriptionCountdown = 3,
    DarkUnlitDescriptionCountdown = 4,
    FirstTurnCountdown = 5,   // 5-8 step down every turn
    LastTurnCountdown = 8,
    DarkTurnCountdown = 9,
    DarkUnlitTurnCountdown = 10,
    BrennPause = 28,          // selects the meaning of PAUSE in Brenn adventures
    Picture = 29,             // when the location's picture is shown
    Score = 30,
    TurnsLow = 31,
    TurnsHigh = 32,
    Verb = 33,
    Noun = 34,
    Adjective = 35,
    Adverb = 36,
    MaxCarried = 37,
    Location = 38,            // the current location
    ScreenMode = 40,          // non-zero: clear the screen before each description
    Prompt = 42,              // the prompt's system message; 0: one of 2-5 at random
    Preposition = 43,
    Noun2 = 44,
    Adjective2 = 45,
    PronounNoun = 46,
    PronounAdjective = 47,
    Timeout = 48,             // input time-out in units of 1.28 seconds
    TimeoutOptions = 49,      // bit 7: a time-out has happened
    DoAllLocation = 50,
    ReferencedObject = 51,    // the object last referred to; 54-57 describe it
    MaxWeight = 52,
    ObjectListOptions = 53,
    ReferencedLocation = 54,
    ReferencedWeight = 55,
    ReferencedContainer = 56,
    ReferencedWearable = 57,
    WordMatching = 58,        // bit 7: processes 1 and 2 match words like the response table
    YesNoAnswer = 1000,
    ScriptState = 1001,       // bit 0 output script open, bit 1 input script open
    WeightWork = 1002,
    ShortDescriptions = 1003, // non-zero: a visited location gets its short text
    TraceFirst = 1004,        // the trace log is written while both are non-zero
    TraceSecond = 1005,
    ParseSavedFirst = 1006,   // 1006-1011: PARSE's saved word flags
    BeepPause = 1012,
    BrennPicture = 1013,
    DescriptionDue = 1014,
    ActionRun = 1015,         // an action has run in the current turn
    EndRequested = 1016,
    AnswerPending = 1017,     // the next typed line is an answer, not a sentence
    KeyPending = 1018,        // the next key press is the answer
};
} // namespace Flag

namespace SysMsg {
enum : int {
    TooDark = 0,
    AlsoSee = 1,              // the heading of an object list
    FirstPrompt = 2,          // 2-5: the prompts chosen at random
    LastPrompt = 5,
    NotUnderstood = 6,
    CannotDoThat = 7,
    NothingToDoWithThat = 8,
    CarryingHeading = 9,
    Worn = 10,
    CarryingNothing = 11,
    QuitQuestion = 12,
    PlayAgainQuestion = 13,
    Goodbye = 14,
    Ok = 15,
    PressAKey = 16,
    TurnsBefore = 17,
    TurnsAfter = 18,
    TurnsPlural = 19,
    FullStop = 20,
    ScoreBefore = 21,
    ScoreAfter = 22,
    NotWearingThat = 23,
    AlreadyWearing = 24,
    AlreadyHave = 25,
    NotHere = 26,
    HandsFull = 27,
    NotCarried = 28,
    AlreadyWornThe = 29,
    YesLetter = 30,
    NoLetter = 31,
    More = 32,
    InputMark = 33,
    Cursor = 34,
    TimePasses = 35,
    Taken = 36,
    PutOn = 37,
    TakenOff = 38,
    PutDown = 39,
    CannotWear = 40,
    CannotTakeOff = 41,
    HandsTooFullToTakeOff = 42,
    TooHeavy = 43,
    PutInto = 44,
    NotInHere = 45,
    ListComma = 46,
    ListAnd = 47,
    ListEnd = 48,
    NotHolding = 49,
    NotWearingThe = 50,
    SentenceEnd = 51,
    NotInThe = 52,
    ListNothing = 53,
};
} // namespace SysMsg

// A system message the engine prints (or reads) of its own accord, not
// because a process entry names it: the adventure must have it, or the
// engine shows nothing in its place. Whether the engine asks for it depends
// on the rules it plays by: the Orv rules (ORV, Orvix) confirm object
// actions and mark the input; the Brenn rules confirm nothing, and their
// condacts reach no container, running list, time-out or automatic action.
struct EngineSystemMessage
{
    int number;
    const char16_t *use; // what the engine uses it for
    bool orv;            // asked for under the Orv rules
    bool brenn;          // asked for under the Brenn rules

    constexpr bool usedUnder(bool brennRules) const { return brennRules ? brenn : orv; }
};

// Every system message the engine itself prints or reads, in number order,
// with the rules under which it does: the engine's tests check the table by
// play, and the verifier and every import take it from here.
inline constexpr EngineSystemMessage EngineSystemMessages[] = {
    {SysMsg::TooDark, u"the description of a dark location", true, true},
    {SysMsg::AlsoSee, u"the heading of the object list", true, true},
    {SysMsg::FirstPrompt, u"a prompt", true, true},
    {SysMsg::FirstPrompt + 1, u"a prompt", true, true},
    {SysMsg::FirstPrompt + 2, u"a prompt", true, true},
    {SysMsg::LastPrompt, u"a prompt", true, true},
    {SysMsg::NotUnderstood, u"the answer to a sentence not understood", true, true},
    {SysMsg::CannotDoThat, u"the answer when nothing could be done", true, true},
    {SysMsg::NothingToDoWithThat, u"an object action's answer", true, false},
    {SysMsg::CarryingHeading, u"the heading of the inventory", true, true},
    {SysMsg::Worn, u"the mark of a worn object in the inventory", true, true},
    {SysMsg::CarryingNothing, u"the empty inventory", true, true},
    {SysMsg::QuitQuestion, u"the question of QUIT", true, true},
    {SysMsg::PlayAgainQuestion, u"the question of END", true, true},
    {SysMsg::Ok, u"the answer of OK", true, true},
    {SysMsg::PressAKey, u"the request of ANYKEY", true, true},
    {SysMsg::TurnsBefore, u"the count of turns", true, true},
    {SysMsg::TurnsAfter, u"the count of turns", true, true},
    {SysMsg::TurnsPlural, u"the count of turns", true, true},
    {SysMsg::FullStop, u"the end of the score and the count of turns", true, true},
    {SysMsg::ScoreBefore, u"the score", true, true},
    {SysMsg::ScoreAfter, u"the score", true, true},
    {SysMsg::NotWearingThat, u"an object action's answer", true, true},
    {SysMsg::AlreadyWearing, u"an object action's answer", true, true},
    {SysMsg::AlreadyHave, u"an object action's answer", true, true},
    {SysMsg::NotHere, u"an object action's answer", true, true},
    {SysMsg::HandsFull, u"an object action's answer", true, true},
    {SysMsg::NotCarried, u"an object action's answer", true, true},
    {SysMsg::AlreadyWornThe, u"an object action's answer", true, true},
    {SysMsg::YesLetter, u"the letter of a yes", true, true},
    {SysMsg::NoLetter, u"the letter of a no", true, true},
    {SysMsg::InputMark, u"the input mark", true, false},
    {SysMsg::Cursor, u"the cursor", true, false},
    {SysMsg::TimePasses, u"the answer to a time-out", true, false},
    {SysMsg::Taken, u"an object action's answer", true, false},
    {SysMsg::PutOn, u"an object action's answer", true, false},
    {SysMsg::TakenOff, u"an object action's answer", true, false},
    {SysMsg::PutDown, u"an object action's answer", true, false},
    {SysMsg::CannotWear, u"an object action's answer", true, false},
    {SysMsg::CannotTakeOff, u"an object action's answer", true, false},
    {SysMsg::HandsTooFullToTakeOff, u"an object action's answer", true, false},
    {SysMsg::TooHeavy, u"an object action's answer", true, false},
    {SysMsg::PutInto, u"an object action's answer", true, false},
    {SysMsg::NotInHere, u"an object action's answer", true, false},
    {SysMsg::ListComma, u"the separator of the object list", true, false},
    {SysMsg::ListAnd, u"the separator of the object list", true, false},
    {SysMsg::ListEnd, u"the end of the object list", true, false},
    {SysMsg::NotHolding, u"an object action's answer", true, false},
    {SysMsg::NotWearingThe, u"an object action's answer", true, false},
    {SysMsg::SentenceEnd, u"the end of an object action's answer", true, false},
    {SysMsg::NotInThe, u"an object action's answer", true, false},
    {SysMsg::ListNothing, u"the empty list of LISTAT", true, false},
};

// Object locations with a meaning of their own.
inline constexpr int LocNotCreated = 252;
inline constexpr int LocWorn = 253;
inline constexpr int LocCarried = 254;
inline constexpr int LocHere = 255;

// Whether a location number is one of the four places above rather than a
// location: the only numbers past the Locations table a parameter may name.
inline constexpr bool IsPlaceCode(int number)
{
    return number >= LocNotCreated && number <= LocHere;
}

// The process tables the engine plays are numbered 0 to this.
inline constexpr int HighestProcessTable = 256;

} // namespace orvix::adventure

/*
 * Runs condact texts through the validators and compares both the verdict and the exact message
 * with what is expected. Before each test the fixture builds a small adventure database whose row
 * counts and gaps set the limits the cases probe. Most tests are tables of adventure type, text
 * and expected refusal, passed through check() or checkWith(), which set the adventure type before
 * each call. The last tests look at side effects instead: that checking moves no open table slot,
 * and that a checker used again answers like a fresh one.
 */
#include "TestDatabase.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "adventure/CondActText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::core;
using namespace orvix::test;

namespace {

// An adventure with every kind of parameter: 20 locations (location 7 has
// exits), 10 objects (3 and 7 are containers, 5 is not), 5 messages, 10
// system messages, flags 0-1024 (flag 1 a system flag, flag 2 not to be
// changed), process tables 0, 1, 2 and 5. The adventure type is set per case.
class CondActValidation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A row gives the parameter count, then a kind and a limit for each of two parameters,
        // then one availability column per adventure type. Unused parameters hold 0 for both kind
        // and limit. The rows further down must keep this column order, since their values are
        // matched by position.
        const std::vector<ColumnDef> condacts = {
            SmallInt(u"CaNum"_s),     Text(u"CaType"_s, 10),    Text(u"CaName"_s, 10),    SmallInt(u"CaNumParam"_s),
            SmallInt(u"CaParam1"_s),  SmallInt(u"CaMaxVal1"_s), SmallInt(u"CaParam2"_s), SmallInt(u"CaMaxVal2"_s),
            Boolean(u"Orvix"_s),      Boolean(u"Orv"_s),        Boolean(u"Brenn"_s)};
        const QString c = u"Condition"_s;
        const QString a = u"Action"_s;
        // PLACE shows how to read a row: two parameters, the first of kind 4 with limit -1, the
        // second of kind 1 with limit 255. GOTO has kind 1 too but limit -1, and that difference
        // is why "PLACE 1 254" is valid while "GOTO HERE" is refused. AGAIN and AUTOINC are true
        // in the first availability column alone, which lets the cases test a condact that one
        // type has and another lacks.
        const std::vector<QVariantList> condactRows = {
            {101, c, u"AT"_s, 1, 1, -1, 0, 0, true, true, true},
            {111, c, u"ISAT"_s, 2, 4, -1, 1, 255, true, true, false},
            {113, c, u"ZERO"_s, 1, 9, -1, 0, 0, true, true, true},
            {121, c, u"ADJECT1"_s, 1, 8, 255, 0, 0, true, true, false},
            {122, c, u"ADVERB"_s, 1, 8, 255, 0, 0, true, true, false},
            {123, c, u"PREP"_s, 1, 8, 255, 0, 0, true, true, false},
            {124, c, u"NOUN2"_s, 1, 8, 255, 0, 0, true, true, false},
            {125, c, u"ADJECT2"_s, 1, 8, 255, 0, 0, true, true, false},
            {126, c, u"CHANCE"_s, 1, 10, 100, 0, 0, true, true, true},
            {205, a, u"CREATE"_s, 1, 4, -1, 0, 0, true, true, true},
            {208, a, u"PLACE"_s, 2, 4, -1, 1, 255, true, true, true},
            {210, a, u"PUTIN"_s, 2, 4, -1, 1, -1, true, true, false},
            {211, a, u"TAKEOUT"_s, 2, 4, -1, 1, -1, true, true, false},
            {224, a, u"SET"_s, 1, 9, -1, 0, 0, true, true, true},
            {225, a, u"CLEAR"_s, 1, 9, -1, 0, 0, true, true, true},
            {226, a, u"PLUS"_s, 2, 9, -1, 10, 999, true, true, true},
            {234, a, u"GOTO"_s, 1, 1, -1, 0, 0, true, true, true},
            {240, a, u"PROMPT"_s, 1, 7, 5, 0, 0, true, true, false},
            {250, a, u"MESSAGE"_s, 1, 2, -1, 0, 0, true, true, true},
            {251, a, u"SYSMESS"_s, 1, 7, 255, 0, 0, true, true, false},
            {261, a, u"LISTAT"_s, 1, 1, 255, 0, 0, true, true, false},
            {277, a, u"PROCESS"_s, 1, 6, 256, 0, 0, true, true, false},
            {265, a, u"DONE"_s, 0, 0, 0, 0, 0, true, true, true},
            {288, a, u"AGAIN"_s, 0, 0, 0, 0, 0, true, false, false},
            {291, a, u"AUTOINC"_s, 2, 9, -1, 10, 10, true, false, false},
        };
        // STONE stands here twice, with types 2 and 3, so a lookup that stops at the first row of
        // that spelling would fail one of NOUN2 STONE and ADJECT1 STONE. The word * has a type of
        // its own, 7, and is refused as a noun. BLUE is left out on purpose of the cases that need
        // a word not in the vocabulary.
        const std::vector<QVariantList> words = {
            {0, 20, u"GET"_s, 0},      {1, 20, u"LAMP"_s, 2},   {2, 15, u"RED"_s, 3},   {3, 30, u"STONE"_s, 2},
            {4, 31, u"STONE"_s, 3},    {5, 40, u"SHIMMERING"_s, 3}, {6, 41, u"QUICKLY"_s, 1}, {7, 42, u"IN"_s, 4},
            {8, 255, u"*"_s, 7},
        };
        std::vector<QVariantList> locations;
        for (int i = 0; i < 20; ++i)
            locations.push_back({i, i == 7 ? 2 : 0});
        // Objects 3 and 7 get the attributes 3 and 1 and count as containers; object 5 gets 2 and
        // does not, so a test for a value other than 0 would not do. Object 7 shares its number
        // with the location that has exits, which makes the exits the reason for refusing "PUTIN 1
        // 7".
        std::vector<QVariantList> objects;
        for (int i = 0; i < 10; ++i)
            objects.push_back({i, i == 7 ? 1 : i == 3 ? 3 : i == 5 ? 2 : 0});
        std::vector<QVariantList> flags;
        // The bound is inclusive, giving 1025 rows: flag 1024 exists and 1025 does not. The rows
        // are the same for each adventure type, so a narrower range under ORV or Brenn cannot come
        // from this table.
        for (int i = 0; i <= 1024; ++i)
            flags.push_back({i, i == 1 ? u"System"_s : u"User"_s, i != 2});
        const auto numbered = [](int count) {
            std::vector<QVariantList> rows;
            for (int i = 0; i < count; ++i)
                rows.push_back({i});
            return rows;
        };
        // The process tables skip 3 and 4. "PROCESS 3" is below the highest number, 5, and below
        // the row count, 4, so refusing it takes a lookup of the number itself and not a
        // comparison with either.
        const QString path = CreateTestDatabase(
            tempPath(u"Check.tqx"_s),
            {{u"CondActs"_s, condacts, condactRows},
             {u"Vocabulary"_s,
              {SmallInt(u"vocindex"_s), SmallInt(u"vocnum"_s), Text(u"Word"_s, 30), SmallInt(u"voctypen"_s)},
              words},
             {u"Locations"_s, {SmallInt(u"locnum"_s), SmallInt(u"numexits"_s)}, locations},
             {u"Objects"_s, {SmallInt(u"objnum"_s), SmallInt(u"objattrn"_s)}, objects},
             {u"Messages"_s, {SmallInt(u"msgnum"_s)}, numbered(5)},
             {u"SystemMessages"_s, {SmallInt(u"smsgnum"_s)}, numbered(10)},
             {u"Flags"_s, {SmallInt(u"flgnum"_s), Text(u"flgtype"_s, 10), Boolean(u"flgchg"_s)}, flags},
             {u"ProcDesc"_s, {SmallInt(u"PMsgNum"_s)}, {{0}, {1}, {2}, {5}}}});
        UseDatabase(path);
    }
    void TearDown() override
    {
        CloseDatabase();
        resetDatabaseState();
    }

    struct Case
    {
        QString type;
        QString text;
        QString refusal; // empty when the text is valid
    };

    // Checks each case as a whole text (line = false) or as one line.
    static void check(const std::vector<Case> &cases, bool line)
    {
        // Both validators answer true when the text is invalid, the reverse of what their names
        // suggest, and checkWith() relies on that.
        checkWith(cases, [line](const QString &text, QString &message) {
            return line ? adventure::ValidateCondActLine(text, message) : adventure::ValidateCondAct(text, message);
        });
    }
    // Checks each case with `validate`, which answers as ValidateCondAct does.
    template<typename Validate>
    static void checkWith(const std::vector<Case> &cases, Validate validate)
    {
        for (const Case &c : cases) {
            coreState().AdventureType = c.type;
            // The message starts with a known text so that a valid case can prove it was left
            // alone. An empty start would not show a validator that clears the message on success.
            const QString before = u"unchanged"_s;
            QString message = before;
            const bool invalid = validate(c.text, message);
            const std::string trace = c.type.toStdString() + ": " + c.text.toStdString();
            EXPECT_EQ(invalid, !c.refusal.isEmpty()) << trace;
            // Compared as std::string so that a failure prints readable text. EXPECT rather than
            // ASSERT lets the remaining cases run after one fails.
            EXPECT_EQ(message.toStdString(), (c.refusal.isEmpty() ? before : c.refusal).toStdString()) << trace;
        }
    }
};

// The adventure type selects which availability column counts: AGAIN is valid under the first of
// these and refused under the second. One case below spells the type "orv" to show that its letter
// case does not matter.
const QString kOrvix = u"Orvix"_s;
const QString kOrv = u"ORV"_s;
const QString kBrenn = u"Brenn"_s;

TEST_F(CondActValidation, TextsAreCheckedCondactByCondact)
{
    // In a whole text each condact takes as many tokens as its parameter count and the next token
    // must be a name. "PLACE 1 CARRIED AT 19 DONE" splits into two parameters for PLACE, one for
    // AT and none for DONE. "DONE 5" fails because DONE takes nothing and 5 is then read as a
    // name, while "AT DONE" fails on the number because DONE has been taken as the parameter of
    // AT. An empty text is valid here, though not as a line.
    check({
              {kOrvix, QString(), QString()},
              {kOrvix, u"  at 5\tDONE  "_s, QString()},
              {kOrvix, u"PLACE 1 CARRIED AT 19 DONE"_s, QString()},
              {kOrvix, u"DONE 5"_s, u"5 is an invalid Condition/Action"_s},
              {kOrvix, u"PLACE 1"_s, u"No parameter where there should be one"_s},
              {kOrvix, u"AT 5 PLACE"_s, u"No parameters for a Condition/Action which must have parameter"_s},
              // a parameter forgotten in the middle: the next name stands in its place
              {kOrvix, u"AT DONE"_s, u"Invalid number for parameter 1"_s},
              {kOrvix, u"AT 5 XYZZY"_s, u"XYZZY is an invalid Condition/Action"_s},
              // availability by the adventure type
              {kOrvix, u"AGAIN"_s, QString()},
              {kOrv, u"AT 1 AGAIN"_s, u"AGAIN is an invalid Condition/Action"_s},
              {kBrenn, u"ADJECT1 RED"_s, u"ADJECT1 is an invalid Condition/Action"_s},
              {u"orv"_s, u"ADJECT1 RED"_s, QString()},
              {u"Unknwn"_s, u"DONE"_s, u"DONE is an invalid Condition/Action"_s},
              {QString(), u"DONE"_s, u"DONE is an invalid Condition/Action"_s},
              // hostile text is answered by the ordinary messages
              {kOrvix, u"X'OR'1'='1"_s, u"X'OR'1'='1 is an invalid Condition/Action"_s},
              {kOrvix, u"DONE \" OR \"\"=\""_s, u"\" is an invalid Condition/Action"_s},
              {kOrvix, u"ADJECT1 O'BRIEN"_s, u"O'BRIEN is an invalid word"_s},
              {u"Orvix' OR 1=1 --"_s, u"DONE"_s, u"DONE is an invalid Condition/Action"_s},
          },
          false);
}

TEST_F(CondActValidation, LinesFollowTheChecksOfEachParameterKind)
{
    // A line holds one condact, and tokens beyond its parameters are not refused, so "DONE 5"
    // passes here and fails as a whole text. Most ranges are tried on both sides of their edge:
    // GOTO 19 and 20, CREATE 9 and 10, MESSAGE 4 and 5, CHANCE 100 and 101. PROMPT 1 is refused
    // although system message 1 exists, because PROMPT has its own range. ZERO 2 passes where SET
    // 2 does not, since ZERO is a condition and SET an action.
    check({
              // names and parameter counts
              {kOrvix, u"DONE 5"_s, QString()},
              {kOrvix, u"PLACE"_s, u"No parameters for a Condition/Action which must have parameter"_s},
              {kOrvix, u"PLACE 1"_s, u"No parameter where there should be one"_s},
              {kOrv, u"AGAIN"_s, u"Invalid Condition/Action"_s},
              {kOrvix, QString(), u"Invalid Condition/Action"_s},
              {kOrvix, u"X'OR'1'='1 5"_s, u"Invalid Condition/Action"_s},
              // locations: 0-19; limit 255 admits 252 to 255 and the location words
              {kOrvix, u"GOTO 19"_s, QString()},
              {kOrvix, u"GOTO 20"_s, u"Invalid number for parameter 1"_s},
              {kOrvix, u"GOTO HERE"_s, u"Invalid number for parameter 1"_s},
              {kOrvix, u"PLACE 1 20"_s, u"Invalid number for parameter 2"_s},
              {kOrvix, u"PLACE 1 251"_s, u"Invalid number for parameter 2"_s},
              {kOrvix, u"PLACE 1 254"_s, QString()},
              {kOrvix, u"place 1 carried"_s, QString()},
              {kOrvix, u"PLACE 1 255"_s, QString()},
              {kOrvix, u"LISTAT NOTCR"_s, QString()},
              // past the table only the four places stand for something
              {kOrvix, u"PLACE 1 300"_s, u"Invalid number for parameter 2"_s},
              {kOrvix, u"PLACE 1 256"_s, u"Invalid number for parameter 2"_s},
              {kOrvix, u"ISAT 1 32767"_s, u"Invalid number for parameter 2"_s},
              {kOrvix, u"LISTAT 400"_s, u"Invalid number for parameter 1"_s},
              // objects: 0-9, the same rules
              {kOrvix, u"CREATE 9"_s, QString()},
              {kOrvix, u"CREATE 10"_s, u"Invalid number for parameter 1"_s},
              {kOrvix, u"CREATE 252"_s, u"Invalid number for parameter 1"_s},
              {kOrvix, u"PLACE 10 1"_s, u"Invalid number for parameter 1"_s},
              // containers
              {kOrvix, u"PUTIN 1 3"_s, QString()},
              {kOrvix, u"TAKEOUT 1 3"_s, QString()},
              {kOrvix, u"PUTIN 1 7"_s, u"Location 7 cannot be a container. It has exits."_s},
              {kOrvix, u"PUTIN 1 5"_s, u"Location 5 is not a container"_s},
              {kOrvix, u"TAKEOUT 1 007"_s, u"Location 007 cannot be a container. It has exits."_s},
              {kOrvix, u"TAKEOUT 1 12"_s, u"Location 12 is not a container"_s},
              // messages 0-4, system messages 0-9 (limit 5: 2 to 5 only), process tables
              {kOrvix, u"MESSAGE 4"_s, QString()},
              {kOrvix, u"MESSAGE 5"_s, u"Invalid number for parameter 1"_s},
              {kOrvix, u"SYSMESS 9"_s, QString()},
              {kOrvix, u"SYSMESS 10"_s, u"Invalid number for parameter 1"_s},
              {kOrvix, u"SYSMESS 252"_s, u"Invalid number for parameter 1"_s},
              {kOrvix, u"SYSMESS 400"_s, u"Invalid number for parameter 1"_s},
              {kOrvix, u"PROMPT 1"_s, u"Invalid number for parameter 1"_s},
              {kOrvix, u"PROMPT 2"_s, QString()},
              {kOrvix, u"PROMPT 5"_s, QString()},
              {kOrvix, u"PROMPT 6"_s, u"Invalid number for parameter 1"_s},
              {kOrvix, u"PROCESS 5"_s, QString()},
              {kOrvix, u"PROCESS 3"_s, u"There is not a Process table with that number"_s},
              // flags
              {kOrvix, u"SET 1024"_s, QString()},
              {kOrvix, u"SET 1025"_s, u"Invalid number for parameter 1: an Orvix adventure has flags 0 to 1024"_s},
              {kOrvix, u"SET 999"_s, QString()},
              {kOrvix, u"PLUS 300 1"_s, QString()},
              // an ORV adventure has the classic 256 flags and the engine's own,
              // whatever its Flags table holds
              {kOrv, u"SET 255"_s, QString()},
              {kOrv, u"PLUS 300 1"_s,
               u"Invalid number for parameter 1: an ORV adventure has flags 0 to 255 and 1000 to 1024"_s},
              {kOrv, u"ZERO 256"_s,
               u"Invalid number for parameter 1: an ORV adventure has flags 0 to 255 and 1000 to 1024"_s},
              {kOrv, u"SET 999"_s,
               u"Invalid number for parameter 1: an ORV adventure has flags 0 to 255 and 1000 to 1024"_s},
              {kOrv, u"SET 1003"_s, QString()},
              {kOrvix, u"ZERO 1004"_s, u"Flag 1004 cannot be modified or checked using conditions/actions"_s},
              {kOrvix, u"SET 1005"_s, QString()},
              {kOrvix, u"CLEAR 1005"_s, QString()},
              {kOrvix, u"PLUS 1005 1"_s, u"Flag 1005 can only be SET or CLEAR"_s},
              {kOrvix, u"AUTOINC 1 5"_s, u"Flag 1 cannot be set With AUTOINC"_s},
              {kOrvix, u"AUTOINC 3 5"_s, QString()},
              {kOrvix, u"SET 2"_s, u"This flag cannot be used in an Action, only a Condition"_s},
              {kOrvix, u"ZERO 2"_s, QString()},
              {kBrenn, u"SET 32"_s, QString()},
              {kBrenn, u"SET 33"_s, u"Invalid number for parameter 1: a Brenn adventure has flags 0 to 32"_s},
              {kBrenn, u"SET 1003"_s, u"Invalid number for parameter 1: a Brenn adventure has flags 0 to 32"_s},
              // words: the word of the type the condition asks for; STONE is
              // a noun and an adjective, and found as each
              {kOrvix, u"ADJECT1 RED"_s, QString()},
              {kOrvix, u"adject2 red"_s, QString()},
              {kOrvix, u"ADVERB QUICKLY"_s, QString()},
              {kOrvix, u"PREP IN"_s, QString()},
              {kOrvix, u"NOUN2 STONE"_s, QString()},
              {kOrvix, u"ADJECT1 STONE"_s, QString()},
              {kOrvix, u"ADVERB STONE"_s, u"STONE is not an adverb"_s},
              {kOrvix, u"ADVERB LAMP"_s, u"LAMP is not an adverb"_s},
              {kOrvix, u"PREP LAMP"_s, u"LAMP is not a preposition"_s},
              {kOrvix, u"NOUN2 *"_s, u"* is not a noun"_s},
              {kOrvix, u"ADJECT1 BLUE"_s, u"BLUE is an invalid word"_s},
              {kOrvix, u"ADJECT1 -5"_s, u"-5 is an invalid word"_s},
              // values
              {kOrvix, u"CHANCE 100"_s, QString()},
              {kOrvix, u"CHANCE 101"_s, u"Invalid Value for that Condition/Action"_s},
              {kOrvix, u"CHANCE -1"_s, u"Parameter cannot be < 0"_s},
              {kOrvix, u"PLUS 3 -7"_s, u"Parameter cannot be < 0"_s},
              {kOrvix, u"MESSAGE -1"_s, u"Parameter cannot be < 0"_s},
          },
          true);
}

// What is checked as a number is what runs: a parameter that is no whole
// number within 16 bits is refused rather than truncated or wrapped.
TEST_F(CondActValidation, ParametersThatAreNoWholeSixteenBitNumberAreRefused)
{
    // Several values are picked so that a careless conversion would let them through. 65790 is
    // 65536 + 254, so cut to 16 bits it would become 254, a place that PLACE accepts. 1e2 read as
    // a floating-point number would be 100, just within the limit of CHANCE, and 3.7 cut to 3
    // would name an existing message. -40000 is out of range as well as negative, and the answer
    // about the sign wins. Leading zeros are allowed: 007 is location 7.
    check({
              {kOrvix, u"AT 007"_s, QString()},
              {kOrvix, u"MESSAGE 3.7"_s, u"Invalid number for parameter 1"_s},
              {kOrvix, u"CHANCE 3.7"_s, u"Invalid number for parameter 1"_s},
              {kOrvix, u"CHANCE 1e2"_s, u"Invalid number for parameter 1"_s},
              {kOrvix, u"CHANCE +5"_s, u"Invalid number for parameter 1"_s},
              {kOrvix, u"CHANCE LAMP"_s, u"Invalid number for parameter 1"_s},
              {kOrvix, u"PLACE 1 40000"_s, u"Invalid number for parameter 2"_s},
              {kOrvix, u"PLACE 1 65790"_s, u"Invalid number for parameter 2"_s},
              {kOrvix, u"PLUS 3 99999999999999999999"_s, u"Invalid number for parameter 2"_s},
              {kOrvix, u"PLUS 3 -40000"_s, u"Parameter cannot be < 0"_s},
              {kOrvix, u"SET O'BRIEN"_s, u"Invalid number for parameter 1"_s},
          },
          true);
}

// Locations past 251 skip the four place codes: the highest location
// number, not the row count, ends the table.
TEST_F(CondActValidation, LocationsPastThePlaceCodesAreInTheTable)
{
    // The table now has 21 rows but its highest number is 256, so a limit taken from the row count
    // would refuse "GOTO 256". The last case, 257, is one past the new end.
    AdventureConnection().execute(u"INSERT INTO Locations (locnum, numexits) VALUES (256, 0)"_s);
    check({
              {kOrvix, u"GOTO 256"_s, QString()},
              {kOrvix, u"PLACE 1 256"_s, QString()},
              {kOrvix, u"PLACE 1 HERE"_s, QString()},
              {kOrvix, u"PLACE 1 257"_s, u"Invalid number for parameter 2"_s},
          },
          true);
    // A location numbered as a place is none: GOTO and AT refuse it, where
    // PLACE takes it as the place.
    AdventureConnection().execute(u"INSERT INTO Locations (locnum, numexits) VALUES (252, 0)"_s);
    const QString place = u"252 is a place (252 not created, 253 worn, 254 carried, 255 here), never a location"_s;
    // The same number gets two answers by the parameter's limit: GOTO and AT have -1 and must name
    // a location, PLACE has 255 and takes the place codes. The row just inserted must not change
    // either answer.
    check({
              {kOrvix, u"GOTO 252"_s, u"Invalid number for parameter 1: "_s + place},
              {kOrvix, u"AT 252"_s, u"Invalid number for parameter 1: "_s + place},
              {kOrvix, u"PLACE 1 252"_s, QString()},
          },
          true);
}

// A reader holds a file's condacts to the same checks, but takes a number
// naming a row the file lacks (Verify names it) and a condact of any type;
// a line must hold exactly the condact's parameters.
TEST_F(CondActValidation, ImportedCondactsAreCheckedButMayNameMissingRows)
{
    adventure::CondActChecker checker;
    // The line between the two groups is whether a number could name a row at all. CREATE 300
    // passes with ten objects in the table, but CREATE 65536 does not fit the number range;
    // PROCESS 3 passes without its table, but PROCESS 257 is over the limit of 256. A missing word
    // is still refused. "CREATE 1 DONE" fails although DONE is a condact, because a line here
    // holds one condact and nothing after it.
    checkWith({
        {kBrenn, u"CREATE abc"_s, u"Invalid number for parameter 1"_s},
        {kBrenn, u"CREATE 0x1F"_s, u"Invalid number for parameter 1"_s},
        {kBrenn, u"CREATE 1e3"_s, u"Invalid number for parameter 1"_s},
        {kBrenn, u"CREATE -1"_s, u"Parameter cannot be < 0"_s},
        {kBrenn, u"SET -15"_s, u"Parameter cannot be < 0"_s},
        {kBrenn, u"CREATE 65536"_s, u"Invalid number for parameter 1"_s},
        {kBrenn, u"CREATE 99999999999999999999"_s, u"Invalid number for parameter 1"_s},
        {kBrenn, u"SET 33"_s, u"Invalid number for parameter 1: a Brenn adventure has flags 0 to 32"_s},
        {kBrenn, u"CHANCE 101"_s, u"Invalid Value for that Condition/Action"_s},
        {kBrenn, u"PROCESS 257"_s, u"There is not a Process table with that number"_s},
        {kBrenn, u"ADJECT1 BLUE"_s, u"BLUE is an invalid word"_s},
        {kBrenn, u"CREATE 1 2"_s, u"More parameters than CREATE takes"_s},
        {kBrenn, u"CREATE 1 DONE"_s, u"More parameters than CREATE takes"_s},
        {kBrenn, u"NOSUCH 1"_s, u"Invalid Condition/Action"_s},
        {kBrenn, u"CREATE"_s, u"No parameters for a Condition/Action which must have parameter"_s},
        // rows the file lacks, and a condact the type does not list
        {kBrenn, u"CREATE 300"_s, QString()},
        {kBrenn, u"PLACE 1 300"_s, QString()},
        {kBrenn, u"MESSAGE 99"_s, QString()},
        {kBrenn, u"SYSMESS 400"_s, QString()},
        {kBrenn, u"PROCESS 3"_s, QString()},
        {kBrenn, u"ADJECT1 RED"_s, QString()},
        {kBrenn, u"place 1 carried"_s, QString()},
    }, [&checker](const QString &text, QString &message) { return checker.ValidateImportedCondAct(text, message); });
}

// A word of several types is found as each whatever the vocabulary's order.
TEST_F(CondActValidation, AWordOfSeveralTypesIsFoundAsEachInAnyOrder)
{
    // The first two orders put the adjective STONE before the noun and the noun before the
    // adjective, so a lookup that depended on the order would fail under one of them. The third is
    // no column name at all, and the answers must still be the same.
    for (const QString order : {u"voctypen desc"_s, u"voctypen"_s, u"1; DROP TABLE vocabulary"_s}) {
        databaseState().VocabularyOrder = order;
        check({{kOrvix, u"ADJECT1 STONE"_s, QString()},
               {kOrvix, u"NOUN2 STONE"_s, QString()},
               {kOrvix, u"PREP STONE"_s, u"STONE is not a preposition"_s}},
              true);
    }
}

// The checks read the adventure without moving any table slot, so a walk
// over a slot (the verifier's over the process entries) goes on undisturbed.
TEST_F(CondActValidation, TableSlotsAreLeftAsTheyWere)
{
    coreState().AdventureType = kOrvix;
    // The condition matches locations 18 and 19, and the step below moves the walk to the second.
    // A check that reopened or moved the slot would be likely to leave it somewhere other than 19.
    OpenTable(1, u"*"_s, u"locnum >= ?"_s, QString(), {18});
    Recordset &walk = SlotRecordset(1);
    walk.moveNext();
    QString message;
    // One text reaches locations, objects, messages, vocabulary and flags, so the lookups for all
    // these kinds run while the slot is open.
    EXPECT_FALSE(adventure::ValidateCondAct(u"GOTO 3 PLACE 1 HERE MESSAGE 2 ADJECT1 RED SET 5"_s, message));
    bool ok = true;
    // The conversion to numbers is held to the same rule. GOTO becomes 234, ADJECT1 121 and RED
    // its vocabulary number 15, while the 3 stays as it is.
    EXPECT_EQ(adventure::CondActsToNumeric(u"GOTO 3 ADJECT1 RED"_s, ok, message), u"234 3 121 15"_s);
    EXPECT_EQ(&SlotRecordset(1), &walk);
    EXPECT_EQ(walk.intValue(u"locnum"_s), 19);
}

// One checker reused over many entries gives the same answers as fresh calls.
TEST_F(CondActValidation, AReusedCheckerAnswersAsFreshCalls)
{
    coreState().AdventureType = kOrvix;
    adventure::CondActChecker checker;
    // Valid and refused texts are mixed, so an answer or message carried over from one entry to
    // the next would show up as a difference.
    const QString texts[] = {u"PUTIN 1 3 DONE"_s, u"PUTIN 1 7"_s, u"ADJECT1 STONE"_s, u"AT 5 ADJECT1 RED"_s,
                             u"SET 1004"_s,      u"PLACE 1 CARRIED"_s};
    // The second round asks for what the first has already asked, so whatever the checker may keep
    // between calls is put to use. The free function gives the answer to compare with each time.
    for (int round = 0; round < 2; ++round) {
        for (const QString &text : texts) {
            QString reused;
            QString fresh;
            EXPECT_EQ(checker.ValidateCondAct(text, reused), adventure::ValidateCondAct(text, fresh));
            EXPECT_EQ(reused, fresh) << text.toStdString();
        }
    }
}

} // namespace

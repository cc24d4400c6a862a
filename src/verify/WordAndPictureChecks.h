#pragma once

// Checks of the words and pictures an adventure stores that Verify makes
// and every import holds a file to (run with the others, PlayChecks.h).

#include "Findings.h"

#include <QString>

#include <vector>

namespace orvix::core {
class Connection;
}

namespace orvix::verify {

struct NamedWord
{
    QString word; // upper case
    int type = 0;
    int number = 0;
    QString typeName; // "" names the type by its number
};

// "CHEST (Noun 50) and CHESTNUT (Noun 51)": the words with their types and
// numbers, as Verify names a group of words (at least two).
QString ListedWords(const std::vector<NamedWord> &words);

// Words that read the same in the letters the engine reads of a typed word
// (4 in Brenn adventures, 5 in ORV ones, as `adventureType` reads them) but
// carry different numbers or types: the player cannot type them apart. One
// finding for each such group, at the group's word stored last (the later
// line of a file that gave them).
void CheckTypedWords(core::Connection &db, const QString &adventureType, FindingSink &sink);

// Words given twice of one type (CHEST as noun 52 and as noun 190): the
// engine takes the first for every typed CHEST, so the player can never
// type the other. One finding for each such word, at its row stored last
// (the later line of a file that gave them).
void CheckWordsGivenTwice(core::Connection &db, FindingSink &sink);

// Pictures whose type is not one the picture editor writes, whose default
// ink or paper is outside the colours a picture has (-1 to 15), or that are
// the room picture of a location the adventure lacks (RoomPicNum other than
// -1 or none): no export of the adventure could carry them.
void CheckPictures(core::Connection &db, FindingSink &sink);

// Picture files the game would show that are no whole picture (cut short,
// or no picture at all): a location's, the default and About pictures and
// PICTURE's, each named at its row. Where the game keeps its pictures in the
// database, the copy it keeps is looked at instead of the file. A file that
// is not there is not named here; a file name holding a control character
// (a line feed pasted in) is named as such.
void CheckPictureFiles(core::Connection &db, FindingSink &sink);

// Words with a letter the exports' code page (Windows-1252) cannot hold,
// each named with that letter: every export writes its file in that code
// page, where the letter would become '?' and the word another word.
void CheckExportLetters(core::Connection &db, FindingSink &sink);

// Words the one rule of a word's letters refuses (adventure::WordTextProblem):
// a control character, which the player cannot type, the letter Œ, or more
// letters than a word holds. Each named at its word; a word the input line
// splits (adventure::WordSplitProblem) is named as a note, which refuses nothing.
void CheckWordTexts(core::Connection &db, FindingSink &sink);

} // namespace orvix::verify

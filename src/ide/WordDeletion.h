#pragma once

#include <QString>

namespace orvix::ide {

// What a word deletion did: the summary lines in the program's words ("" when
// nothing else changed), whether the word was the last of its number and
// type, and the new NextVocIndex and NextCaNum.
struct WordDeletion
{
    bool lastOfItsNumber = false;
    QString summary;
    int nextVocIndex = 0;
    int nextCaNum = 0;
};
// Deletes vocabulary row `vocIndex`. When it was the last word of its number
// and type, cleans up what refers to it: object words, process entries and
// movements. When a synonym stays, every place that shows the word (object
// words, the words of entries, condacts and exits) shows that synonym
// instead, the first of the number and type in the vocabulary's order: a
// place's word is always a word its number has, which every export writes
// and its reader finds. All in one transaction: an error leaves every table
// as it was and raises core::OrvixError.
WordDeletion DeleteWord(int vocIndex);

// Removes the movements on `word` (exactly, letter case included) from a
// location's exits; returns how many pairs went.
int RemoveMovements(QString &exits, QString &numericExits, int &numExits, const QString &word);

} // namespace orvix::ide

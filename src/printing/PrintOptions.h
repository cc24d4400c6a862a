#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace orvix::printing {

// What the print options dialog shows for the table it is opened for: its
// captions, the regular listings the table offers, the range or count box,
// the special listing and the word lists of the special listings.
struct PrintOptionsSetup
{
    // The table (and process table) the dialog is set up for.
    int table = 0;
    int esNum = 0;
    QString caption;
    QString tableTitle;
    std::array<QString, 3> regular;
    std::array<bool, 3> regularEnabled{};
    // Label1, Label2 and the text box: shown, and their texts.
    bool rangeVisible = false;
    QString label1;
    QString label2 = QStringLiteral("M-N,ALL,comma separated list");
    QString txtNum;
    // Tables 9 and 15: the count box is shown with the third option only.
    bool countWithThirdOption = false;
    bool specialEnabled = false;
    QString specialCaption;
    // The special listing in the name of its file ("Conditional Exits"), and
    // whether the type chosen (Non-Verbose...) changes it.
    QString specialName;
    bool specialTyped = true;
    // Table 6: verbs (and directions and reserved words) and nouns; table 8:
    // the word types. Sorted; a word added twice is listed twice.
    QStringList verbs;
    QStringList nouns;
};

// The set-up of the dialog for table `currentSet` (and process table
// `esNum`), for a print or (`preview`) a print preview. Reads the open
// adventure; database errors raise core::OrvixError. A table without a
// set-up gives the bare caption and no listing.
PrintOptionsSetup PrintOptionsFor(int currentSet, int esNum, bool preview);

// What a listing was asked for with besides its type: the range box's text
// (process tables, picture records, a count of lines) and the special
// listing's verb and noun, or word type.
struct ListingNameParts
{
    QString range;
    QString verb;
    QString noun;
};

// What the PDF file of a listing is named for: the listing, its type and
// what it was asked for with, so that two different prints never share a
// name: "Location Table Listing - Verbose", "Location Table Listing -
// Conditional Exits - Non-Verbose", "Complete Adventure Listing - Brief",
// "Process 1 Table Listing - Verb and Noun - Verbose - TAKE LAMP",
// "Other Process Tables Listing - Non-Verbose - Tables 3-5". `printType` is
// that of the dialog (0, 1 and 5 complete, 2-4 regular).
QString ListingFileName(const PrintOptionsSetup &setup, bool complete, int printType, bool special,
                        const ListingNameParts &parts = {});

// The range box of the other process tables: "3-" and the highest process
// table from 4 up, "3" when 3 is the highest, "2" when none is above 2.
QString DefaultProcessRange();
// Lines after flag 60 of the flags' notes form: from the lowest flag 51-254
// without a description F, F - 60 + 15 raised to a multiple of 5; 195 when
// every such flag has one.
int DefaultFlagNotesCount();
// The keypad template is offered when character 155 of the first set that has
// it is "2 2 2 2 2 2 2 2" and character 159 "64 64 64 64 64 64 64 64".
bool KeypadTemplateOffered();

} // namespace orvix::printing

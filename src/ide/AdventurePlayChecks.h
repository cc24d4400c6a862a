#pragma once

#include "AdventureVerifier.h"

#include <QSet>

namespace orvix::core {
class Connection;
}

namespace orvix::adventure {
class CondActChecker;
}

namespace orvix::ide {

// The system messages the engine prints or reads of its own accord (the
// prompts, the input mark, the object list's heading, ...) that the adventure
// lacks, one finding for each: the engine shows nothing in their place.
// `adventureType` chooses the rules (the Brenn rules print no input mark).
void CheckEngineSystemMessages(core::Connection &db, const QString &adventureType, const StatusSink &add,
                               bool &result);

// The letters of a word that an export to `sourceType` keeps: five in the
// Orv extract and the PC Orv source (the ACE target's too), otherwise what
// the adventure type reads.
int ExportWordLength(const QString &sourceType, const QString &adventureType);

// Words of the adventure that an export keeping `exportLength` letters makes
// one word although they carry different numbers or types (CANDLE and
// CANDLES in five letters), each group named with the objects, exits and
// entries that use a word of it other than the first, which the game read
// back takes for all of them. Nothing when the export keeps every letter the
// adventure type reads. These are notes: the export still goes ahead.
void CheckExportWords(core::Connection &db, const QString &adventureType, int exportLength, const StatusSink &add);

} // namespace orvix::ide

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvix::core {

// The texts of the About box of the program, worded by the run mode.
struct AboutOrvixTexts
{
    QString caption;
    QString title;
    QString description;
    QString version;
};
AboutOrvixTexts AboutOrvix(const QString &runMode);

// The texts and picture of the About box of the open adventure. Fields that
// are empty keep the window's own texts (nullopt / empty picture).
struct AboutAdventureTexts
{
    bool loaded = false; // false: "No Adventure Loaded"
    QString caption;
    QString title;
    QString version;
    QString author;
    std::optional<QString> description;
    std::optional<QString> contact;
    std::optional<QByteArray> picture; // the About picture's bytes, when there is one that loads
};
AboutAdventureTexts AboutAdventure();

// The system-information program: the first of the known ones found on PATH,
// or "" when there is none.
QString FindSystemInfoProgram();
// Starts it; false (after "System Information Is Unavailable At This Time")
// when there is none or it does not start.
bool StartSysInfo();

} // namespace orvix::core

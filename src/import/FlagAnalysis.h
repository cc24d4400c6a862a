#pragma once

#include <QString>

#include <array>
#include <vector>

namespace orvix::import {

class ImportReporter;

// Which user flags an imported game uses, and through which condacts: the
// readers hand every condact line to CheckForFlags while they store the
// process entries, and PrintFlagAnal reports it at the end, adds the Flags rows
// the game needs and marks the used flags' descriptions.
//
// Built from the new database itself (its Flags and CondActs rows), at the
// start of each import, so one import's counts never reach the next.
class FlagAnalysis
{
public:
    static constexpr int FlagCount = 1100;
    static constexpr int CondactCount = 51;

    // Reads the user flags and the flag-taking condacts of the open database.
    void Build();
    // An empty analysis: no user flags, no condacts.
    void Clear();

    // Counts the flag parameters of one condact line ("PLUS 11 1"). Parameters
    // that are not flag numbers from 0 to 1099 count nothing.
    void CheckForFlags(const QString &line);
    // The report, the missing Flags rows and the description marks.
    void PrintFlagAnal(ImportReporter &reporter);

    int totalUses(int flag) const { return flag >= 0 && flag < FlagCount ? m_uses[flag].TotalUses : 0; }

private:
    struct FlagUse
    {
        int TotalUses = 0;
        bool IsUserFlag = false;
        std::array<int, CondactCount> UsesByCondact{};
    };
    struct FlagCondact
    {
        QString Name;
        bool FirstIsFlag = false;
        bool SecondIsFlag = false;
    };
    void count(const QString &item, int entry);

    std::vector<FlagUse> m_uses = std::vector<FlagUse>(FlagCount);
    std::vector<FlagCondact> m_condacts = std::vector<FlagCondact>(CondactCount);
};

} // namespace orvix::import

#pragma once

#include "ide/AdventureVerifier.h"

#include <QString>

#include <utility>

namespace orvix::test {

// The verifier run on the open adventure for `format` ("" for play), as the
// export and Run & Test run it: its outcome and its lines as the window shows them.
inline std::pair<bool, QString> VerifierText(const QString &format)
{
    using namespace Qt::Literals::StringLiterals;
    ide::verifyState() = ide::VerifyState();
    ide::verifyState().SourceType = format;
    QString text;
    const bool ok = ide::VerifyAdventure(u"Verifying"_s, [&text](const QString &t, bool noCr) {
        text += t;
        if (!noCr)
            text += u"\r\n"_s;
    });
    return {ok, text};
}

} // namespace orvix::test

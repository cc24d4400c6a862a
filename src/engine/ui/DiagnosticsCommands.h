#pragma once

#include <QString>

namespace orvix::engine {

class Engine;

// The commands of the Diagnostics window: look at one flag or one object of
// the live game (slot 0 of the stores) and change flag values and object
// locations. The window holds only its controls and hands each typed
// command to run().
class DiagnosticsCommands
{
public:
    enum class Outcome
    {
        Done,  // the command ran: the result label is refreshed
        Error, // refused: message() says why (shown titled "Error")
        Help,  // the help file at the Diagnostics page
        Close, // the empty command closes the window
    };

    explicit DiagnosticsCommands(Engine &engine);

    // Back to the flag view on flag 38 (flag 1 in a Brenn adventure).
    void reset();
    Outcome run(const QString &command);

    // The result label: "Flag 38 = 12" or "Object 3 Location = 254".
    QString resultText() const;
    const QString &message() const { return m_message; }
    const QString &view() const { return m_view; }
    int selected() const { return m_selected; }

private:
    Outcome fail(const QString &message);
    Outcome selectNumber(const QString &text);
    Outcome setOrClear(bool set);
    Outcome assign(const QString &text);
    Outcome assignFlag(int value);
    Outcome assignObject(int value);
    bool brenn() const;
    bool flagOfType(int flag) const;
    int startFlag() const { return brenn() ? 1 : 38; }

    Engine &m_engine;
    QString m_view;
    int m_selected = 38;
    QString m_message;
};

} // namespace orvix::engine

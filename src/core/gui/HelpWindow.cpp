/*
 * Shows help pages from the archive in one window shared by the whole program. ShowHelp finds the
 * window that asks, creates or reuses the help window, puts it over that owner and has it show the
 * context. FindHelpTopic chooses the page, and HelpBrowser then loads it, with its pictures and
 * links, from the same file. The help window filters its owner's events so that it can move to
 * another owner when that one goes away.
 */
#include "HelpWindow.h"

#include "ChmArchive.h"
#include "WindowPlacement.h"
#include "core/CoreState.h"
#include "core/HelpContexts.h"
#include "core/PromptService.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

// A text browser that reads its pages and pictures from the help file.
class HelpBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    void setArchive(std::shared_ptr<ChmArchive> archive) { m_archive = std::move(archive); }

    // Relative addresses are tried in the archive first; those with a scheme, and names the
    // archive lacks, go to the base class. Pages and style sheets are returned as text decoded
    // from UTF-8, while pictures and the rest stay raw bytes.
    QVariant loadResource(int type, const QUrl &name) override
    {
        if (m_archive && name.isRelative()) {
            if (const auto bytes = m_archive->read(name.path())) {
                if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
                    return QString::fromUtf8(*bytes);
                return *bytes;
            }
        }
        return QTextBrowser::loadResource(type, name);
    }

private:
    // Shared ownership keeps the archive open for as long as the browser may still follow links
    // into it.
    std::shared_ptr<ChmArchive> m_archive;
};

namespace {

QString missingPage(int context)
{
    return u"<h2>Orvix Help</h2><p>There is no help page for context number "_s + QString::number(context)
           + u".</p>"_s;
}

} // namespace

// The file's own map wins over the program's table. If neither names a page, or the archive cannot
// supply it, the topic carries the substitute page and `found` stays false. An unreadable file
// takes the same path, since its map is empty and its reads fail.
HelpTopic FindHelpTopic(const QString &helpFile, int context)
{
    HelpTopic topic;
    const ChmArchive archive(helpFile);
    const QHash<int, QString> map = HelpContextMap(archive);
    if (map.contains(context))
        topic.page = map.value(context);
    else if (const char *page = HelpPageForContext(context))
        topic.page = QString::fromLatin1(page);
    const std::optional<QByteArray> bytes = topic.page.isEmpty() ? std::nullopt : archive.read(topic.page);
    if (bytes) {
        topic.html = QString::fromUtf8(*bytes);
        topic.found = true;
    } else {
        topic.html = missingPage(context);
    }
    return topic;
}

HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    // The filter goes on the first owner here; setOwner moves it with each later change.
    if (parent)
        parent->installEventFilter(this);
    setObjectName(u"HelpWindow"_s);
    setWindowTitle(u"Orvix Help"_s);
    resize(640, 520);
    m_browser = new HelpBrowser(this);
    m_browser->setObjectName(u"txtHelp"_s);
    m_browser->setOpenExternalLinks(false);
    m_contents = new QPushButton(u"&Contents"_s, this);
    m_contents->setObjectName(u"cmdContents"_s);
    m_back = new QPushButton(u"&Back"_s, this);
    m_back->setObjectName(u"cmdBack"_s);
    m_back->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_contents);
    buttons->addWidget(m_back);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
    // Contents reopens the file of the last showContext call, which is why m_helpFile is kept.
    connect(m_contents, &QPushButton::clicked, this, [this] { showContext(m_helpFile, HelpDefaultTopic); });
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QPushButton::setEnabled);
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::showContext(const QString &helpFile, int context)
{
    m_helpFile = helpFile;
    const HelpTopic topic = FindHelpTopic(helpFile, context);
    m_page = topic.found ? topic.page : QString();
    // The archive must be in place before setSource, which loads the page through loadResource at
    // once.
    m_browser->setArchive(std::make_shared<ChmArchive>(helpFile));
    // A found page is loaded by address rather than as text, so that relative links resolve
    // against it and Back has a history.
    if (topic.found)
        m_browser->setSource(QUrl(topic.page), QTextDocument::HtmlResource);
    else
        m_browser->setHtml(topic.html);
}

QString HelpWindow::shownText() const
{
    return m_browser->toPlainText();
}

// An unchanged owner is left alone, and so is the help window itself, which cannot be its own
// parent. Otherwise the event filter moves from the old owner to the new one, so that a former
// owner's closing no longer matters.
void HelpWindow::setOwner(QWidget *owner)
{
    QWidget *current = parentWidget();
    if (owner == current || owner == this)
        return;
    if (current)
        current->removeEventFilter(this);
    // Visibility and position are read before setParent, because afterwards the window is hidden.
    const bool shown = isVisible();
    const QPoint frame = pos();
    // A new parent hides the window; it comes back where it was.
    setParent(owner, Qt::Window);
    if (owner)
        owner->installEventFilter(this);
    if (shown) {
        move(frame);
        show();
    }
}

bool HelpWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The owner closing (not minimised): the window beneath it takes the help
    // window over, which would otherwise close with its owner; the program's
    // last window takes it along.
    QWidget *owner = parentWidget();
    // A spontaneous hide comes from the window system, as when minimising; closing the owner hides
    // it from within the program. The owner's parent may be a widget inside a window, so window()
    // picks the top-level one.
    if (watched == owner && event->type() == QEvent::Hide && !event->spontaneous()) {
        if (QWidget *beneath = owner->parentWidget())
            setOwner(beneath->window());
        else
            close();
    }
    return QWidget::eventFilter(watched, event);
}

namespace {
// The QPointer turns null when the window deletes itself on closing, so the next ShowHelp builds a
// new one.
QPointer<HelpWindow> &helpWindowInstance()
{
    static QPointer<HelpWindow> window;
    return window;
}

// The window that asks for help: a modal window blocks every window but its
// own, so the one on top; else the program's window in use.
QWidget *askingWindow(const HelpWindow *help)
{
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != help)
        return modal;
    QWidget *window = ProgramWindow();
    // When the help window is itself the one in use, it keeps its present owner; with no candidate
    // at all the result is nullptr.
    return window && window != help ? window : help ? help->parentWidget() : nullptr;
}
} // namespace

HelpWindow *OpenHelpWindow()
{
    return helpWindowInstance().data();
}

void ShowHelp(int context)
{
    const QString helpFile = coreState().HelpFilePath;
    if (helpFile.isEmpty() || !QFileInfo(helpFile).isFile()) {
        // A packaged game comes without the help file: its player says where to look instead.
        if (coreState().RunMode == u"Engine"_s)
            prompts().message(PlayerWithoutHelpMessage, u"Help"_s, PromptButtons::Ok, PromptIcon::Information);
        else
            prompts().message(u"Cannot find the Orvix.chm."_s, u"Error"_s, PromptButtons::Ok, PromptIcon::Warning);
        return;
    }
    QPointer<HelpWindow> &window = helpWindowInstance();
    QWidget *owner = askingWindow(window);
    if (!window) {
        window = new HelpWindow(owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // This changes nothing for a window just created with this owner; it matters for one that was
    // already open over another window.
    window->setOwner(owner);
    window->showContext(helpFile, context);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace orvix::core

#include "IdeOptions.h"

#include <QCommandLineParser>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {
namespace {

const QCommandLineOption &developerOption()
{
    static const QCommandLineOption option(u"developer"_s,
                                           u"Show the maintenance tables and columns of the adventure."_s);
    return option;
}

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(u"Orvix IDE: authoring environment for text adventures."_s);
    parser.addOption(developerOption());
    parser.addHelpOption();
}

} // namespace

IdeOptions ParseIdeOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    describe(parser);
    IdeOptions options;
    if (!parser.parse(arguments)) {
        options.error = parser.errorText();
        return options;
    }
    if (!parser.positionalArguments().isEmpty()) {
        options.error = u"Unexpected argument: "_s + parser.positionalArguments().constFirst();
        return options;
    }
    options.helpOnly = parser.isSet(u"help"_s) || parser.isSet(u"help-all"_s);
    options.developer = parser.isSet(developerOption());
    return options;
}

QString IdeUsage()
{
    QCommandLineParser parser;
    describe(parser);
    return parser.helpText();
}

} // namespace orvix::ide

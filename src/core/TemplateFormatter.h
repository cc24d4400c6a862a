#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace orvix::core {

// Builds one line from a "!"-separated template of literal fields and
// directives ("%a30", "%z3", "%t*", "%c20-", ...) and a list of values.
// A template short of values, a width or count that is not a number, a value
// of the wrong kind or out of range raises OrvixError; no line is returned then.
QString FormatTemplate(const QString &templateText, const QVariantList &values = {});

template <typename... Values>
QString FormatTemplateOf(const QString &templateText, const Values &...values)
{
    return FormatTemplate(templateText, QVariantList{QVariant::fromValue(values)...});
}

} // namespace orvix::core

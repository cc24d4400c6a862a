// Every drawing command that takes the over/inverse value, with every form
// of that value the picture editor and the drawstring check take, goes out
// through each format that carries pictures and comes back as drawn.

#include "ExtractFixture.h"

#include "formats/ProgramExport.h"
#include "picture/Drawstring.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

// The forms of the four values 0, 1, 10 and 11 that the check takes: the
// editor's own ("0", "1"), the two-digit ones readers store, and other
// spellings of the same numbers.
const QStringList FlagForms = {u"0"_s,  u"1"_s,  u"10"_s,  u"11"_s, u"00"_s, u"01"_s,
                               u"010"_s, u"011"_s, u"+1"_s, u"1.0"_s};

// The io commands of each type with parameters their checks take (set 3
// holds the glyphs TEXT draws).
struct Command
{
    const char16_t *type;
    const char16_t *text; // "%1" is the flag
};
const Command Commands[] = {
    {u"ORV", u"PLOT %1 10 100"},      {u"ORV", u"LINE %1 5 -12"},      {u"ORV", u"RPLOT %1 1 -1"},
    {u"ORV", u"SHADE %1 3 -4 170"},   {u"ORV", u"TEXT %1 3 65 4 5"},   {u"ORV", u"BSHADE %1 -2 6 9"},
    {u"Brenn", u"PLOT %1 10 100"},    {u"Brenn", u"LINE %1 -5 12"},    {u"Brenn", u"RPLOT %1 -1 0"},
    {u"Brenn", u"KSHADE %1 3 -4 17"}, {u"Brenn", u"BSHADE %1 2 6 200"}, {u"Brenn", u"TEXT %1 3 66 0 21"},
};

// A drawing as the interpreter takes it: names as they stand, every number
// by its value.
QString Meaning(const QString &drawstring)
{
    QStringList out;
    for (const QString &token : picture::DrawstringTokens(drawstring)) {
        const picture::DrawNumber n = picture::ParseDrawNumber(token);
        out << (n.ok() ? QString::number(n.value) : token.toUpper());
    }
    return out.join(u' ');
}

class PictureFlags : public ExtractTest
{
protected:
    // A new adventure of `type` with one picture per command of the type and
    // flag form; returns the drawings by picture number.
    QMap<int, QString> fill(const QString &type)
    {
        create(type, type + u".tqx"_s);
        for (int c = 32; c <= 127; ++c)
            exec(u"INSERT INTO Characters (CharKey, CharSet, CharNum, CharSetNum, CharSetName, CharVals) "
                 u"VALUES (?, 3, ?, 'SET 0003', 'Set 3', '60 66 153 161 161 153 66 60')"_s,
                 {3000 + c, c});
        QMap<int, QString> drawn;
        int number = 100; // above the pictures a new adventure has
        for (const Command &command : Commands) {
            if (QStringView(command.type) != type)
                continue;
            for (const QString &flag : FlagForms) {
                const QString draw =
                    u"ABSMOVE 20 150 "_s + QString::fromUtf16(command.text).arg(flag) + u" LINE 0 1 1 END"_s;
                exec(u"INSERT INTO Pictures (LocNum, LocType, LocInk, LocPaper, DrawString) "
                     u"VALUES (?, 'Picture', 7, 0, ?)"_s,
                     {++number, draw});
                drawn.insert(number, draw);
            }
        }
        return drawn;
    }

    void expectDrawnAsBefore(const QMap<int, QString> &drawn)
    {
        for (auto it = drawn.begin(); it != drawn.end(); ++it) {
            const QString back =
                scalar(u"SELECT DrawString FROM Pictures WHERE LocNum = ?"_s, {it.key()}).toString();
            EXPECT_EQ(Meaning(back).toStdString(), Meaning(it.value()).toStdString())
                << it.value().toStdString() << " came back as " << back.toStdString();
        }
    }

    using Writer = bool (*)(const QString &, formats::ImportReporter &, QString *);
    using Reader = formats::ImportResult (*)(const QString &, const QString &, formats::ImportReporter &,
                                            const std::function<void()> &);

    // Each type's pictures written with `write` to a file ending in
    // `suffix`, read back with `read`, and drawn as before; `quiet`: the
    // writer's read-back finds no other adventure.
    void throughFile(const QString &suffix, Writer write, Reader read, bool quiet)
    {
        for (const QString &type : {u"ORV"_s, u"Brenn"_s}) {
            SCOPED_TRACE(type.toStdString());
            const QMap<int, QString> drawn = fill(type);
            QDir().mkpath(tempPath(u"out"_s));
            const QString file = tempPath(u"out/"_s + type + suffix);
            RecordingReporter written;
            QString error;
            ASSERT_TRUE(write(file, written, &error)) << error.toStdString();
            if (quiet) {
                EXPECT_FALSE(written.status.contains(u"gives another adventure"_s)) << written.status.toStdString();
            }
            core::CloseDatabase();
            RecordingReporter back;
            const auto result = read(file, tempPath(u"games/"_s + type + u"Back.tqx"_s), back, {});
            ASSERT_TRUE(result.ok()) << result.message.toStdString() << back.status.toStdString();
            expectDrawnAsBefore(drawn);
            core::CloseDatabase();
        }
    }
};

TEST_F(PictureFlags, EveryFlagFormComesBackThroughTheExtract)
{
    throughFile(u".orx"_s, formats::ExportOrvExtract, formats::ImportOrvExtract, true);
}

TEST_F(PictureFlags, EveryFlagFormComesBackThroughTheExportFile)
{
    throughFile(u".ext"_s, formats::ExportProgramFile, formats::ImportProgramFile, false);
}

// A value the check refuses is no over/inverse mark the extract has: the
// export is refused rather than written as some other drawing.
TEST_F(PictureFlags, ExtractRefusesAFlagItCannotMark)
{
    create(u"ORV"_s, u"Bad.tqx"_s);
    exec(u"INSERT INTO Pictures (LocNum, LocType, LocInk, LocPaper, DrawString) "
         u"VALUES (1, 'Picture', 7, 0, 'LINE 2 5 5 END')"_s);
    QDir().mkpath(tempPath(u"out"_s));
    RecordingReporter written;
    QString error;
    EXPECT_FALSE(formats::ExportOrvExtract(tempPath(u"out/Bad.orx"_s), written, &error));
    EXPECT_TRUE(error.contains(u"LINE"_s)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tempPath(u"out/Bad.orx"_s)));
}

} // namespace

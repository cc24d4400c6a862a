/*
 * Prints the settings of the open adventure as five titled sections. PrintAdventureSettings first
 * gathers the voice and colour names, then opens the Adventure slot and hands both to a
 * SettingsReport, whose print() walks the sections in a fixed order. Every printing step returns
 * false once the run stops, and the chains of && and || pass that straight up, so no later line is
 * formatted. Whatever ended the printing, finish() still closes the run and yields the page
 * number. The record sets live in shared slots: loading the lookups reopens Codes, and the record
 * counts reopen ProcDesc and sometimes Locations.
 */
#include "SettingsListing.h"

#include "ListingLookups.h"
#include "ListingSupport.h"
#include "ReportRun.h"
#include "ReportTarget.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "core/Routines.h"
#include "core/TemplateFormatter.h"
#include "core/TableCatalogue.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

// A field line is its label right-aligned in 30 columns, ": " and the value.
constexpr int FieldIndent = 32;
// Serves only to turn the rule's inches into columns for WrapWidth.
constexpr int SettingsFontSize = 10;
// The wrapped texts end under the end of the headings' rule: a piece is at
// most one column wider than the width it is wrapped to (a word cut).
const int WrapWidth = ColumnsWithin(RuleInches, SettingsFontSize) - FieldIndent - 1;

// The colour keywords of the web (one spelling of each gray/grey pair).
const NamedColor kNamedColors[140] = {
    {QStringLiteral("aliceblue"), 240, 248, 255},
    {QStringLiteral("antiquewhite"), 250, 235, 215},
    {QStringLiteral("aqua"), 0, 255, 255},
    {QStringLiteral("aquamarine"), 127, 255, 212},
    {QStringLiteral("azure"), 240, 255, 255},
    {QStringLiteral("beige"), 245, 245, 220},
    {QStringLiteral("bisque"), 255, 228, 196},
    {QStringLiteral("black"), 0, 0, 0},
    {QStringLiteral("blanchedalmond"), 255, 235, 205},
    {QStringLiteral("blue"), 0, 0, 255},
    {QStringLiteral("blueviolet"), 138, 43, 226},
    {QStringLiteral("brown"), 165, 42, 42},
    {QStringLiteral("burlywood"), 222, 184, 135},
    {QStringLiteral("cadetblue"), 95, 158, 160},
    {QStringLiteral("chartreuse"), 127, 255, 0},
    {QStringLiteral("chocolate"), 210, 105, 30},
    {QStringLiteral("coral"), 255, 127, 80},
    {QStringLiteral("cornflowerblue"), 100, 149, 237},
    {QStringLiteral("cornsilk"), 255, 248, 220},
    {QStringLiteral("crimson"), 220, 20, 60},
    {QStringLiteral("cyan"), 0, 255, 255},
    {QStringLiteral("darkblue"), 0, 0, 139},
    {QStringLiteral("darkcyan"), 0, 139, 139},
    {QStringLiteral("darkgoldenrod"), 184, 134, 11},
    {QStringLiteral("darkgray"), 169, 169, 169},
    {QStringLiteral("darkgreen"), 0, 100, 0},
    {QStringLiteral("darkkhaki"), 189, 183, 107},
    {QStringLiteral("darkmagenta"), 139, 0, 139},
    {QStringLiteral("darkolivegreen"), 85, 107, 47},
    {QStringLiteral("darkorange"), 255, 140, 0},
    {QStringLiteral("darkorchid"), 153, 50, 204},
    {QStringLiteral("darkred"), 139, 0, 0},
    {QStringLiteral("darksalmon"), 233, 150, 122},
    {QStringLiteral("darkseagreen"), 143, 188, 143},
    {QStringLiteral("darkslateblue"), 72, 61, 139},
    {QStringLiteral("darkslategray"), 47, 79, 79},
    {QStringLiteral("darkturquoise"), 0, 206, 209},
    {QStringLiteral("darkviolet"), 148, 0, 211},
    {QStringLiteral("deeppink"), 255, 20, 147},
    {QStringLiteral("deepskyblue"), 0, 191, 255},
    {QStringLiteral("dimgray"), 105, 105, 105},
    {QStringLiteral("dodgerblue"), 30, 144, 255},
    {QStringLiteral("firebrick"), 178, 34, 34},
    {QStringLiteral("floralwhite"), 255, 250, 240},
    {QStringLiteral("forestgreen"), 34, 139, 34},
    {QStringLiteral("fuchsia"), 255, 0, 255},
    {QStringLiteral("gainsboro"), 220, 220, 220},
    {QStringLiteral("ghostwhite"), 248, 248, 255},
    {QStringLiteral("gold"), 255, 215, 0},
    {QStringLiteral("goldenrod"), 218, 165, 32},
    {QStringLiteral("gray"), 128, 128, 128},
    {QStringLiteral("green"), 0, 128, 0},
    {QStringLiteral("greenyellow"), 173, 255, 47},
    {QStringLiteral("honeydew"), 240, 255, 240},
    {QStringLiteral("hotpink"), 255, 105, 180},
    {QStringLiteral("indianred"), 205, 92, 92},
    {QStringLiteral("indigo"), 75, 0, 130},
    {QStringLiteral("ivory"), 255, 255, 240},
    {QStringLiteral("khaki"), 240, 230, 140},
    {QStringLiteral("lavender"), 230, 230, 250},
    {QStringLiteral("lavenderblush"), 255, 240, 245},
    {QStringLiteral("lawngreen"), 124, 252, 0},
    {QStringLiteral("lemonchiffon"), 255, 250, 205},
    {QStringLiteral("lightblue"), 173, 216, 230},
    {QStringLiteral("lightcoral"), 240, 128, 128},
    {QStringLiteral("lightcyan"), 224, 255, 255},
    {QStringLiteral("lightgoldenrodyellow"), 250, 250, 210},
    {QStringLiteral("lightgreen"), 144, 238, 144},
    {QStringLiteral("lightgrey"), 211, 211, 211},
    {QStringLiteral("lightpink"), 255, 182, 193},
    {QStringLiteral("lightsalmon"), 255, 160, 122},
    {QStringLiteral("lightseagreen"), 32, 178, 170},
    {QStringLiteral("lightskyblue"), 135, 206, 250},
    {QStringLiteral("lightslategray"), 119, 136, 153},
    {QStringLiteral("lightsteelblue"), 176, 196, 222},
    {QStringLiteral("lightyellow"), 255, 255, 224},
    {QStringLiteral("lime"), 0, 255, 0},
    {QStringLiteral("limegreen"), 50, 205, 50},
    {QStringLiteral("linen"), 250, 240, 230},
    {QStringLiteral("magenta"), 255, 0, 255},
    {QStringLiteral("maroon"), 128, 0, 0},
    {QStringLiteral("mediumaquamarine"), 102, 205, 170},
    {QStringLiteral("mediumblue"), 0, 0, 205},
    {QStringLiteral("mediumorchid"), 186, 85, 211},
    {QStringLiteral("mediumpurple"), 147, 112, 219},
    {QStringLiteral("mediumseagreen"), 60, 179, 113},
    {QStringLiteral("mediumslateblue"), 123, 104, 238},
    {QStringLiteral("mediumspringgreen"), 0, 250, 154},
    {QStringLiteral("mediumturquoise"), 72, 209, 204},
    {QStringLiteral("mediumvioletred"), 199, 21, 133},
    {QStringLiteral("midnightblue"), 25, 25, 112},
    {QStringLiteral("mintcream"), 245, 255, 250},
    {QStringLiteral("mistyrose"), 255, 228, 225},
    {QStringLiteral("moccasin"), 255, 228, 181},
    {QStringLiteral("navajowhite"), 255, 222, 173},
    {QStringLiteral("navy"), 0, 0, 128},
    {QStringLiteral("oldlace"), 253, 245, 230},
    {QStringLiteral("olive"), 128, 128, 0},
    {QStringLiteral("olivedrab"), 107, 142, 35},
    {QStringLiteral("orange"), 255, 165, 0},
    {QStringLiteral("orangered"), 255, 69, 0},
    {QStringLiteral("orchid"), 218, 112, 214},
    {QStringLiteral("palegoldenrod"), 238, 232, 170},
    {QStringLiteral("palegreen"), 152, 251, 152},
    {QStringLiteral("paleturquoise"), 175, 238, 238},
    {QStringLiteral("palevioletred"), 219, 112, 147},
    {QStringLiteral("papayawhip"), 255, 239, 213},
    {QStringLiteral("peachpuff"), 255, 218, 185},
    {QStringLiteral("peru"), 205, 133, 63},
    {QStringLiteral("pink"), 255, 192, 203},
    {QStringLiteral("plum"), 221, 160, 221},
    {QStringLiteral("powderblue"), 176, 224, 230},
    {QStringLiteral("purple"), 128, 0, 128},
    {QStringLiteral("red"), 255, 0, 0},
    {QStringLiteral("rosybrown"), 188, 143, 143},
    {QStringLiteral("royalblue"), 65, 105, 225},
    {QStringLiteral("saddlebrown"), 139, 69, 19},
    {QStringLiteral("salmon"), 250, 128, 114},
    {QStringLiteral("sandybrown"), 244, 164, 96},
    {QStringLiteral("seagreen"), 46, 139, 87},
    {QStringLiteral("seashell"), 255, 245, 238},
    {QStringLiteral("sienna"), 160, 82, 45},
    {QStringLiteral("silver"), 192, 192, 192},
    {QStringLiteral("skyblue"), 135, 206, 235},
    {QStringLiteral("slateblue"), 106, 90, 205},
    {QStringLiteral("slategray"), 112, 128, 144},
    {QStringLiteral("snow"), 255, 250, 250},
    {QStringLiteral("springgreen"), 0, 255, 127},
    {QStringLiteral("steelblue"), 70, 130, 180},
    {QStringLiteral("tan"), 210, 180, 140},
    {QStringLiteral("teal"), 0, 128, 128},
    {QStringLiteral("thistle"), 216, 191, 216},
    {QStringLiteral("tomato"), 255, 99, 71},
    {QStringLiteral("turquoise"), 64, 224, 208},
    {QStringLiteral("violet"), 238, 130, 238},
    {QStringLiteral("wheat"), 245, 222, 179},
    {QStringLiteral("white"), 255, 255, 255},
    {QStringLiteral("whitesmoke"), 245, 245, 245},
    {QStringLiteral("yellow"), 255, 255, 0},
    {QStringLiteral("yellowgreen"), 154, 205, 50},
};

// The base for relative picture names. Without an adventure folder it is the working directory of
// the process, so the sizes found then depend on where the program runs.
QString fileSizeFolder()
{
    const QString folder = core::databaseState().AdventureFolder;
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

// The length of a picture file named relative to the adventure's folder; 0
// when there is none.
qint64 pictureFileLength(const QString &name)
{
    // Stored names may separate folders with backslashes, which are ordinary characters of a file
    // name outside Windows: "pics\hall.png" has to become "pics/hall.png" to be found there.
    QString path = name;
    path.replace(u'\\', u'/');
    // QFileInfo ignores the folder when the name is an absolute path, so such names work too.
    const QFileInfo info(QDir(fileSizeFolder()), path);
    // A name that leads to a directory also counts 0, because only a regular file passes the test.
    return info.isFile() ? info.size() : 0;
}

// One printing of the listing. The bool methods share one rule: true means go on, false means the
// run has stopped and the caller must return at once without printing more.
class SettingsReport
{
public:
    // args.PrintObj is dereferenced here, so it must not be null, and the target must outlive this
    // object because only a reference to it is kept. The lookups are taken by value and moved in.
    SettingsReport(const ReportArgs &args, SettingsLookups lookups)
        : m_run(args, {u"Adventure Settings Listing"_s}), m_target(*args.PrintObj), m_lookups(std::move(lookups)),
          m_listing(args)
    {
    }

    // Expects the Adventure slot to be open already. With no row in it no section is printed, but
    // the run is still finished.
    int run()
    {
        core::Recordset &adv = core::SlotRecordset(core::Slot::Adventure);
        // A stop at the target page ends the listing at once.
        if (!adv.eof())
            print(adv);
        return finish(adv);
    }

private:
    // Puts the shared Adventure slot back on its first row before closing the run. The move is
    // skipped when there are no records, as there is no row to go to.
    int finish(core::Recordset &adv)
    {
        if (adv.RecordCount() > 0)
            adv.moveFirst();
        return m_run.finish();
    }

    // Formats one line and does no wrapping, so the caller must pass a value that fits. An empty
    // label still fills its 30 columns, which keeps continuation lines under the first value.
    QString fieldLine(const QString &label, const QVariant &value) const
    {
        // The 30 columns and the two characters of ": " add up to FieldIndent; a change to this
        // template needs the same change there, or WrapWidth no longer matches the printed line.
        return core::FormatTemplate(u"!%r30!: !%a"_s, {label, value});
    }

    // A field's lines: the value beside the label, or, when too long for
    // the line, wrapped under it as the wrapped texts are.
    QStringList fieldLines(const QString &label, const QVariant &value) const
    {
        // Formatted with the same %a that fieldLine uses, so the length measured is the length
        // printed.
        const QString text = core::FormatTemplate(u"%a"_s, {value});
        // WrapWidth holds one column back, and a value may use it. If 80 columns fit the rule,
        // WrapWidth is 80 - 32 - 1 = 47: a value of 48 characters ends in column 80 and stays on
        // one line, one of 49 is wrapped.
        if (text.size() <= WrapWidth + 1)
            return {fieldLine(label, value)};
        QStringList lines;
        // WrapText gives one string with CRLF between the pieces, hence the split.
        const QStringList pieces = core::WrapText(text, WrapWidth).split(u"\r\n"_s);
        for (qsizetype i = 0; i < pieces.size(); ++i)
            lines << fieldLine(i == 0 ? label : QString(), pieces.at(i));
        return lines;
    }

    // Each line of the field a step of its own.
    bool field(const QString &label, const QVariant &value)
    {
        // A stop may fall between two lines of the same value; those before it have been printed
        // by then.
        for (const QString &line : fieldLines(label, value)) {
            // The line is counted before it is printed, and a refusal must keep it off the page.
            if (!m_run.countFirst(1))
                return false;
            m_run.print(line);
        }
        return true;
    }

    // Prints a title between two rules. The cost is the number of lines charged to the page, given
    // by the caller and not derived from what is drawn. With pageTest the charge can end the
    // listing; without it the lines are simply added and the result is always true.
    bool heading(const QString &text, int cost, bool pageTest)
    {
        if (pageTest) {
            if (!m_run.countFirst(cost))
                return false;
        } else {
            m_run.addLines(cost);
        }
        // The rules and the title go directly to the target, bypassing m_run.print, so visibility
        // has to be tested here. The lines are charged either way, which keeps the page count
        // right for pages that are not shown.
        if (m_run.lineVisible()) {
            m_target.drawRule(RuleInches);
            m_target.printLine(QString());
            // The column counts from 1, so one blank fewer goes before the text: a title centred
            // at column 31 gets 30 blanks.
            m_target.printLine(QString(CentredColumn(int(text.size())) - 1, u' ') + text);
            m_target.drawRule(RuleInches);
            m_target.printLine(QString());
        }
        return true;
    }

    // The first piece beside the label, the others under it.
    bool wrapped(const QString &label, const QString &text, bool listingWrap)
    {
        // A text of nothing but white space counts as empty.
        if (text.trimmed().isEmpty())
            return field(label, u"None Supplied"_s);
        // Both ways of wrapping aim at WrapWidth. A piece can be one column wider, which is
        // exactly what fieldLines still accepts on one line, so field() does not wrap a piece a
        // second time.
        const QStringList pieces = listingWrap ? ListingLines(text, WrapWidth)
                                               : core::WrapText(text, WrapWidth).split(u"\r\n"_s);
        for (qsizetype i = 0; i < pieces.size(); ++i)
            if (!field(i == 0 ? label : QString(), pieces.at(i)))
                return false;
        return true;
    }

    // Prints one record count, with the labels of all such lines ending in the same column.
    bool count(const QString &label, int records)
    {
        if (!m_run.countFirst(1))
            return false;
        // The first argument feeds %t*, the starting column. "Vocabulary" has 10 letters and
        // starts at 22 - 10 = 12, "System Messages" has 15 and starts at 7, so " Table:" lines up
        // under itself. A label must stay shorter than 22 characters to leave a positive column.
        m_run.print(core::FormatTemplate(u"!%t*!Records in !%a! Table: !%n"_s,
                                         {22 - int(label.size()), label, records}));
        return true;
    }

    // The rows of a slot's table, counted without reading them.
    static int recordCount(int slot)
    {
        // The name is joined into the statement because SQL takes no bound parameter for a table;
        // it comes from the catalogue, not from adventure data. The query goes to the connection,
        // so no slot is reopened or moved. A result that is no number counts as 0.
        return core::AdventureConnection()
            .scalar(u"Select count(*) from "_s + QString::fromUtf16(core::SlotCatalogue(slot).table))
            .toInt();
    }

    // Gives the number and its name, as in "255 - red", since red is the lowest component. A value
    // that is no whole number gives an empty text, and the field then shows its label alone.
    QString colorValue(const QVariant &value) const
    {
        const std::optional<int> color = WholeNumber(value);
        if (!color)
            return QString();
        // The number is printed as stored, but the name is sought in its unsigned form, of which
        // the keyword search uses the low 24 bits: -1 prints as "-1 - white".
        return QString::number(*color) + u" - "_s + SettingsColorName(m_lookups, unsigned(*color));
    }

    bool print(core::Recordset &adv);
    bool printCounts(core::Recordset &adv);

    // Keeps the count of lines and pages; each line of the listing is charged to it before it is
    // printed.
    ReportRun m_run;
    // Used for the headings only, which need rules drawn as well as text.
    ReportTarget &m_target;
    SettingsLookups m_lookups;
    // Consulted only for the entries of each process table in printCounts.
    ReportLookups m_listing;
};

// Prints the five sections from the current Adventure row and returns false at the first refused
// line. Developer mode adds fields in between, so the length of the listing depends on it as well
// as on the texts.
bool SettingsReport::print(core::Recordset &adv)
{
    const core::CoreState &cs = core::coreState();
    const bool developer = cs.DeveloperMode;
    if (!heading(u"Adventure Settings"_s, 4, true) || !field(u"Adventure Name"_s, adv.value(u"advname"_s))
        || !wrapped(u"Author"_s, adv.text(u"author"_s), true))
        return false;
    // One block, however many lines its values take.
    const QStringList block = fieldLines(u"SaveName"_s, adv.value(u"savename"_s))
                              + fieldLines(u"Version"_s, adv.value(u"Version"_s))
                              + fieldLines(u"Date Created"_s, SettingsDateText(adv.value(u"DateCreated"_s)));
    // The whole block is charged in a single step, 3 lines when each value fits, more when one
    // wraps. The loop below therefore prints without counting again; a count there would charge
    // the lines twice.
    if (!m_run.countFirst(int(block.size())))
        return false;
    for (const QString &line : block)
        m_run.print(line);

    const QString aboutPicture = adv.text(u"advpicloc"_s);
    QString defaultPicture = adv.text(u"defpicloc"_s);
    if (defaultPicture.isEmpty())
        defaultPicture = u"None Defined"_s;
    // The key is added even after "None Defined", so a developer sees a key that has no picture
    // beside it.
    const QString key = adv.text(u"defpickey"_s);
    if (developer && !key.isEmpty())
        defaultPicture += u"   Key: "_s + key;
    // The substitute texts are for display only. printCounts reads both picture columns afresh, so
    // neither "Orv Sword" nor "None Defined" is ever looked up as a file.
    if (!field(u"Picture on About Adventure"_s, aboutPicture.isEmpty() ? u"Orv Sword"_s : aboutPicture)
        || !field(u"Default Location Picture"_s, defaultPicture))
        return false;
    if (developer && !field(u"Adventure Just UnBrenned"_s, adv.value(u"unbrenned"_s)))
        return false;
    // Contact information alone is wrapped by WrapText; the author and the description go through
    // ListingLines.
    if (!wrapped(u"Adventure Description"_s, adv.text(u"advdesc"_s), true)
        || !wrapped(u"Contact Information"_s, adv.text(u"advcontactinfo"_s), false)
        || !field(u"Adventure Type"_s, adv.value(u"adventype"_s))
        || !field(u"Graphics"_s, adv.value(u"graphics"_s).toBool() ? u"ON"_s : u"OFF"_s))
        return false;

    // The one heading without a page test: its 3 lines are added to the page and cannot stop the
    // listing, so the first field below is the next place where it can end.
    if (!heading(u"Adventure Starting Information"_s, 3, false) || !field(u"Maximum Carried Objects"_s, adv.value(u"maxobj"_s)))
        return false;
    // Adventures of the type "Brenn" get no weight line; for the others a refused line ends the
    // listing.
    if (cs.AdventureType != u"Brenn"_s && !field(u"Maximum Carried Weight"_s, adv.value(u"maxweight"_s)))
        return false;
    if (!field(u"Default Print Width"_s, adv.value(u"defprintwidth"_s)))
        return false;
    if (developer && !field(u"Start Location"_s, adv.value(u"startloc"_s)))
        return false;

    if (!heading(u"Fonts and Colors"_s, 4, true) || !field(u"Font Name"_s, adv.value(u"Font"_s))
        || !field(u"Font Size"_s, adv.value(u"FontSize"_s))
        || !field(u"Background Color"_s, colorValue(adv.value(u"BackColor"_s)))
        || !field(u"Text Color"_s, colorValue(adv.value(u"TextColor"_s))))
        return false;

    if (!heading(u"Table Record Counts"_s, 4, true) || !printCounts(adv))
        return false;

    // The range is tested before the array is indexed. A number outside 0-127 and a voice that no
    // Codes row names both print an empty value.
    const std::optional<int> voice = WholeNumber(adv.value(u"defsndvoice"_s));
    const QString voiceName = (voice && *voice >= 0 && *voice < 128) ? m_lookups.VoiceNames[size_t(*voice)]
                                                                     : QString();
    // The last section's result is the result of print(); run() has no use for it, since the run
    // itself knows whether it stopped.
    return heading(u"Sound Information"_s, 4, true) && field(u"Balance"_s, adv.value(u"defsndbal"_s))
           && field(u"Bass"_s, adv.value(u"defsndbass"_s)) && field(u"Channel"_s, adv.value(u"defsndchan"_s))
           && field(u"Device Number"_s, adv.value(u"defsnddev"_s))
           && field(u"Device Name"_s, adv.value(u"defsnddevname"_s)) && field(u"Voice"_s, voiceName)
           && field(u"Volume"_s, adv.value(u"defsndvol"_s));
}

// Prints the counts, then the picture total and the developer's tables where those apply. It
// reopens ProcDesc, and Locations when character sets are in use, so any rows held in those slots
// are replaced. The Adventure slot stays as it is, and its picture names are read from it halfway
// through.
bool SettingsReport::printCounts(core::Recordset &adv)
{
    const core::CoreState &cs = core::coreState();
    // The labels with their slot numbers, in printing order.
    const struct
    {
        QString label;
        int slot;
    } first[] = {{u"Vocabulary"_s, 8}, {u"Location"_s, 1}, {u"Object"_s, 4}, {u"Messages"_s, 2},
                 {u"System Messages"_s, 7}};
    for (const auto &c : first)
        if (!count(c.label, recordCount(c.slot)))
            return false;

    // Queried once and shown twice, here as the total and further down as the count for "Process
    // Description", so the two lines agree.
    const int processes = recordCount(15);
    if (!m_run.countFirst(1))
        return false;
    m_run.print(core::FormatTemplate(u"!%t9!Total Number of Process Tables: !%n"_s, {processes}));
    // Each described process table with the entries it has.
    core::OpenTable(core::Slot::ProcDesc, u"pmsgnum"_s);
    core::Recordset &descriptions = core::SlotRecordset(core::Slot::ProcDesc);
    for (descriptions.moveFirst(); !descriptions.eof(); descriptions.moveNext()) {
        const QVariant number = descriptions.value(u"pmsgnum"_s);
        // A number held as text is not looked up: its line appears with the text in the label and
        // a count of 0. The same goes for a value that is no whole number.
        const std::optional<int> table = number.typeId() == QMetaType::QString ? std::nullopt : WholeNumber(number);
        if (!count(u"Process "_s + number.toString(), table ? int(m_listing->processEntries(*table).size()) : 0))
            return false;
    }
    if (!count(u"Flag Description"_s, recordCount(9)) || !count(u"Process Description"_s, processes))
        return false;

    if (cs.UseCharSets) {
        if (!count(u"Characters"_s, recordCount(33)) || !count(u"Graphic Locations"_s, recordCount(34)))
            return false;
        // A 64-bit sum, as file sizes are, so large picture sets do not overflow it.
        qint64 total = 0;
        // Each mention of a file adds its length: a picture of 5000 bytes that is both the default
        // and the about picture adds 10000.
        for (const QString &name : {adv.text(u"defpicloc"_s), adv.text(u"advpicloc"_s)})
            if (!name.isEmpty())
                total += pictureFileLength(name);
        // The condition drops rooms with an empty picture name and, by the rules of SQL
        // comparison, those with Null.
        core::OpenTable(core::Slot::Locations, u"*"_s, u"picloc<>''"_s);
        core::Recordset &rooms = core::SlotRecordset(core::Slot::Locations);
        for (rooms.moveFirst(); !rooms.eof(); rooms.moveNext())
            total += pictureFileLength(rooms.text(u"picloc"_s));
        const QString label = u"Total size of Pictures used"_s;
        if (!m_run.countFirst(1))
            return false;
        // The label has 27 characters, so the line starts at column 36 - 27 = 9, like the total of
        // process tables above. The sum is passed as text, which keeps all its digits.
        m_run.print(core::FormatTemplate(u"%t*!%r30!: !%a"_s, {36 - int(label.size()), label, QString::number(total)}));
    }
    if (cs.DeveloperMode) {
        // These counts follow the others and appear in developer mode only.
        const struct
        {
            QString label;
            int slot;
        } developer[] = {{u"Condition/Action"_s, 10}, {u"Database"_s, 11}, {u"Table Description"_s, 12},
                         {u"Package"_s, 14}, {u"Codes"_s, 31}, {u"Commands"_s, 32}};
        for (const auto &c : developer)
            if (!count(c.label, recordCount(c.slot)))
                return false;
    }
    return true;
}

} // namespace

// Builds both lookups by value. It leaves the Codes slot open on the filtered rows, past the last
// one, so later code that needs all codes has to open it again.
SettingsLookups LoadSettingsLookups()
{
    SettingsLookups lookups;
    core::OpenTable(core::Slot::Codes, u"*"_s, u"voicename <> ''"_s);
    core::Recordset &codes = core::SlotRecordset(core::Slot::Codes);
    for (codes.moveFirst(); !codes.eof(); codes.moveNext()) {
        const std::optional<int> n = WholeNumber(codes.value(u"codenum"_s));
        // A code outside the voices names none.
        if (!n || *n < 0 || *n > 127)
            continue;
        // The code number is the index. When two rows carry the same number, the later one read
        // replaces the earlier.
        lookups.VoiceNames[size_t(*n)] = QString::number(*n) + u" - "_s + codes.text(u"voicename"_s);
    }
    // Source and destination both hold 140 entries. The two sizes must change together, since a
    // longer source would be copied past the end of the array.
    std::copy(std::begin(kNamedColors), std::end(kNamedColors), lookups.NamedColors.begin());
    return lookups;
}

// The table is searched from the start, so of two keywords with equal components the
// alphabetically first wins: 16776960 (0, 255, 255) is "aqua", never "cyan".
QString SettingsColorName(const SettingsLookups &lookups, unsigned int color)
{
    // An unfilled entry has components 0, 0, 0 and would pass for black, so nameless ones are
    // skipped. The mask leaves the three colour bytes and ignores anything above them.
    for (const NamedColor &c : lookups.NamedColors)
        if (!c.name.isEmpty() && core::RgbValue(c.red, c.green, c.blue) == (color & 0xFFFFFFu))
            return c.name;
    // The palette gets the number unmasked.
    return core::ColorName(color, 0);
}

QString SettingsDateText(const QVariant &stored)
{
    if (!stored.isValid() || stored.isNull())
        return QString();
    // Stays invalid for any type other than the two below, and that is how a date kept as text
    // reaches the return of its stored form.
    QDateTime when;
    if (stored.typeId() == QMetaType::QDateTime)
        when = stored.toDateTime();
    else if (stored.typeId() == QMetaType::QDate)
        when = stored.toDate().startOfDay();
    if (!when.isValid())
        return stored.toString();
    // The default locale of the program decides the wording, so the same adventure can print
    // differently on another machine.
    const QLocale locale;
    QString text = locale.toString(when.date(), QLocale::LongFormat);
    // A value of type QDate has been given the start of its day, so the midnight test normally
    // leaves it without a time. A stored time of exactly midnight cannot be told from none.
    if (when.time() != QTime(0, 0))
        text += u' ' + locale.toString(when.time(), QLocale::ShortFormat);
    return text;
}

// The lookups are complete before the report is built, and the Adventure slot must be open before
// run() fetches it.
int PrintAdventureSettings(const ReportArgs &args)
{
    SettingsLookups lookups = LoadSettingsLookups();
    core::OpenTable(core::Slot::Adventure, u"def"_s);
    return SettingsReport(args, std::move(lookups)).run();
}

} // namespace orvix::printing

#!/usr/bin/env python3
"""Writes data/Orvix.ini, the definitions file that ships with Orvix, and the
keypad template files data/templates/*.tpl.

To regenerate after changing a table here or in orvix_tables.py,
orvix_adventures.py or orvix_font.py:

    python3 -B tools/make_orvix_ini.py

(run from the repository's top folder, or give the data folder as the first
argument). The program never runs this script; the build copies the files
it wrote. Standard library only.

The file is read strictly forward, so the order of the sections below is
part of its format: each table's layout section, then its row sections. The
content tables have one row section per adventure type (BRENN, ORV, ORVIX);
every other table one with the prefix ORV. Lines outside sections are
skipped by every reader; the notes written between sections start with a
semicolon and never with two colons.
"""

import os
import sys

import orvix_adventures as adv
import orvix_font
import orvix_tables as tabs

DELIMITER = '|'
EXPORT_VERSION = '4.0.0'
TABLE_COUNT = 20

# Permissions of a table, in the order AllowAdd, AllowAddBef, AllowDelete,
# AllowEdit, AllowLoad, AllowSave, AllowPrint, AllowPrPre, AllowKeyChg,
# AllowImpExp, AllowExp, AllowChgSort.
NONE = 'NNNNNNNNNNNN'

# A column: name, type, size, Search, See, Export, Expand, TqbExp, AltName.
# See: 0 hidden, 1 shown, 2 developer mode only. Export: 1 the key, 2 copied,
# 3 a field another one is rebuilt from, 4 marked-up text. TqbExp: the kind in
# the batch export file (0 left out).
def col(name, kind, size=0, search='N', see=1, export=0, expand='N', tqb=0, alt=''):
    return (name, kind, size, search, see, export, expand, tqb, alt)


SMALL, INT, TEXT, MEMO = 'adsmallint', 'adinteger', 'advarwchar', 'adlongvarwchar'
BOOL, DATE, DOUBLE, BYTE, BLOB = 'adboolean', 'addate', 'addouble', 'adunsignedtinyint', 'adlongvarbinary'

LAYOUTS = {
    'TABLES': ('NNNNNNYYNNNY', [
        col('TableKey', SMALL, see=2, export=1),
        col('TableNum', SMALL, search='Y'),
        col('TableName', TEXT, 30, search='Y'),
        col('FieldName', TEXT, 30, search='Y'),
        col('FieldType', TEXT, 20),
        col('FieldSize', SMALL),
        col('Search', TEXT, 1),
        col('See', BYTE),
        col('Export', BYTE),
        col('Expand', TEXT, 1),
        col('AllowAdd', TEXT, 1), col('AllowAddBef', TEXT, 1), col('AllowDelete', TEXT, 1),
        col('AllowEdit', TEXT, 1), col('AllowLoad', TEXT, 1), col('AllowSave', TEXT, 1),
        col('AllowPrint', TEXT, 1), col('AllowPrPre', TEXT, 1), col('AllowKeyChg', TEXT, 1),
        col('AllowImpExp', TEXT, 1), col('AllowExp', TEXT, 1),
        col('GridWidth', SMALL, see=2),
        col('TqbExp', BYTE),
        col('AltName', TEXT, 30),
        col('AllowChgSort', TEXT, 1),
    ]),
    'LOCATIONS': ('YNNYNNYYYNYN', [
        col('locnum', SMALL, search='Y', export=1, tqb=1, alt='Location'),
        col('numexits', SMALL, export=2, tqb=2, alt='NumExits'),
        col('exits', TEXT, 255, search='Y', expand='Y', tqb=4, alt='Exits'),
        col('numericexits', TEXT, 255, see=2, export=3),
        col('picloc', TEXT, 255, export=2, expand='Y', tqb=2, alt='Picture'),
        col('pickey', TEXT, 50, export=2, tqb=2, alt='PictureKey'),
        col('locshortdesc', TEXT, 255, search='Y', export=4, expand='Y', tqb=3, alt='ShortDescription'),
        col('locdesc', MEMO, search='Y', export=4, expand='Y', tqb=3, alt='Description'),
        col('picgraphic', BLOB, see=0),
        col('oldpicloc', TEXT, 255, see=2),
    ]),
    'MESSAGES': ('YNNYNNYYYNYN', [
        col('msgnum', SMALL, search='Y', export=1, tqb=1, alt='Message'),
        col('msgmsg', MEMO, search='Y', export=4, expand='Y', tqb=3, alt='Text'),
    ]),
    'SOUNDS': (NONE, [
        col('sndnum', SMALL, export=1),
        col('sndfreq', DOUBLE),
    ]),
    'OBJECT': ('YNNYNNYYYNYY', [
        col('objnum', SMALL, search='Y', export=1, tqb=1, alt='Object'),
        col('objdesc', TEXT, 255, search='Y', export=4, expand='Y', tqb=3, alt='Description'),
        col('objnoun', TEXT, 30, search='Y', tqb=2, alt='Noun'),
        col('objnumnoun', SMALL, see=2, export=3),
        col('objadject', TEXT, 30, search='Y', tqb=2, alt='Adjective'),
        col('objnumadject', SMALL, see=2, export=3),
        col('objlocdesc', TEXT, 50, tqb=2, alt='StartsAt'),
        col('objloc', SMALL, export=3, tqb=2, alt='Location'),
        col('objweight', SMALL, export=2, tqb=2, alt='Weight'),
        col('objattrn', SMALL, see=2, export=3),
        col('objattr', TEXT, 5, tqb=2, alt='Attributes'),
    ]),
    'ADVENTURE': ('NNNYNNYYNNYN', [
        col('advnum', SMALL, see=2, export=1, tqb=1, alt='Number'),
        col('advname', TEXT, 100, search='Y', export=2, expand='Y', tqb=2, alt='Name'),
        col('savename', TEXT, 50, export=2, tqb=2, alt='SaveName'),
        col('author', TEXT, 100, search='Y', export=2, expand='Y', tqb=2, alt='Author'),
        col('DateCreated', DATE, export=2, tqb=2, alt='Created'),
        col('Version', TEXT, 20, export=2, tqb=2, alt='Version'),
        col('startloc', SMALL, export=2, tqb=2, alt='StartLocation'),
        col('maxobj', SMALL, export=2, tqb=2, alt='MostObjects'),
        col('maxweight', SMALL, export=2, tqb=2, alt='MostWeight'),
        col('Font', INT, export=2, tqb=2, alt='Font'),
        col('FontSize', SMALL, export=2, tqb=2, alt='FontSize'),
        col('BackColor', INT, export=2, tqb=2, alt='BackColor'),
        col('textcolor', INT, export=2, tqb=2, alt='TextColor'),
        col('defpickey', TEXT, 50, export=2, tqb=2, alt='DefaultPictureKey'),
        col('defpicloc', TEXT, 255, export=2, tqb=2, alt='DefaultPicture'),
        col('defsndchan', SMALL, see=2, export=2, tqb=2, alt='SoundChannel'),
        col('defsnddev', INT, see=2, export=2, tqb=2, alt='SoundDevice'),
        col('defsndvoice', SMALL, see=2, export=2, tqb=2, alt='SoundVoice'),
        col('defsndvol', SMALL, see=2, export=2, tqb=2, alt='SoundVolume'),
        col('defsndbal', SMALL, see=2, export=2, tqb=2, alt='SoundBalance'),
        col('defsndbass', SMALL, see=2, export=2, tqb=2, alt='SoundBaseNote'),
        col('defsnddevname', TEXT, 100, see=2, export=2, tqb=2, alt='SoundDeviceName'),
        col('defprintwidth', SMALL, export=2, tqb=2, alt='PrintWidth'),
        col('unbrenned', BOOL, see=2, export=2),
        col('advdesc', MEMO, search='Y', export=4, expand='Y', tqb=3, alt='Description'),
        col('advpicloc', TEXT, 255, export=2, tqb=2, alt='AboutPicture'),
        col('advcontactinfo', MEMO, export=4, tqb=3, alt='ContactInfo'),
        col('adventype', TEXT, 6, export=2, tqb=2, alt='AdventureType'),
        col('graphics', BOOL, export=2, tqb=2, alt='Graphics'),
        col('sound', BOOL, export=2, tqb=2, alt='Sound'),
        col('charsets', BOOL, export=2, tqb=2, alt='CharSets'),
        col('advpicgraphic', BLOB, see=0),
        col('defpicgraphic', BLOB, see=0),
        col('graphicsindb', BOOL, see=2),
        col('graphicsadded', BOOL, see=2),
        col('oldadvpicloc', TEXT, 255, see=2),
        col('olddefpicloc', TEXT, 255, see=2),
        col('sortobjects', TEXT, 100, see=2, export=2),
        col('sortvocabulary', TEXT, 100, see=2, export=2),
        col('sorttables', TEXT, 100, see=2, export=2),
        col('sortcondacts', TEXT, 100, see=2, export=2),
        col('sortcommands', TEXT, 100, see=2, export=2),
        col('source', TEXT, 10, see=2),
    ]),
    'PROCESSTABLES': ('YYYYNNYYYNYN', [
        col('canum', SMALL, search='Y', export=1, tqb=1, alt='Entry'),
        col('estype', SMALL, search='Y', export=2, tqb=2, alt='Process'),
        col('w1', TEXT, 30, search='Y', tqb=2, alt='Verb'),
        col('w2', TEXT, 30, search='Y', tqb=2, alt='Noun'),
        col('w1num', SMALL, see=2, export=3),
        col('w2num', SMALL, see=2, export=3),
        col('numcas', SMALL, see=2, export=2),
        col('CondActs', MEMO, search='Y', expand='Y', tqb=5, alt='CondActs'),
        col('numericcondacts', MEMO, see=2, export=3),
    ]),
    'SYSMESS': ('YNNYNNYYYNYN', [
        col('smsgnum', SMALL, search='Y', export=1, tqb=1, alt='SystemMessage'),
        col('smsgmsg', MEMO, search='Y', export=4, expand='Y', tqb=3, alt='Text'),
    ]),
    'VOCABULARY': ('YNYNNNYYNNYY', [
        col('vocindex', SMALL, see=2, export=1, tqb=1, alt='Index'),
        col('vocnum', SMALL, search='Y', export=2, tqb=2, alt='Number'),
        col('Word', TEXT, 30, search='Y', export=2, tqb=2, alt='Word'),
        col('voctype', TEXT, 12, search='Y', tqb=2, alt='Type'),
        col('voctypen', SMALL, see=2, export=3),
    ]),
    'FLAGS': ('YNNYNNYYYNYN', [
        col('flgnum', SMALL, search='Y', export=1, tqb=1, alt='Flag'),
        col('flgtype', TEXT, 10, search='Y', export=2, tqb=2, alt='Type'),
        col('flguse', TEXT, 10, search='Y', export=2, tqb=2, alt='Use'),
        col('flgmod', SMALL, see=2, export=2),
        col('flgdesc', TEXT, 255, search='Y', export=4, expand='Y', tqb=3, alt='Description'),
        col('flgchg', BOOL, see=2, export=2),
    ]),
    'CONDACT': ('NNNNNNYYNNNY', [
        col('CaNum', SMALL, search='Y', export=1),
        col('CaType', TEXT, 10),
        col('CaName', TEXT, 10, search='Y'),
        col('CaSubName', TEXT, 20, search='Y'),
        col('CaNumParam', SMALL),
        col('CaParam1', SMALL), col('CaMaxVal1', SMALL),
        col('CaParam2', SMALL), col('CaMaxVal2', SMALL),
        col('PageNum', SMALL, see=2),
        col('HTMLPage', TEXT, 100, see=2),
        col('Orvix', BOOL), col('Orv', BOOL), col('Brenn', BOOL), col('PCOrv', BOOL),
    ]),
    'DATABASE': (NONE, [
        col('DbNum', SMALL, export=1),
        col('DBName', TEXT, 30, search='Y'),
        col('DbTreeName', TEXT, 50, search='Y'),
        col('DbTreeParent', TEXT, 10),
        col('DbTreeKey', TEXT, 10),
        col('DbTreeIconKey', TEXT, 20),
        col('DbTreeIconName', TEXT, 30),
        col('DbTreeSort', SMALL),
        col('TableType', TEXT, 5),
    ]),
    'PACKAGE': (NONE, [
        col('PkgInclude', TEXT, 1),
        col('PkgType', TEXT, 7, export=1),
        col('PkgName', MEMO, search='Y'),
        col('PkgPackage', TEXT, 50),
    ]),
    'PROCDESC': ('YNNYNNYYYNYN', [
        col('PMsgNum', SMALL, search='Y', export=1, tqb=1, alt='Process'),
        col('PMsgMsg', TEXT, 255, search='Y', export=4, expand='Y', tqb=3, alt='Description'),
    ]),
    'HEADER': (NONE, [
        col('HdrKey', TEXT, 20, export=1),
        col('HdrMess', TEXT, 255),
    ]),
    'SYSTEM': (NONE, [
        col('SystemNum', SMALL, export=1),
        col('SysIniDate', DATE),
        col('SysExportVersion', TEXT, 10),
        col('IDEVersion', TEXT, 15),
        col('EngVersion', TEXT, 15),
        col('FlagChange', BOOL),
    ]),
    'CODES': (NONE, [
        col('CodeNum', SMALL, search='Y', export=1),
        col('VoiceName', TEXT, 40, search='Y'),
        col('FontName', TEXT, 40, search='Y'),
        col('FontSize', SMALL),
        col('OrvixTag', TEXT, 20, search='Y'),
        col('ACETag', TEXT, 20),
        col('OrvixTagParam', SMALL),
        col('OrvixTagVal', TEXT, 2),
    ]),
    'COMMANDS': ('NNNNNNYYNNNY', [
        col('CONum', SMALL, search='Y', export=1),
        col('COName', TEXT, 10, search='Y'),
        col('CCSubName', TEXT, 20),
        col('CDSubName', TEXT, 20),
        col('COCmdParam', SMALL),
        col('CODrwParam', SMALL),
        col('CVal1', TEXT, 2), col('CVal2', TEXT, 2), col('CVal3', TEXT, 2),
        col('DVal1', TEXT, 2), col('DVal2', TEXT, 2), col('DVal3', TEXT, 2),
        col('DVal4', TEXT, 2), col('DVal5', TEXT, 2),
        col('PageNum', SMALL, see=2),
        col('HTMLPage', TEXT, 100, see=2),
        col('Orvix', BOOL), col('Orv', BOOL), col('Brenn', BOOL),
    ]),
    'CHARACTERS': ('YNNYYYYYYNNN', [
        col('CharKey', SMALL, search='Y', export=1),
        col('CharSet', SMALL, search='Y', export=2),
        col('CharSetNum', TEXT, 8, export=2),
        col('CharNum', SMALL, search='Y', export=2),
        col('CharSetName', TEXT, 40, search='Y', export=2),
        col('CharVals', TEXT, 31, export=2),
    ]),
    'PICTURES': ('YNNYYNYYYNYN', [
        col('LocNum', SMALL, search='Y', export=1, tqb=1, alt='Picture'),
        col('LocType', TEXT, 10, search='Y', export=2, tqb=2, alt='Type'),
        col('LocPaper', SMALL, export=2, tqb=2, alt='Paper'),
        col('LocInk', SMALL, export=2, tqb=2, alt='Ink'),
        col('DrawString', MEMO, export=2, expand='Y', tqb=6, alt='DrawString'),
        col('PicName', TEXT, 255, export=2, tqb=2, alt='PictureFile'),
        col('RoomPicNum', SMALL, export=2, tqb=2, alt='Location'),
    ]),
    'TEMPLATES': (NONE, [
        col('TempName', TEXT, 50, search='Y', export=1),
        col('Commands', MEMO),
    ]),
}


def layout_lines(word):
    perms, columns = LAYOUTS[word]
    lines = []
    for name, kind, size, search, see, export, expand, tqb, alt in columns:
        fields = [name, kind, str(size), search, str(see), str(export), expand]
        fields += list(perms[:11])
        fields += ['0', str(tqb), alt, perms[11]]
        lines.append(DELIMITER.join(fields))
    return lines


def section(name, lines):
    return ['::' + name] + lines + ['::END']


def note(text):
    return ['; ' + text]


def boolean(flag):
    return 'True' if flag else 'False'


def location_rows(kind):
    rows = []
    for number, text in enumerate(adv.LOCATION_TEXT[kind]):
        exits, numeric, count = adv.location_exits(kind, number)
        fields = [str(count), exits, numeric, '', '', adv.LOCATION_SHORT[kind][number]]
        # The empty last line ends the description with a line break, so what
        # follows it (the objects here, the prompt) starts on a line of its own.
        rows += ['/%d' % number, DELIMITER.join(fields)] + text + ['']
    return rows


def message_rows(kind):
    rows = []
    for number, text in enumerate(adv.messages(kind)):
        rows += ['/%d' % number, text]
    return rows


def object_rows(kind):
    rows = []
    for number, fields in adv.object_rows(kind):
        rows += ['/%d' % number, DELIMITER.join(fields)]
    return rows


def process_rows(kind):
    rows = []
    for process, w1, w1num, w2, w2num, condacts in adv.process_entries(kind):
        count = len(condacts.split())
        rows.append(DELIMITER.join(map(str, [process, w1, w2, w1num, w2num, count, condacts])))
    return rows


def sysmess_rows(kind):
    rows = []
    for number, text in enumerate(adv.system_messages(kind)):
        rows += ['/%d' % number, text]
        # A message that ends a sentence ends its line too (an empty line adds the break).
        if number in adv.LINE_ENDING_MESSAGES:
            rows.append('')
    return rows


def vocabulary_rows(kind):
    return [DELIMITER.join([str(n), w, str(t), adv.TYPE_NAMES[t]]) for n, w, t in adv.vocabulary(kind)]


def flag_rows():
    rows = []
    for number, kind, use, mod, change, text in tabs.flag_rows():
        rows += ['/%d' % number, DELIMITER.join([kind, use, str(mod), boolean(change)]), text]
    return rows


def condact_rows():
    rows = []
    for code, name, sub, params, types in tabs.CONDACTS:
        kinds = params + [(0, 0)] * (2 - len(params))
        fields = [code, 'Condition' if code < 200 else 'Action', name, sub, len(params),
                  kinds[0][0], kinds[0][1], kinds[1][0], kinds[1][1],
                  0, 'process-entries.html',  # the help page on process entries and their condacts
                  boolean('O' in types), boolean('V' in types), boolean('B' in types), boolean('P' in types)]
        rows.append(DELIMITER.join(map(str, fields)))
    return rows


def catalogue_rows():
    rows = []
    for order, table, name, caption, picture, shown in tabs.CATALOGUE:
        parent = '0_' if order == 0 else '1_'
        key = '%d_' % (order + 1)
        rows += ['/%d' % table,
                 DELIMITER.join([name, caption, picture, str(order), parent, key, picture, shown])]
    return rows


def procdesc_rows():
    texts = ['The response table: answers the sentences the player types',
             'Runs after every description of a location (Brenn: after every sentence)',
             'Runs before every sentence (not in Brenn adventures)']
    return [DELIMITER.join([str(n), t]) for n, t in enumerate(texts)]


def header_rows():
    return [DELIMITER.join(['Title', 'Written with Orvix'])]


def code_rows():
    return [DELIMITER.join(map(str, row)) for row in tabs.code_rows()]


def command_rows():
    rows = []
    for number, name, sub, listed, typed, stored, types in tabs.COMMANDS:
        typed_codes = (typed + [''] * 3)[:3]
        stored_codes = (stored + [''] * 5)[:5]
        fields = [number, name, sub, listed, len(typed), len(stored)] + typed_codes + stored_codes
        fields += [0, 'glyph-editor.html' if number > 400 else 'picture-editor.html']
        fields += [boolean('O' in types), boolean('V' in types), boolean('B' in types)]
        rows.append(DELIMITER.join(map(str, fields)))
    return rows


def picture_rows(kind):
    # Every starting location but 0 gets its empty picture, as Add Location
    # gives a new one; picture 0, the subroutine, is made by the program.
    return [DELIMITER.join([str(number), 'Subroutine', 'END'])
            for number in range(1, len(adv.LOCATION_TEXT[kind]))]


def character_rows():
    return [DELIMITER.join(['0', str(code), 'Default'] + ['%02X' % v for v in values])
            for code, values in orvix_font.glyphs()]


def definitions():
    lines = ['']   # line 1: no encoding, the lines are plain text
    lines += note('Orvix definitions: the layout and the default rows of a new adventure database.')
    lines += note('Written by tools/make_orvix_ini.py; change that script and run it again.')
    lines += section('INFO', ['Tables=%d' % TABLE_COUNT, 'Delimiter=' + DELIMITER,
                              'ExportVersion=' + EXPORT_VERSION])
    lines += section('ORVTABLESDB', layout_lines('TABLES'))

    def content(word, layout, rows_of):
        body = note('Table ' + word.lower()) + section('ORV' + layout + 'DB', layout_lines(layout))
        for kind in adv.TYPES:
            body += section(kind + word, rows_of(kind))
        return body

    lines += content('LOCATIONS', 'LOCATIONS', location_rows)
    lines += content('MESSAGES', 'MESSAGES', message_rows)
    lines += note('Table sounds: its rows are worked out by the program')
    lines += section('ORVSOUNDSDB', layout_lines('SOUNDS'))
    lines += content('OBJECT', 'OBJECT', object_rows)
    lines += content('ADVENTURE', 'ADVENTURE', lambda k: ['/0', DELIMITER.join(adv.adventure_fields(k))])
    lines += content('PROCESSTABLES', 'PROCESSTABLES', process_rows)
    lines += content('SYSMESS', 'SYSMESS', sysmess_rows)
    lines += content('VOCABULARY', 'VOCABULARY', vocabulary_rows)

    def system(word, rows):
        return note('Table ' + word.lower()) + section('ORV' + word + 'DB', layout_lines(word)) \
            + section('ORV' + word, rows)

    lines += system('FLAGS', flag_rows())
    lines += system('CONDACT', condact_rows())
    lines += system('DATABASE', catalogue_rows())
    lines += system('PACKAGE', [])
    lines += system('PROCDESC', procdesc_rows())
    lines += system('HEADER', header_rows())
    lines += system('SYSTEM', [])
    lines += system('CODES', code_rows())
    lines += system('COMMANDS', command_rows())
    lines += system('CHARACTERS', character_rows())
    lines += note('Table pictures: its first row is made by the program, the others are the rows below')
    lines += section('ORVPICTURESDB', layout_lines('PICTURES'))
    for kind in adv.TYPES:
        lines += section(kind + 'PICTURES', picture_rows(kind))
    lines += note('Table templates: its rows are the template files')
    lines += section('ORVTEMPLATESDB', layout_lines('TEMPLATES'))
    return lines


def check(lines):
    """Refuses a file that a reader would misread."""
    for number, line in enumerate(lines, 1):
        line.encode('cp1252')
        if line.startswith('::') and line.endswith('DB') and not line.startswith('::ORV'):
            raise ValueError('line %d looks like a layout section' % number)
        if number > 1 and line.startswith('Delimiter=') and line != 'Delimiter=' + DELIMITER:
            raise ValueError('line %d would be taken for the delimiter' % number)


def write_text(path, lines):
    data = '\r\n'.join(lines) + '\r\n'
    with open(path, 'wb') as out:
        out.write(data.encode('cp1252'))


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data')
    lines = definitions()
    check(lines)
    write_text(os.path.join(data, 'Orvix.ini'), lines)
    import orvix_templates
    folder = os.path.join(data, 'templates')
    os.makedirs(folder, exist_ok=True)
    for name, template in orvix_templates.templates().items():
        write_text(os.path.join(folder, name + '.tpl'), template)


if __name__ == '__main__':
    main()

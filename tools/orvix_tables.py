"""Rows of the language tables of a new adventure: conditions and actions,
drawing commands, codes (MIDI voices, fonts, font sizes, mark-up tags),
flags and the catalogue of tables shown in the IDE's tree."""

# Parameter kinds of a condact.
LOC, MSG, OBJ, PROC, SYSMSG, WORD, FLAG, VAL = 1, 2, 4, 6, 7, 8, 9, 10

# Which adventure types offer a condact: O Orvix, V ORV, B Brenn, P the PC
# source format of the newer system.
ALL4 = 'OVBP'
NEWER = 'OVP'      # the newer system and its PC form, not the older one
SPECTRUM = 'OV'    # the newer system on the Spectrum only
OWN = 'O'          # the program's own additions

# (code, name, mixed-case name, parameters as (kind, maximum), available in).
# A location maximum of -1 admits existing locations only; 255 also admits
# 252-255 and the words NOTCR, WORN, CARRIED and HERE.
CONDACTS = [
    (101, 'AT', 'At', [(LOC, -1)], ALL4),
    (102, 'NOTAT', 'NotAt', [(LOC, -1)], ALL4),
    (103, 'ATGT', 'AtGT', [(LOC, -1)], ALL4),
    (104, 'ATLT', 'AtLT', [(LOC, -1)], ALL4),
    (105, 'PRESENT', 'Present', [(OBJ, -1)], ALL4),
    (106, 'ABSENT', 'Absent', [(OBJ, -1)], ALL4),
    (107, 'WORN', 'Worn', [(OBJ, -1)], ALL4),
    (108, 'NOTWORN', 'NotWorn', [(OBJ, -1)], ALL4),
    (109, 'CARRIED', 'Carried', [(OBJ, -1)], ALL4),
    (110, 'NOTCARR', 'NotCarr', [(OBJ, -1)], ALL4),
    (111, 'ISAT', 'IsAt', [(OBJ, -1), (LOC, 255)], NEWER),
    (112, 'ISNOTAT', 'IsNotAt', [(OBJ, -1), (LOC, 255)], NEWER),
    (113, 'ZERO', 'Zero', [(FLAG, -1)], ALL4),
    (114, 'NOTZERO', 'NotZero', [(FLAG, -1)], ALL4),
    (115, 'EQ', 'Eq', [(FLAG, -1), (VAL, 999)], ALL4),
    (116, 'NOTEQ', 'NotEq', [(FLAG, -1), (VAL, 999)], NEWER),
    (117, 'GT', 'GT', [(FLAG, -1), (VAL, 999)], ALL4),
    (118, 'LT', 'LT', [(FLAG, -1), (VAL, 999)], ALL4),
    (119, 'SAME', 'Same', [(FLAG, -1), (FLAG, -1)], NEWER),
    (120, 'NOTSAME', 'NotSame', [(FLAG, -1), (FLAG, -1)], NEWER),
    (121, 'ADJECT1', 'Adject1', [(WORD, 255)], NEWER),
    (122, 'ADVERB', 'Adverb', [(WORD, 255)], NEWER),
    (123, 'PREP', 'Prep', [(WORD, 255)], NEWER),
    (124, 'NOUN2', 'Noun2', [(WORD, 255)], NEWER),
    (125, 'ADJECT2', 'Adject2', [(WORD, 255)], NEWER),
    (126, 'CHANCE', 'Chance', [(VAL, 100)], ALL4),
    (127, 'TIMEOUT', 'TimeOut', [], NEWER),
    (128, 'YESNO', 'YesNo', [(MSG, -1)], NEWER),
    (150, 'QUIT', 'Quit', [], ALL4),
    (201, 'GET', 'Get', [(OBJ, -1)], ALL4),
    (202, 'DROP', 'Drop', [(OBJ, -1)], ALL4),
    (203, 'WEAR', 'Wear', [(OBJ, -1)], ALL4),
    (204, 'REMOVE', 'Remove', [(OBJ, -1)], ALL4),
    (205, 'CREATE', 'Create', [(OBJ, -1)], ALL4),
    (206, 'DESTROY', 'Destroy', [(OBJ, -1)], ALL4),
    (207, 'SWAP', 'Swap', [(OBJ, -1), (OBJ, -1)], ALL4),
    (208, 'PLACE', 'Place', [(OBJ, -1), (LOC, 255)], ALL4),
    (209, 'PUTO', 'PutO', [(LOC, 255)], NEWER),
    (210, 'PUTIN', 'PutIn', [(OBJ, -1), (LOC, -1)], NEWER),
    (211, 'TAKEOUT', 'TakeOut', [(OBJ, -1), (LOC, -1)], NEWER),
    (212, 'DROPALL', 'DropAll', [], ALL4),
    (213, 'AUTOG', 'AutoG', [], NEWER),
    (214, 'AUTOD', 'AutoD', [], NEWER),
    (215, 'AUTOW', 'AutoW', [], NEWER),
    (216, 'AUTOR', 'AutoR', [], NEWER),
    (217, 'AUTOP', 'AutoP', [(LOC, -1)], NEWER),
    (218, 'AUTOT', 'AutoT', [(LOC, -1)], NEWER),
    (219, 'COPYOO', 'CopyOO', [(OBJ, -1), (OBJ, -1)], NEWER),
    (220, 'COPYOF', 'CopyOF', [(OBJ, -1), (FLAG, -1)], NEWER),
    (221, 'COPYFO', 'CopyFO', [(FLAG, -1), (OBJ, -1)], NEWER),
    (222, 'WHATO', 'WhatO', [], NEWER),
    (223, 'WEIGH', 'Weigh', [(OBJ, -1), (FLAG, -1)], NEWER),
    (224, 'SET', 'Set', [(FLAG, -1)], ALL4),
    (225, 'CLEAR', 'Clear', [(FLAG, -1)], ALL4),
    (226, 'PLUS', 'Plus', [(FLAG, -1), (VAL, 999)], ALL4),
    (227, 'MINUS', 'Minus', [(FLAG, -1), (VAL, 999)], ALL4),
    (228, 'LET', 'Let', [(FLAG, -1), (VAL, 999)], ALL4),
    (229, 'ADD', 'Add', [(FLAG, -1), (FLAG, -1)], NEWER),
    (230, 'SUB', 'Sub', [(FLAG, -1), (FLAG, -1)], NEWER),
    (231, 'COPYFF', 'CopyFF', [(FLAG, -1), (FLAG, -1)], NEWER),
    (232, 'RANDOM', 'Random', [(FLAG, -1)], NEWER),
    (233, 'MOVE', 'Move', [(FLAG, -1)], NEWER),
    (234, 'GOTO', 'Goto', [(LOC, -1)], ALL4),
    (235, 'WEIGHT', 'Weight', [(FLAG, -1)], NEWER),
    (236, 'ABILITY', 'Ability', [(VAL, 999), (VAL, 999)], NEWER),
    (237, 'MODE', 'Mode', [(VAL, 4), (VAL, 255)], NEWER),
    (238, 'LINE', 'Line', [(VAL, 255)], SPECTRUM),
    (239, 'GRAPHIC', 'Graphic', [(VAL, 3)], SPECTRUM),
    (240, 'PROMPT', 'Prompt', [(SYSMSG, 255)], NEWER),
    (241, 'INPUT', 'Input', [(VAL, 255)], SPECTRUM),
    (242, 'TIME', 'Time', [(VAL, 25), (VAL, 255)], NEWER),
    (243, 'PROTECT', 'Protect', [], SPECTRUM),
    (244, 'PRINT', 'Print', [(FLAG, -1)], ALL4),
    (245, 'TURNS', 'Turns', [], ALL4),
    (246, 'SCORE', 'Score', [], ALL4),
    (247, 'CLS', 'Cls', [], ALL4),
    (248, 'NEWLINE', 'NewLine', [], ALL4),
    (249, 'MES', 'Mes', [(MSG, -1)], ALL4),
    (250, 'MESSAGE', 'Message', [(MSG, -1)], ALL4),
    (251, 'SYSMESS', 'SysMess', [(SYSMSG, 255)], NEWER),
    (252, 'PICTURE', 'Picture', [(VAL, 999)], SPECTRUM),
    (253, 'PAPER', 'Paper', [(VAL, 15)], ALL4),
    (254, 'INK', 'Ink', [(VAL, 15)], ALL4),
    (255, 'BORDER', 'Border', [(VAL, 7)], 'OVB'),
    (256, 'CHARSET', 'CharSet', [(VAL, 4)], SPECTRUM),
    (257, 'SAVEAT', 'SaveAt', [], SPECTRUM),
    (258, 'BACKAT', 'BackAt', [], SPECTRUM),
    (259, 'PRINTAT', 'PrintAt', [(VAL, 21), (VAL, 31)], SPECTRUM),
    (260, 'LISTOBJ', 'ListObj', [], NEWER),
    (261, 'LISTAT', 'ListAt', [(LOC, 255)], NEWER),
    (262, 'INVEN', 'Inven', [], ALL4),
    (263, 'DESC', 'Desc', [], ALL4),
    (264, 'END', 'End', [], ALL4),
    (265, 'DONE', 'Done', [], ALL4),
    (266, 'NOTDONE', 'NotDone', [], NEWER),
    (267, 'OK', 'OK', [], ALL4),
    (268, 'SAVE', 'Save', [], ALL4),
    (269, 'LOAD', 'Load', [], ALL4),
    (270, 'RAMSAVE', 'RamSave', [], ALL4),
    (271, 'RAMLOAD', 'RamLoad', [(FLAG, -1)], ALL4),
    (272, 'ANYKEY', 'AnyKey', [], ALL4),
    (273, 'PAUSE', 'Pause', [(VAL, 255)], ALL4),
    (274, 'PARSE', 'Parse', [], NEWER),
    (275, 'NEWTEXT', 'NewText', [], NEWER),
    (276, 'BEEP', 'Beep', [(VAL, 255), (VAL, 255)], 'OVB'),
    (277, 'PROCESS', 'Process', [(PROC, 256)], NEWER),
    (278, 'DOALL', 'DoAll', [(LOC, 255)], NEWER),
    (279, 'RESET', 'Reset', [(LOC, -1)], NEWER),
    (280, 'EXTERN', 'Extern', [(VAL, 255)], SPECTRUM),
    (281, 'SCRIPT', 'Script', [(VAL, 2)], ALL4),
    (282, 'SOUND', 'Sound', [(VAL, 127)], 'OVB'),
    (283, 'FNTSIZE', 'FntSize', [(VAL, 24)], OWN),
    (284, 'BRIGHT', 'Bright', [(VAL, 1)], OWN),
    (285, 'FLASH', 'Flash', [(VAL, 1)], OWN),
    (286, 'INVERSE', 'Inverse', [(VAL, 1)], OWN),
    (287, 'OVER', 'Over', [(VAL, 1)], OWN),
    (288, 'AGAIN', 'Again', [], OWN),
    (289, 'OOPS', 'Oops', [(VAL, 10)], OWN),
    (290, 'AUTODEC', 'AutoDec', [(FLAG, -1), (VAL, 10)], OWN),
    (291, 'AUTOINC', 'AutoInc', [(FLAG, -1), (VAL, 10)], OWN),
    (292, 'MESF', 'MesF', [(FLAG, -1)], OWN),
    (293, 'MESSGF', 'MessgF', [(FLAG, -1)], OWN),
    (294, 'SYSMSGF', 'SysMsgF', [(FLAG, -1)], OWN),
]

# Drawing commands of the picture editor (301-330) and of the glyph editor
# (401-402): (number, name, mixed-case name, name in a listing, typed
# parameter codes, stored parameter codes, available in). The editing
# commands 316-324 and 326 are typed only and never stored; their names are
# this program's own and are listed on the picture editor's help page.
COMMANDS = [
    (301, 'ABSMOVE', 'AbsMove', 'ABS MOVE', [], ['XP', 'YP'], 'OVB'),
    (302, 'PLOT', 'Plot', 'PLOT', [], ['IO', 'XP', 'YP'], 'OVB'),
    (303, 'RELMOVE', 'RelMove', 'REL MOVE', [], ['RX', 'RY'], 'OVB'),
    (304, 'LINE', 'Line', 'LINE', [], ['IO', 'RX', 'RY'], 'OVB'),
    (305, 'FILL', 'Fill', 'FILL', [], ['RX', 'RY'], 'OV'),
    (306, 'SHADE', 'Shade', 'SHADE', ['SH', 'SH'], ['IO', 'RX', 'RY', 'PA'], 'OV'),
    (307, 'TEXT', 'Text', 'TEXT', ['SE', 'CH'], ['IO', 'SE', 'CH', 'CX', 'RO'], 'OVB'),
    (308, 'BLOCK', 'Block', 'BLOCK', [], ['HE', 'WI', 'CX', 'RO'], 'OVB'),
    (309, 'INK', 'Ink', 'INK', ['CO'], ['CO'], 'OVB'),
    (310, 'PAPER', 'Paper', 'PAPER', ['CO'], ['CO'], 'OVB'),
    (311, 'BRIGHT', 'Bright', 'BRIGHT', [], ['BO'], 'OVB'),
    (312, 'INVERSE', 'Inverse', 'INVERSE', [], [], 'OVB'),
    (313, 'FLASH', 'Flash', 'FLASH', [], ['BO'], 'OVB'),
    (314, 'OVER', 'Over', 'OVER', [], [], 'OVB'),
    (315, 'GOSUB', 'GoSub', 'GOSUB', ['SC', 'LO'], ['SC', 'LO'], 'OVB'),
    (316, 'START', 'Start', 'START', [], [], 'OVB'),
    (317, 'NEXT', 'Next', 'NEXT', [], [], 'OVB'),
    (318, 'PREV', 'Prev', 'PREV', [], [], 'OVB'),
    (319, 'DELETE', 'Delete', 'DELETE', [], [], 'OVB'),
    (320, 'DELNEXT', 'DelNext', 'DELNEXT', [], [], 'OVB'),
    (321, 'GRID', 'Grid', 'GRID', [], [], 'OVB'),
    (322, 'CLEAR', 'Clear', 'CLEAR', [], [], 'OVB'),
    (323, 'DEFINK', 'DefInk', 'DEFINK', ['CO'], [], 'OVB'),
    (324, 'DEFPAPER', 'DefPaper', 'DEFPAPER', ['CO'], [], 'OVB'),
    (325, 'END', 'End', 'END', [], [], 'OVB'),
    (326, 'REDRAW', 'ReDraw', 'REDRAW', [], [], 'OVB'),
    (327, 'KSHADE', 'KShade', 'SHADE', ['KS'], ['IO', 'RX', 'RY', 'KS'], 'OB'),
    (328, 'RPLOT', 'RPlot', 'RPLOT', [], ['IO', 'R1', 'R1'], 'OVB'),
    (329, 'KFILL', 'KFill', 'FILL', [], ['RX', 'RY'], 'OB'),
    (330, 'BSHADE', 'BShade', 'BSHADE', ['KS'], ['IO', 'RX', 'RY', 'KS'], 'OVB'),
    (401, 'R', 'ReDraw', 'R', [], [], 'OVB'),
    (402, 'C', 'ClearChr', 'C', [], [], 'OVB'),
]

# General MIDI programs 0-127, named by us in short.
VOICES = [
    'Grand Piano', 'Bright Piano', 'Electric Grand', 'Saloon Piano', 'Electric Piano 1',
    'Electric Piano 2', 'Harpsichord', 'Clavinet', 'Celesta', 'Glockenspiel', 'Music Box',
    'Vibraphone', 'Marimba', 'Xylophone', 'Tubular Bells', 'Dulcimer', 'Drawbar Organ',
    'Percussive Organ', 'Rock Organ', 'Church Organ', 'Reed Organ', 'Accordion', 'Harmonica',
    'Tango Accordion', 'Nylon Guitar', 'Steel Guitar', 'Jazz Guitar', 'Clean Guitar',
    'Muted Guitar', 'Overdriven Guitar', 'Distorted Guitar', 'Guitar Harmonics',
    'Acoustic Bass', 'Finger Bass', 'Picked Bass', 'Fretless Bass', 'Slap Bass 1',
    'Slap Bass 2', 'Synth Bass 1', 'Synth Bass 2', 'Violin', 'Viola', 'Cello', 'Double Bass',
    'Tremolo Strings', 'Pizzicato Strings', 'Harp', 'Timpani', 'String Ensemble 1',
    'String Ensemble 2', 'Synth Strings 1', 'Synth Strings 2', 'Choir Aahs', 'Voice Oohs',
    'Synth Voice', 'Orchestra Hit', 'Trumpet', 'Trombone', 'Tuba', 'Muted Trumpet',
    'French Horn', 'Brass Section', 'Synth Brass 1', 'Synth Brass 2', 'Soprano Sax',
    'Alto Sax', 'Tenor Sax', 'Baritone Sax', 'Oboe', 'English Horn', 'Bassoon', 'Clarinet',
    'Piccolo', 'Flute', 'Recorder', 'Pan Flute', 'Blown Bottle', 'Shakuhachi', 'Whistle',
    'Ocarina', 'Square Lead', 'Sawtooth Lead', 'Calliope Lead', 'Chiff Lead', 'Charang Lead',
    'Voice Lead', 'Fifths Lead', 'Bass and Lead', 'New Age Pad', 'Warm Pad', 'Polysynth Pad',
    'Choir Pad', 'Bowed Pad', 'Metallic Pad', 'Halo Pad', 'Sweep Pad', 'Rain', 'Soundtrack',
    'Crystal', 'Atmosphere', 'Brightness', 'Goblins', 'Echoes', 'Science Fiction', 'Sitar',
    'Banjo', 'Shamisen', 'Koto', 'Kalimba', 'Bagpipe', 'Fiddle', 'Shanai', 'Tinkle Bell',
    'Agogo', 'Steel Drums', 'Woodblock', 'Taiko Drum', 'Melodic Tom', 'Synth Drum',
    'Reverse Cymbal', 'Guitar Fret Noise', 'Breath Noise', 'Seashore', 'Bird Tweet',
    'Telephone Ring', 'Helicopter', 'Applause', 'Gunshot',
]

# Fonts of the rich-text screen, by the character-set number that picks them.
FONTS = {0: 'Courier New', 1: 'Arial', 2: 'Times New Roman', 3: 'Lucida Console', 4: 'Verdana'}

# Mark-up tags by kind (the code's number): name, name in an ACE source,
# whether a value is taken (0 none, 2 optional, 1 required), kind of value.
TAGS = {
    0: ('#', 'chr', 1, 'CH'),
    1: ('ink', 'color', 2, 'CO'),
    2: ('half', 'comma', 0, ''),
    3: ('over', 'over', 0, ''),
    4: ('/over', '/over', 0, ''),
    5: ('flash', 'flash', 0, ''),
    6: ('/flash', '/flash', 0, ''),
    7: ('bright', 'b', 0, ''),
    8: ('/bright', '/b', 0, ''),
    9: ('set', 'font', 2, 'SE'),
    10: ('size', 'size', 2, 'FO'),
    11: ('inverse', 'reverse', 0, ''),
    12: ('/inverse', '/reverse', 0, ''),
    13: ('paper', 'bgcolor', 2, 'CO'),
    14: ('center', 'center', 0, ''),
    15: ('tab', 'tab', 0, ''),
}

# Special font sizes: codes 128-144 stand for these point sizes.
SPECIAL_SIZES = [4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 10, 10, 11, 11, 12, 12, 13]


def font_size_of_code(code):
    """The point size a code stands for: most codes stand for their own
    number, so that a size handed back to FNTSIZE finds itself again."""
    if code >= 128:
        return SPECIAL_SIZES[code - 128]
    return code if code >= 4 else 8


def code_rows():
    """(code, voice, font, size, tag, ACE tag, tag value rule, value kind)."""
    rows = []
    for code in range(128):
        tag = TAGS.get(code, ('', '', 0, ''))
        rows.append((code, VOICES[code], FONTS.get(code, ''), font_size_of_code(code)) + tag)
    for code in range(128, 145):
        rows.append((code, '', '', font_size_of_code(code), '', '', 0, ''))
    return rows


# Flags with a meaning of their own: number -> (type, use, what the author
# may change (0 nothing, 1 the description, 2 description and use), whether
# actions may change it, description). Every other flag up to 1024 is a plain
# user flag.
SYSTEM, USER = 'System', 'User'
FLAGS = {
    0: (SYSTEM, 'Flag', 0, True, 'Darkness: not 0 makes the location dark unless object 0, the light, is present'),
    1: (SYSTEM, 'Counter', 0, True, 'Number of objects carried, kept by the object actions'),
    2: (SYSTEM, 'AutoD', 0, True, 'Goes down by 1 at every description of a location'),
    3: (SYSTEM, 'AutoD', 0, True, 'Goes down by 1 at every description of a dark location'),
    4: (SYSTEM, 'AutoD', 0, True, 'Goes down by 1 at every description of a dark location without the light'),
    5: (SYSTEM, 'AutoD', 0, True, 'Goes down by 1 every turn'),
    6: (SYSTEM, 'AutoD', 0, True, 'Goes down by 1 every turn'),
    7: (SYSTEM, 'AutoD', 0, True, 'Goes down by 1 every turn'),
    8: (SYSTEM, 'AutoD', 0, True, 'Goes down by 1 every turn'),
    9: (SYSTEM, 'AutoD', 0, True, 'Goes down by 1 every turn while it is dark'),
    10: (SYSTEM, 'AutoD', 0, True, 'Goes down by 1 every turn while it is dark and the light is absent'),
    11: (USER, 'Flag', 2, True, 'Set once the welcome text of a new adventure has been shown'),
    28: (USER, 'Parameter', 2, True, 'Brenn adventures: chooses what PAUSE does instead of waiting'),
    29: (SYSTEM, 'Flag', 0, True, 'Picture switches: bit 7 next description, bit 6 every description, bit 5 never'),
    30: (SYSTEM, 'Counter', 0, True, 'Score, shown by SCORE'),
    31: (SYSTEM, 'Counter', 0, True, 'Turns, low part'),
    32: (SYSTEM, 'Counter', 0, True, 'Turns, high part (times 256)'),
    33: (SYSTEM, 'Parameter', 0, True, 'Verb of the current sentence'),
    34: (SYSTEM, 'Parameter', 0, True, 'Noun of the current sentence'),
    35: (SYSTEM, 'Parameter', 0, True, 'Adjective of the current sentence'),
    36: (SYSTEM, 'Parameter', 0, True, 'Adverb of the current sentence'),
    37: (SYSTEM, 'Variable', 0, True, 'Most objects that may be carried'),
    38: (SYSTEM, 'Variable', 0, True, 'Current location of the player'),
    40: (SYSTEM, 'Flag', 0, True, 'Screen mode: not 0 clears the screen before every description'),
    42: (SYSTEM, 'Parameter', 0, True, 'System message used as the prompt; 0 picks one of 2 to 5'),
    43: (SYSTEM, 'Parameter', 0, True, 'Preposition of the current sentence'),
    44: (SYSTEM, 'Parameter', 0, True, 'Second noun of the current sentence'),
    45: (SYSTEM, 'Parameter', 0, True, 'Second adjective of the current sentence'),
    46: (SYSTEM, 'Parameter', 0, True, 'Noun that IT stands for'),
    47: (SYSTEM, 'Parameter', 0, True, 'Adjective that IT stands for'),
    48: (SYSTEM, 'Variable', 0, True, 'Time-out length in units of 1.28 seconds; 0 none'),
    49: (SYSTEM, 'Flag', 0, True, 'Time-out options: bit 0 at the prompt, bit 2 at a question, bit 7 it happened'),
    50: (SYSTEM, 'Parameter', 0, True, 'Location whose objects DOALL works through'),
    51: (SYSTEM, 'Parameter', 0, True, 'Object last referred to'),
    52: (SYSTEM, 'Variable', 0, True, 'Most weight that may be carried'),
    53: (SYSTEM, 'Flag', 0, True, 'Object lists: bit 6 one running line, bit 7 something was listed'),
    54: (SYSTEM, 'Parameter', 0, True, 'Location of the object last referred to'),
    55: (SYSTEM, 'Parameter', 0, True, 'Weight of the object last referred to'),
    56: (SYSTEM, 'Parameter', 0, True, '128 when the object last referred to is a container'),
    57: (SYSTEM, 'Parameter', 0, True, '128 when the object last referred to can be worn'),
    58: (SYSTEM, 'Flag', 0, True, 'Bit 7: entries of processes 1 and 2 look at their words'),
    59: (USER, 'Unknown', 2, True, ''),
    1000: (SYSTEM, 'Parameter', 0, True, 'Last YESNO answer: 0 asking, 2 yes, 1 no'),
    1001: (SYSTEM, 'Flag', 0, False, 'Scripts: bit 0 a transcript is written, bit 1 an input script is read'),
    1002: (SYSTEM, 'Variable', 0, False, 'Work flag of WEIGHT and WEIGH'),
    1003: (SYSTEM, 'Flag', 0, True, 'Not 0: visited locations get their short description'),
    1004: (SYSTEM, 'Flag', 0, False, 'Trace switch of the engine, with flag 1005'),
    1005: (SYSTEM, 'Flag', 0, True, 'Trace switch: the trace is written while flags 1004 and 1005 are set'),
    1006: (SYSTEM, 'Parameter', 0, False, 'PARSE: the saved verb'),
    1007: (SYSTEM, 'Parameter', 0, False, 'PARSE: the saved adverb'),
    1008: (SYSTEM, 'Parameter', 0, False, 'PARSE: the saved noun'),
    1009: (SYSTEM, 'Parameter', 0, False, 'PARSE: the saved adjective'),
    1010: (SYSTEM, 'Parameter', 0, False, 'PARSE: the saved noun of IT'),
    1011: (SYSTEM, 'Parameter', 0, False, 'PARSE: the saved adjective of IT'),
    1012: (SYSTEM, 'Variable', 0, True, 'Pause after each BEEP, in 20 ms units'),
    1013: (SYSTEM, 'Flag', 0, True, 'Brenn picture switches: bit 6 every description, bit 5 never'),
    1014: (SYSTEM, 'Flag', 0, False, 'Engine: a description of the location is due'),
    1015: (SYSTEM, 'Flag', 0, False, 'Engine: an action has run this turn'),
    1016: (SYSTEM, 'Flag', 0, False, 'Engine: the end of the game is asked for'),
    1017: (SYSTEM, 'Flag', 0, False, 'Engine: an answer is awaited'),
    1018: (SYSTEM, 'Flag', 0, False, 'Engine: a key press is awaited'),
}
for number in range(1019, 1025):
    FLAGS[number] = (SYSTEM, 'Unknown', 0, False, 'Kept for the engine')
LAST_FLAG = 1024


def flag_rows():
    """(number, type, use, mod, may change, description) for flags 0-1024."""
    rows = []
    for number in range(LAST_FLAG + 1):
        kind, use, mod, change, text = FLAGS.get(number, (USER, 'Unknown', 2, True, ''))
        rows.append((number, kind, use, mod, change, text))
    return rows


# Catalogue of the IDE's tree: (tree order, table number, table name, caption,
# picture key, shown for). The tree order is the node's command number.
CATALOGUE = [
    (0, 5, 'Adventure', 'Adventure', 'Book17', 'KJZ'),
    (1, 1, 'Locations', 'Locations', 'House0', 'KJZ'),
    (2, 4, 'Objects', 'Objects', 'Lamp', 'KJZ'),
    (3, 2, 'Messages', 'Messages', 'Notepd06', 'KJZ'),
    (4, 8, 'Vocabulary', 'Vocabulary', 'ABC', 'KJZ'),
    (5, 6, 'ProcessTables', 'Process 0 (Response)', 'Proc', 'KJZ'),
    (6, 6, 'ProcessTables', 'Process 1', 'Proc', 'KJZ'),
    (7, 6, 'ProcessTables', 'Process 2', 'Proc', 'KZ'),
    (8, 6, 'ProcessTables', 'Process 3 and above', 'Proc', 'KZ'),
    (9, 7, 'SystemMessages', 'System Messages', 'Notepd13', 'KJZ'),
    (10, 5, 'Adventure', 'Adventure Settings', 'Magic06', 'KJZ'),
    (11, 9, 'Flags', 'Flag Documentation', 'Flag', 'KJZ'),
    (12, 15, 'ProcDesc', 'Process Descriptions', 'Notepd06', 'KJZ'),
    (13, 33, 'Characters', 'Character Sets', 'Sword2', 'C'),
    (14, 34, 'Pictures', 'Graphics', 'Paint', 'G'),
    (15, 12, 'Tables', 'Tables', 'Spread06', 'D'),
    (16, 11, 'DataBases', 'Catalogue of Tables', 'Spread07', 'D'),
    (17, 10, 'CondActs', 'Conditions and Actions', 'Spread08', 'D'),
    (18, 31, 'Codes', 'Special Codes', 'Spread05', 'D'),
    (19, 32, 'Commands', 'Graphics Commands', 'Paint', 'D'),
    (20, 14, 'Package', 'Package', 'Sword1', 'D'),
    (21, 30, 'System', 'System', 'Spread05', 'D'),
    (22, 35, 'Templates', 'Keyboard Templates', 'Notepd13', 'D'),
]

"""The starting adventure of each type: one location, one message, one
object, the adventure's settings, the process entries, the system messages
and the vocabulary. Every text is written for Orvix.

The three types differ in their rules: a Brenn word is cut to 4 letters and
every Brenn word is a noun, an ORV word is cut to 5 letters, an Orvix word
may have 30. Brenn adventures have no process 2, move before the response
table runs and describe the objects themselves; ORV and Orvix adventures
list the objects from process 1 and welcome the player from process 2.
"""

TYPES = ('BRENN', 'ORV', 'ORVIX')
WORD_LENGTH = {'BRENN': 4, 'ORV': 5, 'ORVIX': 30}

WHITE_PAPER = 230 + 230 * 256 + 230 * 65536   # palette colour 7 as RGB
BLACK_INK = 0
WELCOME_FLAG = 11

TYPE_NAMES = ['Verb', 'Adverb', 'Noun', 'Adjective', 'Preposition', 'Conjugation', 'Pronoun', 'RESERVED']
VERB, ADVERB, NOUN, ADJECTIVE, PREPOSITION, CONJUNCTION, PRONOUN, RESERVED = range(8)

LOCATION_TEXT = {
    'BRENN': [
        'You are in a small, bare workshop. A stout bench stands',
        'against one wall and a shuttered window lets in a thin',
        'strip of daylight. Everything a new world needs will be',
        'built from here.',
    ],
    'ORV': [
        'You are standing in a small whitewashed workshop. A sturdy',
        'bench runs along one wall, covered in sketches of places',
        'not yet built, and a shuttered window lets in a thin strip',
        'of daylight. This is where your adventure begins.',
    ],
    'ORVIX': [
        'You are standing in a small whitewashed workshop. A sturdy',
        'bench runs along one wall, covered in maps of lands that are',
        'still to be written, and a shuttered window lets in a thin',
        'strip of daylight. Every road of your adventure will start',
        'here, in this quiet room.',
    ],
}
LOCATION_SHORT = {'BRENN': 'A bare workshop.', 'ORV': 'The workshop.', 'ORVIX': 'The quiet workshop.'}

# Message 0: the welcome, shown at the start and again for HELP.
WELCOME = {
    'BRENN': 'This is a new Brenn adventure. You can GET, DROP, WEAR and REMOVE the lamp, '
             'look at your INVENTORY, LOOK around, SAVE or LOAD a game and QUIT.',
    'ORV': 'This is a new ORV adventure. Try GET, DROP, WEAR and REMOVE with the lamp, '
           'INVENTORY, LOOK, SAVE, LOAD and QUIT. Type HELP to see this again.',
    'ORVIX': 'Welcome to a new Orvix adventure. Try GET, DROP, WEAR and REMOVE with the lamp, '
             'INVENTORY, LOOK, SAVE, LOAD and QUIT; AGAIN repeats a command and UNDO takes '
             'the last one back. Type HELP to see this again.',
}

OBJECT_TEXT = {
    'BRENN': 'A head lamp on a leather strap.',
    'ORV': 'A head lamp on an elastic strap.',
    'ORVIX': 'A head lamp on an elastic strap. Its small bulb gives a steady light.',
}

# The verbs every type knows, by number; the first word of each list is the
# one the process entries use. Brenn cuts the words to four letters.
VERBS = [
    (20, ['GET', 'TAKE']),
    (21, ['DROP']),
    (22, ['WEAR']),
    (23, ['REMOVE']),
    (24, ['INVENTORY', 'I']),
    (25, ['LOOK', 'L', 'R']),
    (26, ['SAVE']),
    (27, ['LOAD', 'RESTORE']),
    (28, ['QUIT', 'Q']),
    (29, ['SCORE']),
    (30, ['TURNS']),
    (31, ['HELP']),
    (32, ['GO', 'WALK']),
]
ORVIX_VERBS = [(18, ['UNDO', 'OOPS']), (19, ['AGAIN', 'G'])]

DIRECTIONS = [
    (2, ['NORTH', 'N']), (3, ['SOUTH', 'S']), (4, ['EAST', 'E']), (5, ['WEST', 'W']),
    (6, ['NORTHEAST', 'NE']), (7, ['NORTHWEST', 'NW']), (8, ['SOUTHEAST', 'SE']),
    (9, ['SOUTHWEST', 'SW']), (10, ['UP', 'U']), (11, ['DOWN', 'D']), (12, ['IN']), (13, ['OUT']),
]

# Nouns that the object answers to; a Brenn noun of a wearable object is
# numbered 200 or more, so that the engine sees it as wearable.
LAMP = {'BRENN': 200, 'ORV': 50, 'ORVIX': 50}

OTHER_WORDS = [
    (ADJECTIVE, [(2, 'BIG'), (3, 'SMALL')]),
    (PREPOSITION, [(2, 'TO'), (3, 'FROM'), (4, 'WITH'), (5, 'ON'), (6, 'INTO'), (7, 'UNDER')]),
    (ADVERB, [(2, 'QUICKLY'), (3, 'SLOWLY')]),
    (CONJUNCTION, [(2, 'AND'), (3, 'THEN')]),
    (PRONOUN, [(2, 'IT'), (3, 'THEM')]),
]


def cut(word, kind):
    return word[:WORD_LENGTH[kind]]


def vocabulary(kind):
    """(number, word, type number) rows of an adventure type, without repeats."""
    rows = []
    seen = set()

    def add(number, word, typen):
        word = cut(word, kind)
        if kind == 'BRENN' and typen != RESERVED:
            typen = NOUN            # every Brenn word is a noun
        key = (word, typen)
        if key not in seen:
            seen.add(key)
            rows.append((number, word, typen))

    if kind != 'BRENN':
        add(1, '*', RESERVED)
    add(255, '_', RESERVED)
    for number, words in DIRECTIONS:
        if kind == 'BRENN' and number >= 12:
            continue                # Brenn directions stay below 12 here
        for word in words:
            if kind == 'ORV' and len(word) > 5 and word.startswith(('NORTH', 'SOUTH')) and number > 5:
                continue            # NORTHEAST and the like would read as NORTH
            add(number, word, NOUN)
    add(LAMP[kind], 'LAMP', NOUN)
    add(LAMP[kind], 'HEADLAMP' if kind == 'ORVIX' else 'TORCH', NOUN)
    verbs = VERBS + (ORVIX_VERBS if kind == 'ORVIX' else [])
    for number, words in verbs:
        for word in words:
            add(number, word, VERB)
    if kind != 'BRENN':
        for typen, words in OTHER_WORDS:
            for number, word in words:
                add(number, word, typen)
    return rows


def verb(kind, number):
    for n, words in VERBS + ORVIX_VERBS:
        if n == number:
            return cut(words[0], kind)
    raise KeyError(number)


def process_entries(kind):
    """(process, verb word, verb number, noun word, noun number, condacts)."""
    any_word = ('_', 255)
    lamp = (cut('LAMP', kind), LAMP[kind])
    entries = []

    def entry(process, verb_number, noun, condacts):
        words = (verb(kind, verb_number), verb_number) if verb_number != 255 else any_word
        entries.append((process, words[0], words[1], noun[0], noun[1], condacts))

    if kind == 'BRENN':
        # The older rules: one entry per object, and the actions confirm nothing.
        entry(0, 20, lamp, 'GET 0 OK')
        entry(0, 21, lamp, 'DROP 0 OK')
        entry(0, 22, lamp, 'WEAR 0 OK')
        entry(0, 23, lamp, 'REMOVE 0 OK')
        entry(0, 24, any_word, 'INVEN DONE')
        entry(0, 25, any_word, 'DESC')
        entry(0, 26, any_word, 'SAVE')
        entry(0, 27, any_word, 'LOAD')
        entry(0, 28, any_word, 'QUIT SCORE TURNS END')
        entry(0, 29, any_word, 'SCORE DONE')
        entry(0, 30, any_word, 'TURNS DONE')
        entry(0, 31, any_word, 'MESSAGE 0 DONE')
        # The status table runs after every sentence: welcome the player once.
        entry(1, 255, any_word, 'ZERO %d MESSAGE 0 SET %d' % (WELCOME_FLAG, WELCOME_FLAG))
        return entries

    if kind == 'ORVIX':
        entry(0, 18, any_word, 'OOPS 2 DESC')
        entry(0, 19, any_word, 'AGAIN')
    entry(0, 20, any_word, 'AUTOG DONE')
    entry(0, 21, any_word, 'AUTOD DONE')
    entry(0, 22, any_word, 'AUTOW DONE')
    entry(0, 23, any_word, 'AUTOR DONE')
    entry(0, 24, any_word, 'INVEN DONE')
    entry(0, 25, any_word, 'DESC')
    entry(0, 26, any_word, 'SAVE')
    entry(0, 27, any_word, 'LOAD')
    entry(0, 28, any_word, 'QUIT SCORE TURNS END')
    entry(0, 29, any_word, 'SCORE DONE')
    entry(0, 30, any_word, 'TURNS DONE')
    entry(0, 31, any_word, 'MESSAGE 0 DONE')
    # GO NORTH: the noun becomes the verb and the player moves along the exit
    # that carries it; the second entry answers when there is none.
    entry(0, 32, any_word, 'COPYFF 34 33 MOVE 38 DESC')
    entry(0, 32, any_word, 'SYSMESS 6 DONE')
    # Process 1 follows every description: name what lies here.
    entry(1, 255, any_word, 'LISTOBJ')
    # Process 2 runs before every sentence: welcome the player once.
    entry(2, 255, any_word, 'ZERO %d MESSAGE 0 SET %d' % (WELCOME_FLAG, WELCOME_FLAG))
    return entries


def adventure_fields(kind):
    """Fields 0-29 of the adventure line."""
    name = {'BRENN': 'A New Brenn Adventure', 'ORV': 'A New ORV Adventure',
            'ORVIX': 'A New Orvix Adventure'}[kind]
    width = {'BRENN': 32, 'ORV': 40, 'ORVIX': 60}[kind]
    kind_name = {'BRENN': 'Brenn', 'ORV': 'ORV', 'ORVIX': 'Orvix'}[kind]
    return [
        name, '', '', '', '1.0',                 # name, save name and date (not read), author, version
        '0', '6', '40',                          # start location, most objects, most weight
        '0', '10', str(WHITE_PAPER), str(BLACK_INK),  # font code, font size code, paper, ink
        'default', '',                           # default picture: key, no file
        '0', '-1', '0', '102', '64', '60', 'MIDI Mapper',  # sound defaults
        str(width),
        'A small starting adventure: one room and a head lamp, ready to grow.',
        '',                                      # About picture
        kind_name,
        'objnum', 'voctypen, vocnum, word', 'tablenum, fieldname', 'canum', 'conum',
    ]


def object_fields(kind):
    """Fields 0-9 of the object line of object 0."""
    adjective_number = '255'
    return [OBJECT_TEXT[kind], cut('LAMP', kind), str(LAMP[kind]), '_', adjective_number,
            'In Room 0.', '0', '0' if kind == 'BRENN' else '1', '2', 'WR']


# System messages 0-53; the engine picks them by number.
SYSTEM_MESSAGES = {
    0: 'It is too dark to see anything.',
    1: 'You can also see:',
    2: 'What now?',
    3: 'What next?',
    4: 'Your move?',
    5: 'What will you do?',
    6: 'Sorry, that gets you nowhere.',
    7: 'You cannot do that.',
    8: 'You cannot do anything with that.',
    9: 'You are carrying:',
    10: '&sp;(worn)',
    11: 'Nothing at all.',
    12: 'Do you really want to stop?',
    13: 'Would you like to play again?',
    14: 'Goodbye.',
    15: 'OK.',
    16: 'Press a key to go on.',
    17: 'You have played',
    18: '&sp;turn',
    19: 's',
    20: '.',
    21: 'Your score is&sp;',
    22: '&sp;out of 100',
    23: 'You are not wearing that.',
    24: 'You are wearing _.',
    25: 'You already have _.',
    26: 'You cannot see that here.',
    27: 'Your hands are full.',
    28: 'You do not have that.',
    29: 'You are already wearing _.',
    30: 'Y',
    31: 'N',
    32: 'More...',
    33: '&gt;',
    34: '&sp;',
    35: 'Time passes.',
    36: 'You take _.',
    37: 'You put on _.',
    38: 'You take off _.',
    39: 'You put down _.',
    40: 'You cannot wear _.',
    41: 'You cannot take _ off.',
    42: 'Your hands are too full to take _ off.',
    43: 'You cannot carry the weight of _.',
    44: 'You put _ into the&sp;',
    45: 'The _ is lying here, not in the&sp;',
    46: ',&sp;',
    47: '&sp;and&sp;',
    48: '.',
    49: 'You are not holding _.',
    50: 'You are not wearing _.',
    51: '.',
    52: 'That is not in the&sp;',
    53: 'nothing.',
}

# The messages after which the next text starts on a new line: whole
# sentences, and the full stops that close a listing or the score and turns.
LINE_ENDING_MESSAGES = {0, 6, 7, 8, 11, 14, 15, 20, 23, 24, 25, 26, 27, 28, 29, 35, 36, 37, 38, 39, 40, 41, 42,
                        43, 48, 49, 50, 51, 53}

# The older rules speak more briefly; these replace the texts above.
BRENN_MESSAGES = {
    0: 'It is dark. You see nothing.',
    1: 'You also see:',
    2: 'Tell me what to do.',
    3: 'And now?',
    4: 'What next?',
    5: 'Go on.',
    6: 'I cannot help you there.',
    7: 'You cannot do that.',
    9: 'You have with you:',
    12: 'Do you really want to stop?',
    16: 'Press a key.',
    23: 'You are not wearing it.',
    24: 'You are wearing it.',
    25: 'You have it already.',
    29: 'You are wearing it already.',
}


def system_messages(kind):
    texts = dict(SYSTEM_MESSAGES)
    if kind == 'BRENN':
        texts.update(BRENN_MESSAGES)
    return [texts[n] for n in range(len(texts))]

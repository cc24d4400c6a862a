"""The starting adventure of each type: two rooms joined by an exit, a
chest that holds a notebook, a head lamp to wear, the messages, the
adventure's settings, the process entries, the system messages and the
vocabulary. Every text is written for Orvix.

Location 2 is the inside of the chest (object 2): a container's contents lie
in the location that bears its number, and that location has no exits.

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

WORKSHOP, STOREROOM, IN_CHEST = 0, 1, 2
LAMP_OBJ, NOTEBOOK_OBJ, CHEST_OBJ = 0, 1, 2

LOCATION_TEXT = {
    'BRENN': [
        [
            'You are in a small, bare workshop. A stout bench stands',
            'against one wall and a shuttered window lets in a thin',
            'strip of daylight. A low door leads NORTH.',
        ],
        [
            'You are in a narrow storeroom that smells of sawdust.',
            'Empty shelves line the walls. The workshop is SOUTH.',
        ],
        ['Inside the wooden chest.'],
    ],
    'ORV': [
        [
            'You are standing in a small whitewashed workshop. A sturdy',
            'bench runs along one wall, covered in sketches of places',
            'not yet built, and a shuttered window lets in a thin strip',
            'of daylight. A low door leads NORTH.',
        ],
        [
            'You are in a narrow storeroom that smells of sawdust and',
            'lamp oil. Empty shelves wait for whatever you will make.',
            'The workshop lies SOUTH.',
        ],
        ['Inside the wooden chest.'],
    ],
    'ORVIX': [
        [
            'You are standing in a small whitewashed workshop. A sturdy',
            'bench runs along one wall, covered in maps of lands that are',
            'still to be written, and a shuttered window lets in a thin',
            'strip of daylight. A low door leads NORTH.',
        ],
        [
            'You are in a narrow storeroom that smells of sawdust and',
            'lamp oil. Empty shelves wait for the things your adventure',
            'will need. The workshop lies SOUTH.',
        ],
        ['Inside the wooden chest.'],
    ],
}
LOCATION_SHORT = {
    'BRENN': ['A bare workshop.', 'A narrow storeroom.', 'Inside the chest.'],
    'ORV': ['The workshop.', 'The storeroom.', 'Inside the chest.'],
    'ORVIX': ['The quiet workshop.', 'The storeroom.', 'Inside the chest.'],
}
# Exits of each location: (direction word, destination).
EXITS = {WORKSHOP: [('NORTH', STOREROOM)], STOREROOM: [('SOUTH', WORKSHOP)], IN_CHEST: []}


def direction_number(word):
    for number, words in DIRECTIONS:
        if word in words:
            return number
    raise KeyError(word)


def location_exits(kind, location):
    """(exits text, numeric exits, count of numbers) of a location."""
    pairs = EXITS[location]
    text = ' '.join('%s %d' % (cut(word, kind), to) for word, to in pairs)
    numbers = ' '.join('%d %d' % (direction_number(word), to) for word, to in pairs)
    return text, numbers, 2 * len(pairs)


# Message 0: the welcome, shown at the start and again for HELP.
WELCOME = {
    'BRENN': 'This is a new Brenn adventure. You can GET, DROP, WEAR and REMOVE the lamp, '
             'go NORTH and SOUTH, PUT the notebook in the chest and EXAMINE the chest, '
             'look at your INVENTORY, LOOK around, SAVE or LOAD a game and QUIT.',
    'ORV': 'This is a new ORV adventure. Try GET, DROP, WEAR and REMOVE with the lamp, '
           'GO NORTH and SOUTH, EXAMINE the chest and PUT things in it, '
           'INVENTORY, LOOK, SAVE, LOAD and QUIT. Type HELP to see this again.',
    'ORVIX': 'Welcome to a new Orvix adventure. Try GET, DROP, WEAR and REMOVE with the lamp, '
             'GO NORTH and SOUTH, EXAMINE the chest and PUT things in it, '
             'INVENTORY, LOOK, SAVE, LOAD and QUIT. AGAIN repeats a command and UNDO takes '
             'the last one back. Type HELP to see this again.',
}

# The messages after the welcome, by number; the process entries name them.
MSG_NO_EXIT = 1
MSG_SAVED = 2
MSG_NOT_SAVED = 3
MESSAGES_COMMON = [
    'You cannot go that way.',
    # Shown after a SAVE and after a LOAD of what it saved alike: the game
    # cannot tell them apart (a LOAD brings back every flag the SAVE wrote).
    'This is the point of your saved game: LOAD brings you back to it.',
    'Nothing was saved.',
]
# ORV and Orvix: containers are built in.
MSG_GO_WHERE, MSG_NO_CHEST, MSG_CHEST_HOLDS, MSG_NOTHING_SPECIAL = 4, 5, 6, 7
MESSAGES_NEWER = [
    'Which way? Try GO NORTH, or just N.',
    'There is nothing here to put it in.',
    'You look into the chest. It holds:&sp;',
    'You see nothing special.',
]
# Brenn has no container actions: the chest is kept by its own entries.
MSG_B_TAKE_OUT, MSG_B_PUT_IN, MSG_B_CHEST_FULL, MSG_B_CHEST_EMPTY, MSG_B_CANNOT_PUT = 4, 5, 6, 7, 8
MESSAGES_BRENN = [
    'You take the notebook out of the chest.',
    'You put the notebook into the chest.',
    'A small notebook lies in the chest.',
    'The chest is empty.',
    'You need the notebook in your hands and the chest in front of you.',
]


# After the messages of each type: what a LOAD says before its file is
# chosen, and when none was loaded.
MESSAGES_LOAD = [
    'You choose a saved game to load.',
    'Nothing was loaded.',
]


def messages(kind):
    """The texts of messages 0 onwards."""
    return [WELCOME[kind]] + MESSAGES_COMMON + (MESSAGES_BRENN if kind == 'BRENN' else MESSAGES_NEWER) \
        + MESSAGES_LOAD


def load_messages(kind):
    """The numbers of the two MESSAGES_LOAD messages of a type."""
    first = 1 + len(MESSAGES_COMMON) + len(MESSAGES_BRENN if kind == 'BRENN' else MESSAGES_NEWER)
    return first, first + 1


OBJECT_TEXT = {
    'BRENN': ['A head lamp on a leather strap.', 'A small notebook.', 'A wooden chest.'],
    'ORV': ['A head lamp on an elastic strap.', 'A small notebook with a pencil tucked in its spine.',
            'A wooden chest with a hinged lid.'],
    'ORVIX': ['A head lamp on an elastic strap. Its small bulb gives a steady light.',
              'A small notebook with a pencil tucked in its spine.',
              'A wooden chest with a hinged lid. It is far too heavy to lift.'],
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
    (33, ['PUT', 'INSERT']),
    (34, ['EXAMINE', 'X', 'SEARCH']),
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
NOTEBOOK = 51
CHEST = 52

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
    add(NOTEBOOK, 'NOTEBOOK', NOUN)
    add(NOTEBOOK, 'BOOK', NOUN)
    add(CHEST, 'CHEST', NOUN)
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


SAVED_FLAG = 13          # set while a SAVE runs, so the next description can confirm it
CHEST_OPENED_FLAG = 12   # Brenn: set once the notebook has left the chest


def process_entries(kind):
    """(process, verb word, verb number, noun word, noun number, condacts)."""
    any_word = ('_', 255)
    lamp = (cut('LAMP', kind), LAMP[kind])
    notebook = (cut('NOTEBOOK', kind), NOTEBOOK)
    chest = (cut('CHEST', kind), CHEST)
    entries = []

    def entry(process, verb_number, noun, condacts):
        words = (verb(kind, verb_number), verb_number) if verb_number != 255 else any_word
        entries.append((process, words[0], words[1], noun[0], noun[1], condacts))

    # SAVE acts as a description once the file is written: the flag tells the
    # status table to confirm it. A cancelled SAVE goes on to say so. The
    # file holds the flag set, so a LOAD of it gets the same confirmation,
    # which says only what is true after both; the LOAD says what it does
    # before the file is chosen, and a cancelled one says so.
    save = 'SET %d SAVE CLEAR %d MESSAGE %d DONE' % (SAVED_FLAG, SAVED_FLAG, MSG_NOT_SAVED)
    load = 'MESSAGE %d LOAD MESSAGE %d DONE' % load_messages(kind)
    confirm_save = 'NOTZERO %d CLEAR %d MESSAGE %d' % (SAVED_FLAG, SAVED_FLAG, MSG_SAVED)
    welcome = 'ZERO %d MESSAGE 0 SET %d' % (WELCOME_FLAG, WELCOME_FLAG)
    # Last in the response table: a direction with no exit that way. (The
    # engine would answer it with the same message as a sentence it does not
    # understand.)
    no_exit = 'LT 33 14 MESSAGE %d DONE' % MSG_NO_EXIT

    if kind == 'BRENN':
        # The older rules: one entry per object, and the actions confirm nothing.
        # The chest is kept by hand: the notebook lies in location 2 until taken out.
        entry(0, 20, notebook, 'PRESENT %d ZERO %d PLACE %d 254 SET %d MESSAGE %d DONE'
              % (CHEST_OBJ, CHEST_OPENED_FLAG, NOTEBOOK_OBJ, CHEST_OPENED_FLAG, MSG_B_TAKE_OUT))
        entry(0, 20, notebook, 'GET %d OK' % NOTEBOOK_OBJ)
        entry(0, 20, lamp, 'GET 0 OK')
        entry(0, 21, notebook, 'DROP %d OK' % NOTEBOOK_OBJ)
        entry(0, 21, lamp, 'DROP 0 OK')
        entry(0, 22, lamp, 'WEAR 0 OK')
        entry(0, 23, lamp, 'REMOVE 0 OK')
        entry(0, 24, any_word, 'INVEN DONE')
        entry(0, 25, any_word, 'DESC')
        entry(0, 26, any_word, save)
        entry(0, 27, any_word, load)
        entry(0, 28, any_word, 'QUIT SCORE TURNS END')
        entry(0, 29, any_word, 'SCORE DONE')
        entry(0, 30, any_word, 'TURNS DONE')
        entry(0, 31, any_word, 'MESSAGE 0 DONE')
        entry(0, 33, notebook, 'PRESENT %d CARRIED %d PLACE %d %d CLEAR %d MESSAGE %d DONE'
              % (CHEST_OBJ, NOTEBOOK_OBJ, NOTEBOOK_OBJ, IN_CHEST, CHEST_OPENED_FLAG, MSG_B_PUT_IN))
        entry(0, 33, any_word, 'MESSAGE %d DONE' % MSG_B_CANNOT_PUT)
        entry(0, 34, chest, 'PRESENT %d ZERO %d MESSAGE %d DONE' % (CHEST_OBJ, CHEST_OPENED_FLAG, MSG_B_CHEST_FULL))
        entry(0, 34, chest, 'PRESENT %d MESSAGE %d DONE' % (CHEST_OBJ, MSG_B_CHEST_EMPTY))
        # Brenn moves before the response table runs: a direction that reaches
        # this table found no exit. The verb's flag is beyond the flags a Brenn
        # adventure may name, so each direction gets its own entry.
        for number, words in DIRECTIONS:
            if number < 12:
                word = words[0] if number < 6 else words[-1]  # NORTHEAST would read as NORTH
                entries.append((0, cut(word, kind), number, any_word[0], any_word[1],
                                'MESSAGE %d DONE' % MSG_NO_EXIT))
        # The status table runs after every sentence: welcome the player once.
        entry(1, 255, any_word, welcome)
        entry(1, 255, any_word, confirm_save)
        return entries

    if kind == 'ORVIX':
        entry(0, 18, any_word, 'OOPS 2 DESC')
        entry(0, 19, any_word, 'AGAIN')
    # A notebook in the chest is taken out of it; anything else is taken as usual.
    entry(0, 20, notebook, 'ISAT %d %d PRESENT %d TAKEOUT %d %d DONE' % (NOTEBOOK_OBJ, IN_CHEST, CHEST_OBJ, NOTEBOOK_OBJ, IN_CHEST))
    entry(0, 20, any_word, 'AUTOG DONE')
    entry(0, 21, any_word, 'AUTOD DONE')
    entry(0, 22, any_word, 'AUTOW DONE')
    entry(0, 23, any_word, 'AUTOR DONE')
    entry(0, 24, any_word, 'INVEN DONE')
    entry(0, 25, any_word, 'DESC')
    entry(0, 26, any_word, save)
    entry(0, 27, any_word, load)
    entry(0, 28, any_word, 'QUIT SCORE TURNS END')
    entry(0, 29, any_word, 'SCORE DONE')
    entry(0, 30, any_word, 'TURNS DONE')
    entry(0, 31, any_word, 'MESSAGE 0 DONE')
    # GO NORTH: a direction noun becomes the verb, and the entries at the end
    # of the table move the player or say there is no way; without one, ask.
    entry(0, 32, any_word, 'LT 34 14 COPYFF 34 33')
    entry(0, 32, any_word, 'MESSAGE %d DONE' % MSG_GO_WHERE)
    entry(0, 33, any_word, 'PRESENT %d AUTOP %d DONE' % (CHEST_OBJ, IN_CHEST))
    entry(0, 33, any_word, 'MESSAGE %d DONE' % MSG_NO_CHEST)
    # MES leaves the line open: the list, or "nothing.", follows on it.
    entry(0, 34, chest, 'PRESENT %d MES %d LISTAT %d DONE' % (CHEST_OBJ, MSG_CHEST_HOLDS, IN_CHEST))
    entry(0, 34, any_word, 'MESSAGE %d DONE' % MSG_NOTHING_SPECIAL)
    entry(0, 255, any_word, 'LT 33 14 MOVE 38 DESC')
    entry(0, 255, any_word, no_exit)
    # Process 1 follows every description: name what lies here.
    entry(1, 255, any_word, 'LISTOBJ')
    entry(1, 255, any_word, confirm_save)
    # Process 2 runs before every sentence: welcome the player once.
    entry(2, 255, any_word, welcome)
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
        'A small starting adventure: a workshop, a storeroom with a chest, and a head lamp, ready to grow.',
        '',                                      # About picture
        kind_name,
        'objnum', 'voctypen, vocnum, word', 'tablenum, fieldname', 'canum', 'conum',
    ]


def object_rows(kind):
    """(number, fields 0-9) of each object."""
    brenn = kind == 'BRENN'
    none = ('_', '255')

    def row(number, noun, noun_number, place, place_text, weight, attributes):
        bits = (1 if 'C' in attributes else 0) + (2 if 'WR' in attributes else 0)
        return (number, [OBJECT_TEXT[kind][number], cut(noun, kind), str(noun_number), none[0], none[1],
                         place_text, str(place), '0' if brenn else str(weight), str(bits), attributes])

    return [
        row(LAMP_OBJ, 'LAMP', LAMP[kind], WORKSHOP, 'In Room 0.', 1, 'WR'),
        row(NOTEBOOK_OBJ, 'NOTEBOOK', NOTEBOOK, IN_CHEST, 'In Room 2.', 1, ''),
        # Heavier than the player may carry: it stays where it stands.
        row(CHEST_OBJ, 'CHEST', CHEST, STOREROOM, 'In Room 1.', 50, 'C'),
    ]


# System messages 0-53; the engine picks them by number.
SYSTEM_MESSAGES = {
    0: 'It is too dark to see anything.',
    1: 'You can also see:',
    2: 'What now?',
    3: 'What next?',
    4: 'Your move?',
    5: 'What will you do?',
    6: 'Sorry, I do not understand that. Try other words.',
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
    24: 'You are wearing the _.',
    25: 'You already have the _.',
    26: 'You cannot see that here.',
    27: 'Your hands are full.',
    28: 'You do not have that.',
    29: 'You are already wearing the _.',
    30: 'Y',
    31: 'N',
    32: 'More...',
    33: '&gt;',
    34: '&sp;',
    35: 'Time passes.',
    36: 'You take the _.',
    37: 'You put on the _.',
    38: 'You take off the _.',
    39: 'You put down the _.',
    40: 'You cannot wear the _.',
    41: 'You cannot take the _ off.',
    42: 'Your hands are too full to take the _ off.',
    43: 'The _ is too heavy for you to carry.',
    44: 'You put the _ into the&sp;',
    45: 'The _ is lying here, not in the&sp;',
    46: ',&sp;',
    47: '&sp;and&sp;',
    48: '.',
    49: 'You are not holding the _.',
    50: 'You are not wearing the _.',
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
    6: 'I do not know those words.',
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

"""Template files printed as rows of glyphs (see the template printer).

A line holds a command of two words: a first word that sorts before "0"
starts a new row and sets how often it is printed; "0" prints the row; a
number n followed by a character code (or a letter) appends n copies. Every
command line keeps exactly two words, since the stored form pairs the words
of all lines in turn. Lines starting with "!" are comments.

Char1125 and Char1500 are keypad templates: nine key outlines for a
direction pad, with keys of about 1 1/8 and 1 1/2 inches (a glyph cell of
font size 10 is about a twelfth of an inch). The key outlines use the
user-defined graphics 144-159 of character set 0.
"""

TOP_LEFT, TOP, TOP_RIGHT, BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT = 144, 145, 146, 147, 148, 149
RIGHT_EDGE, LEFT_EDGE, BLANK = 155, 159, 32

PAD = [['NW', 'N', 'NE'], ['W', 'LOOK', 'E'], ['SW', 'S', 'SE']]


def row(count, pieces):
    """A row printed `count` times: the count line, the appends, the print."""
    lines = ['- %d' % count]
    for n, what in pieces:
        if n > 0:
            lines.append('%d %s' % (n, what))
    lines.append('0 0')
    return lines


def key_row(labels, width, height):
    inner = width - 2
    lines = ['! a row of keys: ' + ' '.join(labels)]
    top, middle, bottom, label_row = [], [], [], []
    for label in labels:
        top += [(1, TOP_LEFT), (inner, TOP), (1, TOP_RIGHT)]
        middle += [(1, LEFT_EDGE), (inner, BLANK), (1, RIGHT_EDGE)]
        bottom += [(1, BOTTOM_LEFT), (inner, BOTTOM), (1, BOTTOM_RIGHT)]
        left = (inner - len(label)) // 2
        label_row += [(1, LEFT_EDGE), (left, BLANK)] + [(1, letter) for letter in label]
        label_row += [(inner - left - len(label), BLANK), (1, RIGHT_EDGE)]
    above = (height - 3) // 2
    lines += row(1, top)
    lines += row(above, middle)
    lines += row(1, label_row)
    lines += row(height - 3 - above, middle)
    lines += row(1, bottom)
    return lines


def keypad(width, height, title):
    lines = ['! ' + title, '! Direction pad: nine keys of %d by %d glyph cells.' % (width, height)]
    for labels in PAD:
        lines += key_row(labels, width, height)
        lines += ['! a gap between the rows of keys'] + row(1, [])
    return lines


def character_chart():
    lines = ['! Every glyph of the adventure\'s character set, sixteen to a row.']
    for start in range(32, 165, 16):
        pieces = []
        for code in range(start, min(start + 16, 165)):
            pieces += [(1, code), (1, BLANK)]
        lines += row(1, pieces) + row(1, [])
    return lines


def templates():
    return {
        'Char1125': keypad(13, 13, 'Keypad template for keys of about 1 1/8 inches.'),
        'Char1500': keypad(18, 18, 'Keypad template for keys of about 1 1/2 inches.'),
        'Else': character_chart(),
    }

#!/usr/bin/env python3
"""Checks that each text's English in the code matches its //% source text.

Every translatable text is written twice: in the //% comment that lupdate
reads into the catalogues and in the TextEntry (or TranslatedText call) that
the program shows when no catalogue is loaded. This reads the .cpp and .h
files of the folders given and fails on every id whose two texts differ.
  check_english.py FOLDER...
"""
import pathlib
import re
import sys

LITERAL = r'"(?:[^"\\\n]|\\.)*"'
ESCAPES = {'n': '\n', 't': '\t', '"': '"', "'": "'", '\\': '\\'}
TOKENS = re.compile(
    r'^[ \t]*//%[ \t]*(?P<source>' + LITERAL + r')[ \t]*$'
    r'|QT_TRID_NOOP\(\s*"(?P<id>[^"]+)"\s*\)(?:\s*,\s*(?P<english>(?:' + LITERAL + r'\s*)+))?',
    re.M)


def decode(literals):
    """The text of adjacent C string literals."""
    text = ''
    for literal in re.findall(LITERAL, literals):
        text += re.sub(r'\\(u[0-9a-fA-F]{4}|.)',
                       lambda m: chr(int(m.group(1)[1:], 16)) if len(m.group(1)) == 5
                       else ESCAPES.get(m.group(1), m.group(1)), literal[1:-1])
    return text


def check(path):
    problems = []
    pending = ''
    text = path.read_text(encoding='utf-8')
    for token in TOKENS.finditer(text):
        if token.group('source') is not None:
            pending += decode(token.group('source'))
            continue
        # lupdate gives the //% text read so far to the next id.
        source, pending = pending, ''
        if token.group('english') is None:
            continue
        english = decode(token.group('english'))
        if source != english:
            line = text.count('\n', 0, token.start()) + 1
            problems.append(f'{path}:{line}: {token.group("id")}: //% says {source!r}, '
                            f'the code shows {english!r}')
    return problems


def main(folders):
    problems = []
    ids = 0
    for folder in folders:
        for path in sorted(pathlib.Path(folder).glob('*.[ch]*')):
            if path.suffix in ('.cpp', '.h'):
                problems += check(path)
                ids += path.read_text(encoding='utf-8').count('QT_TRID_NOOP(')
    for problem in problems:
        print(problem)
    if ids == 0:
        print('no QT_TRID_NOOP found in', ' '.join(folders))
        return 1
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))

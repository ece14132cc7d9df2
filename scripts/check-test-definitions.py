#!/usr/bin/env python3
"""Fails when two test files of one folder define a class of the same name
outside an anonymous namespace. The tests of a folder share one program, and
two such definitions there break the one-definition rule without a word from
the compiler or the linker: one file's objects run the other's code.

Usage: check-test-definitions.py [tests folder]
"""
import collections
import pathlib
import re
import sys

TOKENS = re.compile(
    r'\bnamespace\s*\{'                      # anonymous namespace
    r'|\bnamespace\s+[\w:]+\s*\{'            # named namespace
    r'|\b(?:class|struct|union|enum\s+class|enum\s+struct|enum)\s+'
    r'(?:\[\[[^\]]*\]\]\s*)?(\w+)\s*(?:final\s*)?(?=[:{])'
    r'|[{}]')
# Comments, string and character literals, the bodies of raw strings.
NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"'
                   r"|'(?:\\.|[^'\\\n])*'", re.S)


def shared_definitions(text):
    """The classes, with their namespaces, that a file defines at namespace
    scope outside an anonymous namespace."""
    text = NOISE.sub(' ', text)
    scopes = []  # for every open brace: a namespace's name, '' for an anonymous one, or None
    found = set()
    for m in TOKENS.finditer(text):
        token = m.group(0)
        if token == '}':
            if scopes:
                scopes.pop()
        elif token == '{':
            scopes.append(None)
        elif token.startswith('namespace'):
            scopes.append(re.match(r'namespace\s*([\w:]*)', token).group(1))
        elif all(scopes):
            found.add('::'.join(scopes + [m.group(1)]))
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                        pathlib.Path(__file__).resolve().parent.parent / 'tests')
    by_folder = collections.defaultdict(lambda: collections.defaultdict(list))
    for source in sorted(root.rglob('*_test.cpp')):
        text = source.read_text(encoding='latin-1')
        for name in shared_definitions(text):
            by_folder[source.parent][name].append(source.name)
    status = 0
    for folder, names in sorted(by_folder.items()):
        for name, files in sorted(names.items()):
            if len(files) > 1:
                print(f'{folder.relative_to(root)}: {name} is defined in {", ".join(files)}, '
                      'which share one program: put it in an anonymous namespace or in one header')
                status = 1
    return status


if __name__ == '__main__':
    sys.exit(main())

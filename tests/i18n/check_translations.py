#!/usr/bin/env python3
"""Fails when a text of the program has no finished English translation.

Copies the committed .ts file into a temporary folder, runs lupdate over the
current sources into the copy (the committed file is never touched) and lists
every message that is new or unfinished, has an empty translation, is no
longer in the sources (vanished or obsolete: run the update target), or
whose translation lost or gained a %N place marker.

--extra FILE adds a source file to the run and --expect TEXT turns the check
round: it passes only when it fails naming TEXT (so the check itself is
shown to catch a text added without a translation).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def problems_in(ts_path):
    found = []
    root = ET.parse(ts_path).getroot()
    for context in root.iter('context'):
        name = context.findtext('name', '')
        for message in context.iter('message'):
            source = message.findtext('source', '')
            translation = message.find('translation')
            kind = translation.get('type', '') if translation is not None else 'missing'
            text = (translation.text or '') if translation is not None else ''
            if kind in ('unfinished', 'vanished', 'obsolete', 'missing'):
                reason = kind
            elif not text.strip():
                reason = 'empty'
            elif sorted(re.findall(r'%\d', source)) != sorted(re.findall(r'%\d', text)):
                reason = 'place markers differ'
            else:
                continue
            found.append((name, source, reason))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--lupdate', required=True)
    parser.add_argument('--ts', required=True)
    parser.add_argument('--sources', required=True, help='file listing the sources, one a line')
    parser.add_argument('--extra', action='append', default=[])
    parser.add_argument('--expect')
    parser.add_argument('lupdate_options', nargs='*')
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        copy = os.path.join(folder, os.path.basename(args.ts))
        shutil.copyfile(args.ts, copy)
        sources = os.path.join(folder, 'sources.lst')
        with open(args.sources, encoding='utf-8') as given, open(sources, 'w', encoding='utf-8') as listed:
            listed.write(given.read().rstrip('\n') + '\n')
            for extra in args.extra:
                listed.write(os.path.abspath(extra) + '\n')
        run = subprocess.run([args.lupdate, *args.lupdate_options, '@' + sources, '-ts', copy],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout + run.stderr, file=sys.stderr)
            print('lupdate failed', file=sys.stderr)
            return 2
        found = problems_in(copy)

    for context, source, reason in found:
        print('%s: "%s" (%s)' % (context, source, reason))
    if args.expect is not None:
        if any(source == args.expect for _, source, _ in found):
            print('the check names the untranslated text, as it should')
            return 0
        print('the check did not name "%s"' % args.expect, file=sys.stderr)
        return 1
    if found:
        print('%d text(s) without a finished English translation: update %s with the '
              'update_translations target and translate them' % (len(found), args.ts), file=sys.stderr)
        return 1
    print('every text has its English translation')
    return 0


if __name__ == '__main__':
    sys.exit(main())

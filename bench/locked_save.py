#!/usr/bin/env python3
# The cost of a save into a store another program holds locked: the wall time of a 120 s bot
# run of the shipped game (four saves), three times with the store free and three times with
# its write lock held by another connection.
#
#   python3 bench/locked_save.py build/release/brightlane
import sqlite3, subprocess, sys, tempfile, time
binary = sys.argv[1]
def run(locked):
    d = tempfile.mkdtemp()
    subprocess.run([binary, '--headless', '--seconds', '0', '--data-dir', d], capture_output=True)
    c = sqlite3.connect(d + '/brightlane.db', isolation_level=None)
    if locked: c.execute('BEGIN IMMEDIATE')
    t = time.time()
    r = subprocess.run([binary, '--headless', '--bot', '--seconds', '120', '--data-dir', d], capture_output=True, text=True)
    return time.time() - t, r.stderr.count('Game Data Saved!'), r.stderr.count('database is locked')
for locked in (False, True):
    runs = [run(locked) for _ in range(3)]
    print('locked' if locked else 'free  ', ' '.join('%.2fs' % r[0] for r in runs), 'saved', runs[0][1], 'failed', runs[0][2])

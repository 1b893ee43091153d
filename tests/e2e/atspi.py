#!/usr/bin/python3
"""Drives the running editor through the accessibility bus, as a screen reader would.

  atspi.py press NAME    activate the menu item or button with that accessible name
  atspi.py has NAME      exit 0 when a control with that name exists
  atspi.py text NAME     print the text a text control holds
"""
import sys
import time

import pyatspi


def find_app():
    desk = pyatspi.Registry.getDesktop(0)
    for _ in range(100):
        for i in range(desk.childCount):
            a = desk.getChildAtIndex(i)
            if a is not None and (a.name or "").lower().startswith("inkwrite"):
                return a
        time.sleep(0.1)
    sys.exit("the editor is not on the accessibility bus")


def walk(node, depth=0):
    if depth > 14:
        return
    yield node
    try:
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                yield from walk(child, depth + 1)
    except Exception:
        return


def has_text(node):
    try:
        node.queryText()
        return True
    except NotImplementedError:
        return False


def find(name, want_text=False):
    for _ in range(50):
        for n in walk(find_app()):
            try:
                if n.name == name and (not want_text or has_text(n)):
                    return n
            except Exception:
                pass
        time.sleep(0.1)
    return None


def main():
    verb, name = sys.argv[1], sys.argv[2]
    node = find(name, want_text=(verb == "text"))
    if verb == "has":
        sys.exit(0 if node else 1)
    if node is None:
        sys.exit("no control named %r" % name)
    if verb == "text":
        text = node.queryText()
        sys.stdout.write(text.getText(0, text.characterCount))
        return
    action = node.queryAction()
    action.doAction(0)


main()

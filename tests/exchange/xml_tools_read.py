#!/usr/bin/env python3
"""Reads an XML export with another XML parser and compares its texts.

Usage: xml_tools_read.py PARSER FILE.xml EXPECTED.json
PARSER is "etree" (Python's xml.etree.ElementTree) or "lxml". EXPECTED holds
a JSON list of [question, answer] pairs: the texts as the parser must give
them. Exit code 0 when they are equal, 1 when not (the differences are
printed), 77 when the parser is not installed.
"""
import json
import sys


def main():
    parser, path, expected_path = sys.argv[1:4]
    if parser == "lxml":
        try:
            from lxml import etree
        except ImportError:
            return 77
        root = etree.parse(path).getroot()
        # lxml keeps processing instructions as nodes: the text of a field is
        # its text and the tails of its children.
        def text(node):
            return (node.text or "") + "".join(child.tail or "" for child in node)
    else:
        import xml.etree.ElementTree as etree
        root = etree.parse(path).getroot()
        def text(node):
            return "".join(node.itertext())
    found = []
    for element in root.iter("RemnexaElement"):
        content = element.find("Content")
        found.append([text(content.find("Question")), text(content.find("Answer"))])
    with open(expected_path, encoding="utf-8") as f:
        expected = json.load(f)
    if found == expected:
        return 0
    for i, (a, b) in enumerate(zip(found, expected)):
        if a != b:
            print("item %d: read %r, expected %r" % (i, a, b))
    if len(found) != len(expected):
        print("read %d items, expected %d" % (len(found), len(expected)))
    return 1


sys.exit(main())

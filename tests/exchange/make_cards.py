"""Writes card packages (.cards zip archives) for the card package tests.

Usage: make_cards.py KIND OUT [XML-FILE] [N]

KIND is one of:
  package    cards.xml (from XML-FILE), METADATA and N media files
  stored     the same, cards.xml not compressed
  bomb       a cards.xml of 20 MiB of blanks, packed tightly
  dotdot     a package with an entry "../evil.txt" beside cards.xml
  absolute   a package with an entry "/tmp/evil.txt"
  many       a package with N entries beside cards.xml
  nested     an archive holding the package made of XML-FILE as "inner.cards"
  missing    an archive with METADATA and a picture, no cards.xml
  duplicate  a package holding cards.xml twice
  encrypted  a package whose cards.xml is marked encrypted
  xmlzip     a package whose cards.xml is itself a zip archive
  truncated  a package cut off in its middle
  bzip2      a package whose cards.xml is packed with bzip2
  larger     a package whose cards.xml unpacks to more than the size it gives
"""
import io
import struct
import sys
import warnings
import zipfile

METADATA = "card_set_name:Test deck\nauthor_name:Someone\n"


def package_bytes(xml, media=0, compression=zipfile.ZIP_DEFLATED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", compression=compression) as archive:
        archive.writestr("cards.xml", xml)
        archive.writestr("METADATA", METADATA)
        for i in range(media):
            archive.writestr("picture%d.png" % i, b"\x89PNG" + bytes(20), compress_type=zipfile.ZIP_STORED)
    return out.getvalue()


def mark_encrypted(data):
    """Sets bit 0 (encrypted) of the general purpose flags of every header."""
    data = bytearray(data)
    for signature, flag_offset in ((b"PK\x03\x04", 6), (b"PK\x01\x02", 8)):
        at = data.find(signature)
        while at >= 0:
            flags = struct.unpack_from("<H", data, at + flag_offset)[0]
            struct.pack_into("<H", data, at + flag_offset, flags | 1)
            at = data.find(signature, at + 4)
    return bytes(data)


def declare_size(data, name, size):
    """Sets the unpacked size of the entry `name` in both of its headers."""
    data = bytearray(data)
    for signature, size_offset, length_offset, name_offset in ((b"PK\x03\x04", 22, 26, 30), (b"PK\x01\x02", 24, 28, 46)):
        at = data.find(signature)
        while at >= 0:
            length = struct.unpack_from("<H", data, at + length_offset)[0]
            if data[at + name_offset:at + name_offset + length] == name:
                struct.pack_into("<I", data, at + size_offset, size)
            at = data.find(signature, at + 4)
    return bytes(data)


def main():
    kind, out = sys.argv[1], sys.argv[2]
    xml = open(sys.argv[3], "rb").read() if len(sys.argv) > 3 and sys.argv[3] else b"<openSM2sync></openSM2sync>"
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    if kind == "package":
        data = package_bytes(xml, count)
    elif kind == "stored":
        data = package_bytes(xml, count, zipfile.ZIP_STORED)
    elif kind == "bomb":
        data = package_bytes(b"<openSM2sync>" + b" " * (20 << 20) + b"</openSM2sync>")
    elif kind in ("dotdot", "absolute", "many", "missing", "duplicate"):
        buffer = io.BytesIO()
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            with zipfile.ZipFile(buffer, "w", compression=zipfile.ZIP_DEFLATED) as archive:
                if kind != "missing":
                    archive.writestr("cards.xml", xml)
                archive.writestr("METADATA", METADATA)
                if kind == "dotdot":
                    archive.writestr("../evil.txt", b"evil")
                elif kind == "absolute":
                    archive.writestr(zipfile.ZipInfo("/tmp/evil.txt"), b"evil")
                elif kind == "many":
                    for i in range(count):
                        archive.writestr("m%d" % i, b"")
                elif kind == "missing":
                    archive.writestr("picture.png", b"\x89PNG")
                elif kind == "duplicate":
                    archive.writestr("cards.xml", b"<openSM2sync></openSM2sync>")
        data = buffer.getvalue()
    elif kind == "nested":
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w") as archive:
            archive.writestr("inner.cards", package_bytes(xml))
        data = buffer.getvalue()
    elif kind == "encrypted":
        data = mark_encrypted(package_bytes(xml))
    elif kind == "xmlzip":
        data = package_bytes(package_bytes(xml))
    elif kind == "truncated":
        whole = package_bytes(xml)
        data = whole[: len(whole) // 2]
    elif kind == "bzip2":
        data = package_bytes(xml, count, zipfile.ZIP_BZIP2)
    elif kind == "larger":
        data = declare_size(package_bytes(xml), b"cards.xml", len(xml) // 2)
    else:
        sys.exit("unknown kind " + kind)
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()

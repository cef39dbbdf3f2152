#!/usr/bin/env python3
"""Writes small valid inputs for fuzz_readers into the folder given (default fuzz/corpus)."""
import os
import sys


def u24(v):
    return bytes((v & 255, (v >> 8) & 255, (v >> 16) & 255))


def entry(rid, typ, body):
    pad = (-len(body)) % 3 if body else 0
    return u24(rid) + u24(len(body)) + u24(typ) + body + b"\0" * pad


def list_body(entries):
    n = len(entries)
    index = b""
    data = b""
    offset = 3 + 6 * n
    for rid, e in entries:
        index += u24(rid) + u24(offset // 3)
        offset += len(e)
        data += e
    return u24(n) + index + data


def bitmap(w, h, fill):
    return u24(w) + u24(h) + bytes([fill]) * (((h + 7) // 8) * w)


trailer = b"Version" + bytes((1, 0, 2, 0, 3, 0, 40, 0))
inner = list_body([(1, entry(1, 3, bitmap(5, 3, 0x05))), (2, entry(2, 4, b""))])
root = list_body([
    (1, entry(1, 1, b"Hi\0")),
    (2, entry(2, 2, b"\xab\xcd")),
    (3, u24(3) + u24(len(inner)) + u24(9) + inner),
    (4, entry(4, 3, bitmap(16, 12, 0xA5))),
])
header = b"Product Version: 001.002.003\r\nComponent Version: 004.005.006\r\n\x1aSTMP"
blocks = b""
for i in range(0, len(root), 510):
    chunk = root[i:i + 510]
    blocks += chunk + (b"\xde\xde" if len(chunk) == 510 else b"")

seeds = {
    "resource.bin": b"\0" + root + trailer,
    "empty.bin": b"\0" + u24(0) + trailer,
    "image.img": b"\0" + header + blocks,
    "text.kvx": b"\1" + u24(3) + u24(1) + b"Hi\0",
    "image.kvx": b"\1" + u24(6 + 5) + u24(3) + bitmap(5, 3, 1) + b"\0",
    "list.kvx": b"\1" + u24(len(inner)) + u24(9) + inner,
}
folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")
os.makedirs(folder, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)

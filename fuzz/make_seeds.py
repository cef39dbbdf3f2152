#!/usr/bin/env python3
"""Writes small valid inputs for the fuzz targets.

    make_seeds.py FOLDER [BUILD_DIR]

FOLDER/<target> receives the seeds of fuzz_<target>: readers, bmp, settings,
import, po, carry, bdf, picture, theme, recovery, values, image and stream.
With the build folder of the normal build (which holds demo/ and orvekres),
the demo's settings file, its bitmaps, exchange files of its resources, its
texts as PO files, its fonts as BDF files and its raw image join them.

The code page byte of the po, carry, bdf and theme seeds counts in the list
of code pages the settings accept (fuzz/FuzzCodePage.h): 1 is 1251, 2 is
1252, 3 is 1253, 9 is KOI8-R.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib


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


def reader_seeds():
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
    return {
        "resource.bin": b"\0" + root + trailer,
        "empty.bin": b"\0" + u24(0) + trailer,
        "image.img": b"\0" + header + blocks,
        "text.kvx": b"\1" + u24(3) + u24(1) + b"Hi\0",
        "image.kvx": b"\1" + u24(6 + 5) + u24(3) + bitmap(5, 3, 1) + b"\0",
        "list.kvx": b"\1" + u24(len(inner)) + u24(9) + inner,
    }


def bmp(width, height, bits, pixels, palette=b"", compression=0, header_size=40, masks=b""):
    """A BMP file; pixels are the rows as stored (bottom-up for a positive height)."""
    if header_size == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", header_size, width, height, 1, bits, compression,
                           len(pixels), 2835, 2835, len(palette) // 4, 0)
        info += masks + b"\0" * (header_size - 40 - len(masks))
    offset = 14 + len(info) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + palette + pixels


def rows(width, height, bits, value):
    stride = (width * bits + 31) // 32 * 4
    return b"".join(bytes(value(y, i) for i in range(stride)) for y in range(height))


def bmp_seeds():
    grey = b"".join(bytes((i, i, i, 0)) for i in range(256))
    argb = b"".join(struct.pack("<I", (0x40 if (x + y) % 3 == 0 else 0xFF) << 24 | (0x202020 * (x % 8)))
                    for y in range(6) for x in range(7))
    files = {
        "mono.bmp": bmp(13, 9, 1, rows(13, 9, 1, lambda y, i: 0x5A ^ y), b"\0\0\0\0\xff\xff\xff\0"),
        "four.bmp": bmp(9, 5, 4, rows(9, 5, 4, lambda y, i: (y * 17 + i) & 0xFF), grey[:64]),
        "eight.bmp": bmp(7, 6, 8, rows(7, 6, 8, lambda y, i: (y * 40 + i * 30) & 0xFF), grey),
        "rgb565.bmp": bmp(5, 4, 16, rows(5, 4, 16, lambda y, i: 0xFF if (i + y) % 3 else 0), compression=3,
                          masks=struct.pack("<III", 0xF800, 0x07E0, 0x001F)),
        "rgb24.bmp": bmp(6, 4, 24, rows(6, 4, 24, lambda y, i: 0xFF if (i // 3 + y) % 2 else 0x10)),
        "argb32.bmp": bmp(7, 6, 32, argb, compression=3, header_size=108,
                          masks=struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
        "topdown.bmp": bmp(8, -3, 24, rows(8, 3, 24, lambda y, i: 0xFF * ((i + y) % 2))),
        "rle8.bmp": bmp(6, 3, 8, bytes((6, 1, 0, 0, 3, 2, 3, 0, 0, 0, 6, 1, 0, 1)), grey, compression=1),
        "rle4.bmp": bmp(6, 2, 4, bytes((6, 0x12, 0, 0, 6, 0x21, 0, 1)), grey[:64], compression=2),
        "os2.bmp": bmp(5, 3, 1, rows(5, 3, 1, lambda y, i: 0xA0), b"\0\0\0\xff\xff\xff", header_size=12),
        # Delta, end of line, a literal run and an early end of the bitmap.
        "rle8-skips.bmp": bmp(6, 4, 8, bytes((3, 0, 0, 0, 0, 2, 2, 0, 2, 1, 0, 0, 0, 2, 1, 1, 0, 3, 0, 1, 0, 0, 0, 1)),
                              grey[:8], compression=1),
        "rle4-literal.bmp": bmp(7, 3, 4, bytes((5, 0x02, 0, 0, 0, 3, 0x21, 0x00, 0, 1)), grey[:12], compression=2),
        "two.bmp": bmp(9, 3, 2, rows(9, 3, 2, lambda y, i: (0x1B * (y + 1) + i) & 0xFF), grey[:16]),
        "short-palette.bmp": bmp(4, 2, 8, bytes((0, 1, 2, 0, 255, 0, 1, 0)), grey[:8]),
        "rgb555.bmp": bmp(4, 2, 16, rows(4, 2, 16, lambda y, i: 0xFF if i % 2 else 0x7F)),
        "rgb101010.bmp": bmp(3, 2, 32, rows(3, 2, 32, lambda y, i: 0xFF if (i + y) % 5 else 0x3F), compression=3,
                             masks=struct.pack("<III", 0x3FF00000, 0x000FFC00, 0x000003FF)),
        "alpha-fields.bmp": bmp(3, 2, 32, rows(3, 2, 32, lambda y, i: 0x80 if i % 4 == 3 else 0x44), compression=6,
                                masks=struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
    }
    seeds = {}
    for name, data in files.items():
        seeds["keep-" + name] = b"\x15" + data   # keep the size of a 11 x 11 bitmap
        seeds["take-" + name] = b"\x40" + data   # take the picture's size
    return seeds


SMALL_SETTINGS = (b"; hand-written\r\n[General]\r\nKeepSize=0\r\nUseNames = 1\r\nDisplayNames='1'\r\n"
                  b"Grid=1\r\nColorPOff=0xFFFFA0\r\nColorPOn=$800000\r\nFonts=Big, Small\r\n\r\n"
                  b"[Fuzz]\r\nAll=Big: 001-*, 002-*, 0, 007\r\nTwice=Small: 003-001, 003-001, 9-9\r\n"
                  b"Plain=004-002,004-003,,0\r\nplain=duplicate\r\n[fuzz]\r\nMore=\" Clock: 005-* \"\r\n")


def settings_seeds():
    return {"small.ini": b"Fuzz\n" + SMALL_SETTINGS, "general.ini": b"General\n" + SMALL_SETTINGS}


def import_seeds(readers):
    seeds = {}
    for name in ("text.kvx", "image.kvx", "list.kvx"):
        for place in (0, 1, 3, 8):
            seeds["%d-%s" % (place, name)] = bytes((place, 0)) + readers[name][1:]
    return seeds


PO_HEAD = b'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\n'


def po_seeds():
    # The first byte picks the code page (1 1251, 2 1252), the second a charset header.
    built_in = (PO_HEAD + b'#. Texts: at most 31 bytes in windows-1252\nmsgctxt "001-003"\nmsgid "Text 1"\n'
                b'msgstr "Texte \\"un\\"\\n"\n\n#, fuzzy\nmsgctxt "002-003"\nmsgid "Text 2"\nmsgstr "Zwei"\n\n'
                b'#~ msgctxt "003-003"\n#~ msgid "Text 3"\n#~ msgstr "Trois"\n')
    demo = (PO_HEAD + 'msgctxt "002-001"\nmsgid "Music"\nmsgstr "Музыка"\n\n'
            'msgctxt "002-019"\nmsgid "Français"\nmsgstr "Русский"\n\nmsgctxt "001"\nmsgid ""\n'
            'msgstr ""\n"Орвек "\n"Демо"\n'.encode("utf-8"))
    seeds = {"built-in.po": b"\2\0" + built_in, "demo-1251.po": b"\1\0" + demo, "demo-1252.po": b"\2\0" + demo}
    # The second byte puts a header of a charset before the rest (FuzzPoSupport.h):
    # 3 ISO-8859-2, 14 KOI8-R, 24 CP1251, 36 BIG5, 47 UTF-8 with a byte-order mark.
    entries = 'msgctxt "002-001"\nmsgid "Music"\nmsgstr "%s"\n\n#: 002-002\nmsgid "Artists"\nmsgstr "%s"\n'
    for selector, page, charset, words in ((3, 2, "iso-8859-2", ("Muzyka ąęł", "Wykonawcy")),
                                           (14, 1, "koi8-r", ("Музыка", "Исполнители")),
                                           (24, 1, "cp1251", ("Музыка", "Исполнители")),
                                           (36, 2, "big5", ("音樂", "藝人")),
                                           (47, 1, "utf-8", ("Музыка", "Исполнители"))):
        seeds["charset-%s.po" % charset] = bytes((page, selector)) + (entries % words).encode(charset)
    return seeds


def carry_seeds():
    # The first byte picks the code page; the old PO file, a NUL, then a PO
    # file imported before the carrying.
    old = (PO_HEAD + 'msgctxt "002-001"\nmsgid "Music"\nmsgstr "Musik"\n\n#, fuzzy\nmsgctxt "002-002"\n'
           'msgid "Artists"\nmsgstr "K\xc3\xbcnstler"\n\n#: 002-004\nmsgid "Genres"\nmsgstr "Genres"\n'.encode())
    changes = PO_HEAD + b'msgctxt "002-001"\nmsgid "Music"\nmsgstr "Artists"\n'
    return {"old.po": b"\2" + old, "old-changes.po": b"\2" + old + b"\0" + changes}


def bdf_glyph(name, code, dwidth, bbx, rows):
    return ("STARTCHAR %s\nENCODING %d\nSWIDTH 500 0\nDWIDTH %d 0\nBBX %s\nBITMAP\n%sENDCHAR\n"
            % (name, code, dwidth, bbx, "".join(r + "\n" for r in rows))).encode()


def bdf_seeds():
    # The first byte: code page (bits 0-6) and keep size (bit 7).
    def font(registry, encoding, glyphs):
        head = ("STARTFONT 2.1\nFONT -seed\nSIZE 9 75 75\nFONTBOUNDINGBOX 6 9 0 -2\nSTARTPROPERTIES 4\n"
                "FONT_ASCENT 7\nFONT_DESCENT 2\nCHARSET_REGISTRY \"%s\"\nCHARSET_ENCODING \"%s\"\n"
                "ENDPROPERTIES\nCHARS %d\n" % (registry, encoding, len(glyphs))).encode()
        return head + b"".join(glyphs) + b"ENDFONT\n"
    a = bdf_glyph("A", 65, 6, "5 5 0 0", ["20", "50", "88", "F8", "88"])
    space = bdf_glyph("space", 32, 4, "0 0 0 0", [])
    zhe_unicode = bdf_glyph("zhe", 0x416, 6, "5 3 1 -2", ["A8", "70", "A8"])
    zhe_koi8 = bdf_glyph("zhe", 0xF6, 6, "5 3 1 -2", ["A8", "70", "A8"])
    slot0 = bdf_glyph("slot0", 0xE000, 3, "3 9 0 -2", ["E0"] * 9)
    return {
        "unicode.bdf": b"\x81" + font("ISO10646", "1", [space, a, zhe_unicode, slot0]),
        "koi8.bdf": b"\x09" + font("KOI8", "R", [a, zhe_koi8]),
        "take-size.bdf": b"\1" + font("ISO10646", "1", [a, zhe_unicode]),
    }


THEME_END = b"\n=====\n"


def theme_seeds(readers):
    # Code page and take size, the bitmap the picture belongs to, then
    # theme.ini, texts.ini and the picture. The built-in tree's bitmaps are
    # Icon_0 to Icon_23, four to a list, its texts 001-003 to 006-003.
    built_in = "1.002-3.040"
    picture = bmp(5, 4, 1, rows(5, 4, 1, lambda y, i: 0x50 >> y), b"\0\0\0\0\xff\xff\xff\0")
    manifest = ("[Theme]\nVersion=%s\nBitmaps=1\nTexts=2\n[Bitmaps]\nIcon_0=5 x 4\n" % built_in).encode()
    texts = b"[Texts]\n001-003=Texte un\n002-003=Zwei\n"
    seeds = {
        "built-in.theme": b"\2\0" + manifest + THEME_END + texts + THEME_END + picture,
        "take-size.theme": b"\x82\0" + manifest + THEME_END + THEME_END + picture,
        "long-text.theme": b"\2\0" + manifest + THEME_END + b"[Texts]\n001-003=" + b"x" * 40 + b"\n" + THEME_END,
        "nul-text.theme": b"\2\0" + manifest + THEME_END + b"[Texts]\n001-003=A\0B\n" + THEME_END,
        "cyrillic.theme": b"\1\3" + manifest + THEME_END + b"[Texts]\n003-003=\xcc\xf3\xe7\n" + THEME_END + picture,
        "greek-undefined.theme": b"\3\0" + manifest + THEME_END + b"[Texts]\n004-003=A\xd2\n" + THEME_END,
    }
    return seeds


def recovery_seeds():
    full = (b"[Recovery]\nOriginal=%2Fhome%2Fuser%2Fdemo%20file.bin\nSize=1234\nModified=1700000000123\n"
            b"Version=9.001-9.042\nCopied=2026-12-31T23:59:58.250Z\nMarked=0,1.2,3.0.12\n"
            b"Copy=1234 " + b"ab" * 32 + b"\nPreviousCopied=2026-12-31T23:00:00.000Z\nPreviousMarked=1\n"
            b"PreviousCopy=99 " + b"cd" * 32 + b"\n")
    short = b"[Recovery]\r\nOriginal=/tmp/x.bin\r\nCopied=2027-01-01T03:00:00+02:00\r\nMarked=\r\n"
    return {"full.info": full, "short.info": short, "empty.info": b""}


def values_seeds():
    ini = (b"[General]\nRecoveryCopies=0\nRecoveryInterval=7200\n[9.101-9.142]\nCodePage= windows-1251 \n"
           b"[Recent]\nFile1=/home/user/a.bin\nFile2=\nFile3=/home/user/a.bin\nFile4=C:\\x\\b.bin\n"
           b"[FontMaker]\nFamily=DejaVu Sans Mono\nHeight=12\nBold=1\nItalic=0\nOffset=-3\nRight=2\nWiden=1\n"
           b"[FontSample]\nText=Line one\\nline two \\\\ end\nZoom=9\nSpacing=2\nWidth=5\n"
           b"[Window]\nWidth=900\nHeight=100000\nMaximized=1\nZoom=40\n")
    return {"all.ini": b"9.101-9.142\n" + ini, "unknown-page.ini": b"X\n[X]\nCodePage=cp99\n",
            "general.ini": b"General\n" + ini}


def image_seeds(readers):
    # Bit 0 of the first byte: a resource file is written as an image too.
    return {"image.img": b"\0" + readers["image.img"][1:], "resource.bin": b"\x07" + readers["resource.bin"][1:],
            "empty.bin": b"\x05" + readers["empty.bin"][1:]}


def stream_seeds(readers):
    # Operations: kind (read 0, seek 1, 3-byte number 2, size 3), then A, B, C.
    reads = bytes((0, 0, 5, 1, 1, 0, 2, 2, 2, 0, 0, 0, 3, 0, 0, 0, 1, 0xFF, 0xFE, 6, 0, 1, 0, 1))
    writes = bytes((0, 0, 40, 1, 1, 0, 3, 2, 2, 1, 2, 3, 1, 0, 100, 2, 0, 0, 7, 1, 3, 0, 0, 0))
    return {"read-tree.bin": bytes((6,)) + reads + readers["resource.bin"][1:],
            "read-image.bin": bytes((6,)) + reads + readers["image.img"][1:],
            "write.bin": bytes((0x86,)) + writes + b"content",
            "plain-tree.bin": b"\0" + readers["resource.bin"][1:]}


def demo_seeds(build, seeds):
    demo = os.path.join(build, "demo")
    tool = os.path.join(build, "orvekres")
    with open(os.path.join(demo, "demo.ini"), "rb") as f:
        ini = f.read()
    seeds["settings"]["demo.ini"] = b"\n" + ini
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run([tool, "export-bitmaps", os.path.join(demo, "demo.bin"), scratch, "--list", "003"],
                       check=True, stdout=subprocess.DEVNULL)
        for i, name in enumerate(sorted(os.listdir(scratch))[:6]):
            with open(os.path.join(scratch, name), "rb") as f:
                seeds["bmp"]["demo-" + name] = bytes((i * 37 & 0xFF,)) + f.read()
        # Places count resources in a walk of the demo tree (0 is 001, 1 is
        # 002, 38 is 003): exchange files of texts, lists and an image.
        for place, path in ((0, "001"), (1, "002"), (38, "003"), (39, "003-001"), (5, "006")):
            subprocess.run([tool, "export", os.path.join(demo, "demo.bin"), path, scratch],
                           check=True, stdout=subprocess.DEVNULL)
            with open(os.path.join(scratch, path + ".kvx"), "rb") as f:
                seeds["import"]["demo-%s.kvx" % path] = bytes((place, 0)) + f.read()
        ini = os.path.join(demo, "demo.ini")
        for name, page, command in (("demo.po", 2, ["texts-export", "demo.bin", "--filled"]),
                                    ("demo-ru.po", 1, ["texts-export", "demo-ru.bin"]),
                                    ("font.bdf", 0x82, ["font-export", "demo.bin", "Font"]),
                                    ("font-ru.bdf", 0x81, ["font-export", "demo-ru.bin", "Font"])):
            out = os.path.join(scratch, name)
            command = [tool, command[0], os.path.join(demo, command[1])] + command[2:]
            subprocess.run(command + ["-o", out, "--ini", ini], check=True, stdout=subprocess.DEVNULL)
            with open(out, "rb") as f:
                # A PO seed's second byte: no charset header put before it.
                prefix = bytes((page, 0)) if name.endswith(".po") else bytes((page,))
                seeds["po" if name.endswith(".po") else "bdf"]["demo-" + name] = prefix + f.read()
        with open(os.path.join(demo, "demo-ru.po"), "rb") as f:
            seeds["po"]["demo-ru-translated.po"] = b"\1\0" + f.read()
        with open(os.path.join(scratch, "demo.po"), "rb") as f:
            seeds["carry"]["demo.po"] = b"\2" + f.read()
        with open(os.path.join(demo, "demo-ru.po"), "rb") as f:
            seeds["carry"]["demo-ru.po"] = b"\1" + f.read()


def png(width, height, colour_type, rows_bytes):
    """A PNG file of 8-bit samples; rows_bytes: the raw rows, each without its filter byte."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + row for row in rows_bytes)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def gif(width, height, frames, delay, lit):
    """An animated GIF of two colours, each pixel coded after a clear code (as tests/exchange/GifBytes.h)."""
    out = bytearray(b"GIF89a" + struct.pack("<HH", width, height) + b"\x80\0\0" + b"\0\0\0\xff\xff\xff")
    out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\0\0\0"
    for f in range(frames):
        out += b"\x21\xf9\x04\x04" + struct.pack("<H", delay) + b"\0\0"
        out += b"\x2c" + struct.pack("<HHHH", 0, 0, width, height) + b"\0\x02"
        bits, count, data = 0, 0, bytearray()
        codes = []
        for y in range(height):
            for x in range(width):
                codes += [4, 0 if lit(f, x, y) else 1]
        for code in codes + [5]:
            bits |= code << count
            count += 3
            while count >= 8:
                data.append(bits & 0xFF)
                bits >>= 8
                count -= 8
        if count:
            data.append(bits & 0xFF)
        for i in range(0, len(data), 255):
            block = data[i:i + 255]
            out += bytes((len(block),)) + block
        out += b"\0"
    return bytes(out + b"\x3b")


def picture_seeds():
    # Three bytes before the file: fit, dithering, invert, take-size and animation;
    # the threshold; the bitmaps' size.
    ramp = [bytes(x * 16 for x in range(16))] * 8
    rgba = [b"".join(bytes((x * 40, 0, 255 - x * 40, x * 42)) for x in range(6))] * 5
    files = {
        "ramp.png": (0x00, png(16, 8, 0, ramp)),
        "alpha.png": (0x11, png(6, 5, 6, rgba)),
        "wide.png": (0x05, png(40, 4, 0, [bytes((x * 6) & 0xFF for x in range(40))] * 4)),
        "spin.gif": (0x48, gif(12, 12, 4, 10, lambda f, x, y: (x + y + f) % 4 == 0)),
        "one.gif": (0x22, gif(9, 5, 1, 0, lambda f, x, y: x == y)),
        "grey.bmp": (0x09, bmp(7, 6, 8, rows(7, 6, 8, lambda y, i: (y * 40 + i * 30) & 0xFF),
                              b"".join(bytes((g, g, g, 0)) for g in range(256)))),
    }
    return {name: bytes((options, 128, 0x4F)) + data for name, (options, data) in files.items()}
    with open(os.path.join(demo, "demo-image.bin"), "rb") as f:
        image = f.read()
    if len(image) <= 65535:
        seeds["image"]["demo-image.bin"] = b"\0" + image


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")
    readers = reader_seeds()
    seeds = {"readers": readers, "bmp": bmp_seeds(), "settings": settings_seeds(), "import": import_seeds(readers),
             "po": po_seeds(), "carry": carry_seeds(), "bdf": bdf_seeds(), "picture": picture_seeds(),
             "theme": theme_seeds(readers), "recovery": recovery_seeds(), "values": values_seeds(),
             "image": image_seeds(readers), "stream": stream_seeds(readers)}
    if len(sys.argv) > 2:
        demo_seeds(sys.argv[2], seeds)
    for target, files in seeds.items():
        os.makedirs(os.path.join(folder, target), exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(folder, target, name), "wb") as f:
                f.write(data)


main()

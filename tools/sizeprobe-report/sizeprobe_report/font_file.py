"""Which font file a Windows build's face comes from: the file of the
prefix's Fonts folder with the size and 'head' checksum adjustment the
program read through GetFontData, and the names that file's own name
table gives (its family, and the copyright it keeps)."""
import os
import struct


def names(path):
    """{name id (as a string, as JSON keeps it): text} of the Windows (3, 1, English) records of a TrueType
    file's name table; {} where it has none or cannot be read."""
    try:
        with open(path, "rb") as f:
            data = f.read()
        count = struct.unpack_from(">H", data, 4)[0]
        for i in range(count):
            tag, _, offset, _ = struct.unpack_from(">4sIII", data, 12 + 16 * i)
            if tag == b"name":
                break
        else:
            return {}
        _, n, strings = struct.unpack_from(">HHH", data, offset)
        out = {}
        for i in range(n):
            platform, encoding, language, nid, length, at = struct.unpack_from(">6H", data, offset + 6 + 12 * i)
            if (platform, encoding, language) == (3, 1, 0x409) and str(nid) not in out:
                start = offset + strings + at
                out[str(nid)] = data[start:start + length].decode("utf-16-be", "replace")
        return out
    except (OSError, struct.error):
        return {}


def checksum_adjustment(path):
    try:
        with open(path, "rb") as f:
            data = f.read()
        count = struct.unpack_from(">H", data, 4)[0]
        for i in range(count):
            tag, _, offset, _ = struct.unpack_from(">4sIII", data, 12 + 16 * i)
            if tag == b"head":
                return data[offset + 8:offset + 12].hex()
    except (OSError, struct.error):
        pass
    return None


def find(folder, size, adjustment):
    """The file of `folder` of that size and checksum adjustment, else None."""
    try:
        entries = sorted(os.listdir(folder))
    except OSError:
        return None
    for name in entries:
        path = os.path.join(folder, name)
        try:
            if os.path.getsize(path) == size and checksum_adjustment(path) == adjustment:
                return path
        except OSError:
            continue
    return None

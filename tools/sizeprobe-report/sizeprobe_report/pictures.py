"""The pages' pictures, through PIL: the Windows build's BMPs as PNGs, and
small copies for the page. Each is written to a temporary name and renamed,
so a failed write leaves no partial picture."""
import os
import shutil

THUMB_WIDTH = 360
# Colours a small copy keeps: the pages are black text on white, and their
# antialiased edges need no more.
THUMB_COLOURS = 64


def _atomic(path, write):
    """Calls write(temporary name), then renames it to `path`; on any
    failure the temporary file is removed."""
    tmp = path + ".part"
    try:
        write(tmp)
        os.replace(tmp, path)
    except BaseException:
        try:
            os.unlink(tmp)
        except OSError:
            pass
        raise


def page_picture(src, full, thumb):
    """`src` (a PNG or BMP) as the full picture `full` (a PNG; a PNG source
    is copied there) and its small copy `thumb`, never wider than the
    picture. Returns the picture's size."""
    from PIL import Image
    with Image.open(src) as im:
        im.load()
        size = im.size
        rgb = im if im.mode == "RGB" else im.convert("RGB")
        if src.lower().endswith(".bmp"):
            _atomic(full, lambda tmp: rgb.save(tmp, format="PNG", compress_level=1))
        width = min(THUMB_WIDTH, im.width)
        height = max(1, round(im.height * width / im.width))
        # Reduced by a whole factor first where it is large: the same
        # result, far less work.
        factor = max(1, im.width // (width * 2))
        small = (rgb.reduce(factor) if factor > 1 else rgb).resize((width, height), Image.LANCZOS)
        small = small.quantize(THUMB_COLOURS)
        _atomic(thumb, lambda tmp: small.save(tmp, format="PNG", optimize=True))
    if not src.lower().endswith(".bmp"):
        _atomic(full, lambda tmp: shutil.copyfile(src, tmp))
    return size

"""The pages' pictures, through PIL: the Windows build's BMPs as PNGs, and
small copies for the page. Each writes to a temporary name and renames, so
a failed write leaves no partial picture."""
import os
import shutil

THUMB_WIDTH = 360


def _save(im, path, **kw):
    tmp = path + ".part"
    try:
        im.save(tmp, format="PNG", **kw)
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
            _save(rgb, full, compress_level=1)
        width = min(THUMB_WIDTH, im.width)
        height = max(1, round(im.height * width / im.width))
        # Reduced by a whole factor first where it is large: the same
        # result, far less work.
        factor = max(1, im.width // (width * 2))
        small = rgb.reduce(factor) if factor > 1 else rgb
        _save(small.resize((width, height), Image.LANCZOS), thumb, optimize=True)
    if not src.lower().endswith(".bmp"):
        tmp = full + ".part"
        try:
            shutil.copyfile(src, tmp)
            os.replace(tmp, full)
        except BaseException:
            try:
                os.unlink(tmp)
            except OSError:
                pass
            raise
    return size

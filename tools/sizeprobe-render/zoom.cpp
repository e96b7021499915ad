#include "zoom.h"

#include <cairo.h>

#include <cstdio>
#include <initializer_list>

namespace {

const int kMargin = 2;       // device pixels around the cell
const int kLabels = 120;     // the left margin for the lines' names
const int kMaxSide = 16384;  // of the magnified picture

struct Mark {
    const char *name;
    double r, g, b;
};

const Mark kAscent = {"ascent", 0.0, 0.55, 0.0};
const Mark kEmTop = {"em top", 0.95, 0.5, 0.0};
const Mark kBaseline = {"baseline", 0.1, 0.3, 1.0};
const Mark kDescent = {"descent", 0.85, 0.0, 0.0};
const Mark kAdvance = {"advance", 0.75, 0.0, 0.75};

}  // namespace

bool ParseZoomCell(const char *text, ZoomCell *cell) {
    int v[7];
    double emX = 0;
    char tail;
    if (!text) return false;
    int n = std::sscanf(text, "%d,%d,%d,%d,%d,%d,%d,%lf%c", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                        &emX, &tail);
    if (n != 6 && n != 8) return false;
    if (v[2] < 0 || v[3] < 0 || v[4] < 0 || v[5] < 0 || v[2] + v[3] > 4096 || v[5] > 65536) return false;
    if (n == 8 && (v[6] <= 0 || !(emX > 0 && emX <= 1e6))) return false;
    *cell = ZoomCell{v[0], v[1], v[2], v[3], v[4], v[5], n == 8 ? v[6] : 0, n == 8 ? emX : 0};
    return true;
}

bool ZoomFits(const ZoomCell &cell, int scale) {
    const int cols = cell.advance + 2 * kMargin, rows = cell.ascent + cell.descent + 2 * kMargin;
    return scale >= 1 && cols > 0 && rows > 0 && long(cols) * scale + kLabels <= kMaxSide &&
           long(rows) * scale <= kMaxSide;
}

namespace {

cairo_status_t ToFile(void *closure, const unsigned char *data, unsigned int length) {
    return std::fwrite(data, 1, length, static_cast<std::FILE *>(closure)) == length
               ? CAIRO_STATUS_SUCCESS
               : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

bool WriteZoom(std::FILE *file, const unsigned char *bits, int width, int height, int stride,
               const ZoomCell &cell, int scale) {
    if (!ZoomFits(cell, scale)) return false;
    const int x0 = cell.left - kMargin, y0 = cell.baseline - cell.ascent - kMargin;
    const int cols = cell.advance + 2 * kMargin, rows = cell.ascent + cell.descent + 2 * kMargin;
    const int w = cols * scale + kLabels, h = rows * scale;
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t *cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    // The pixels, each a square; outside the picture a mid grey.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            int x = x0 + c, y = y0 + r;
            if (x >= 0 && y >= 0 && x < width && y < height) {
                const unsigned char *p = bits + long(y) * stride + long(x) * 4;
                cairo_set_source_rgb(cr, p[2] / 255.0, p[1] / 255.0, p[0] / 255.0);
            } else {
                cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
            }
            cairo_rectangle(cr, kLabels + c * scale, r * scale, scale, scale);
            cairo_fill(cr);
        }
    }
    // The pixel grid.
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 0.55, 0.55, 0.55, 0.6);
    for (int c = 0; c <= cols; ++c) {
        cairo_move_to(cr, kLabels + c * scale + 0.5, 0);
        cairo_line_to(cr, kLabels + c * scale + 0.5, h);
    }
    for (int r = 0; r <= rows; ++r) {
        cairo_move_to(cr, kLabels, r * scale + 0.5);
        cairo_line_to(cr, w, r * scale + 0.5);
    }
    cairo_stroke(cr);

    // The metrics: a horizontal line on the pixel boundary each names (the
    // baseline is the boundary below the last row of the ascent).
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    cairo_set_line_width(cr, 2);
    auto across = [&](const Mark &m, int deviceY, double labelShift) {
        double y = (deviceY - y0) * scale;
        cairo_set_source_rgb(cr, m.r, m.g, m.b);
        cairo_move_to(cr, kLabels - 8, y);
        cairo_line_to(cr, w, y);
        cairo_stroke(cr);
        cairo_move_to(cr, 4, y + 4 + labelShift);
        cairo_show_text(cr, m.name);
    };
    int ascentY = cell.baseline - cell.ascent, emTopY = ascentY + cell.internalLeading;
    // Names that would overlap (a leading of a pixel or two) are moved apart.
    double apart = (emTopY - ascentY) * scale < 14 ? 14 - (emTopY - ascentY) * scale : 0;
    across(kAscent, ascentY, -apart / 2);
    across(kEmTop, emTopY, apart / 2);
    across(kBaseline, cell.baseline, 0);
    across(kDescent, cell.baseline + cell.descent, 0);
    for (int x : {cell.left, cell.left + cell.advance}) {
        double sx = kLabels + (x - x0) * scale;
        cairo_set_source_rgb(cr, kAdvance.r, kAdvance.g, kAdvance.b);
        cairo_move_to(cr, sx, 0);
        cairo_line_to(cr, sx, h);
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, kAdvance.r, kAdvance.g, kAdvance.b);
    cairo_move_to(cr, 4, h - 6);
    cairo_show_text(cr, "| advance |");
    // An em stretched on one axis: its two sizes, across by down, midway
    // between the em's top and the baseline, clear of the lines' names.
    if (cell.ppem > 0 && cell.ppemX > 0 && cell.ppemX != cell.ppem) {
        char sizes[64];
        std::snprintf(sizes, sizeof sizes, "em %g x %d", cell.ppemX, cell.ppem);
        cairo_set_source_rgb(cr, kEmTop.r, kEmTop.g, kEmTop.b);
        cairo_move_to(cr, 4, ((emTopY - y0) + (cell.baseline - y0)) * scale / 2.0 + 4);
        cairo_show_text(cr, sizes);
    }

    cairo_destroy(cr);
    cairo_surface_flush(surface);
    bool ok = cairo_surface_write_to_png_stream(surface, ToFile, file) == CAIRO_STATUS_SUCCESS &&
              std::fflush(file) == 0;
    cairo_surface_destroy(surface);
    return ok;
}

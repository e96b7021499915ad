#include "line_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace win32 {

namespace {

// A wide pen's caps: dots a tenth of a pixel narrower than the pen, the
// dots GDI makes for pens from 2 to 15 pixels wide.
constexpr double kCapInset = 0.1;

// ceil(p / q) for q > 0.
__int128 CeilDiv(__int128 p, __int128 q) { return p >= 0 ? (p + q - 1) / q : -((-p) / q); }

// The nearest whole number to a / n (n > 0), halves going down.
int64_t RoundHalfDown(__int128 a, int64_t n) {
    return static_cast<int64_t>(CeilDiv(2 * a - n, 2 * __int128(n)));
}

long ClampLong(int64_t v) {
    return static_cast<long>(std::clamp<int64_t>(v, -(int64_t(1) << 40), int64_t(1) << 40));
}

void ThinLine(const LineSpec &l, const DeviceBox &clip, SpanSink &sink) {
    int64_t dx = l.x1 - l.x0, dy = l.y1 - l.y0;
    int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0) return;
    if (dy == 0 || dx == 0) {
        // Along an axis: one box from the first point up to the last.
        int64_t a = std::min(l.x0, l.x1), b = std::max(l.x0, l.x1) + 1;
        int64_t t = std::min(l.y0, l.y1), u = std::max(l.y0, l.y1) + 1;
        if (dx > 0) --b;
        if (dx < 0) ++a;
        if (dy > 0) --u;
        if (dy < 0) ++t;
        long left = ClampLong(std::max<int64_t>(a, clip.left)),
             right = ClampLong(std::min<int64_t>(b, clip.right));
        if (left >= right) return;
        for (int64_t y = std::max<int64_t>(t, clip.top); y < std::min<int64_t>(u, clip.bottom); ++y)
            sink.Span(static_cast<long>(y), left, right);
        return;
    }
    bool xMajor = std::llabs(dx) >= std::llabs(dy);
    int64_t major0 = xMajor ? l.x0 : l.y0, minor0 = xMajor ? l.y0 : l.x0;
    int64_t step = (xMajor ? dx : dy) > 0 ? 1 : -1, dMinor = xMajor ? dy : dx;
    int64_t lo = xMajor ? clip.left : clip.top, hi = xMajor ? clip.right : clip.bottom;
    int64_t minorLo = xMajor ? clip.top : clip.left, minorHi = xMajor ? clip.bottom : clip.right;
    // Only the steps whose major coordinate lies inside the clip.
    int64_t first = step > 0 ? lo - major0 : major0 - (hi - 1);
    int64_t last = step > 0 ? hi - 1 - major0 : major0 - lo;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, n - 1);
    long runRow = 0, runLeft = 0, runRight = 0;
    bool run = false;
    for (int64_t i = first; i <= last; ++i) {
        int64_t major = major0 + step * i, minor = minor0 + RoundHalfDown(__int128(dMinor) * i, n);
        if (minor < minorLo || minor >= minorHi) continue;
        if (!xMajor) {
            sink.Span(static_cast<long>(major), static_cast<long>(minor), static_cast<long>(minor) + 1);
            continue;
        }
        // Along x, the pixels of one row join into one span.
        long x = static_cast<long>(major), y = static_cast<long>(minor);
        if (run && y == runRow && (x == runRight || x + 1 == runLeft)) {
            runLeft = std::min(runLeft, x);
            runRight = std::max(runRight, x + 1);
            continue;
        }
        if (run) sink.Span(runRow, runLeft, runRight);
        run = true;
        runRow = y;
        runLeft = x;
        runRight = x + 1;
    }
    if (run) sink.Span(runRow, runLeft, runRight);
}

struct Interval {
    double lo = 1, hi = 0;  // empty while lo > hi
    bool Empty() const { return !(lo <= hi); }
};

Interval Meet(Interval a, Interval b) { return Interval{std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }

// The x for which lo <= alpha * x + beta <= hi.
Interval Solve(double alpha, double beta, double lo, double hi) {
    if (alpha == 0) return lo <= beta && beta <= hi ? Interval{-1e300, 1e300} : Interval{};
    double a = (lo - beta) / alpha, b = (hi - beta) / alpha;
    return Interval{std::min(a, b), std::max(a, b)};
}

void WideLine(const LineSpec &l, const DeviceBox &clip, SpanSink &sink) {
    double o = l.width % 2 ? 0.5 : 0.0;
    double ax = double(l.x0) + o, ay = double(l.y0) + o, bx = double(l.x1) + o, by = double(l.y1) + o;
    double dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy, length = std::sqrt(length2);
    double r = l.width / 2.0, cap = r - kCapInset;
    DeviceBox box = Intersect(LineBounds(l), clip);
    for (long row = box.top; row < box.bottom; ++row) {
        double py = row + 0.5;
        Interval parts[3];
        auto dot = [&](double cx, double cy) {
            double h = cap * cap - (py - cy) * (py - cy);
            if (h < 0) return Interval{};
            double half = std::sqrt(h);
            return Interval{cx - half, cx + half};
        };
        parts[0] = dot(ax, ay);
        parts[1] = dot(bx, by);
        if (length2 > 0) {
            // Within the segment's length along it and half the width across.
            Interval along = Solve(dx, dy * (py - ay) - dx * ax, 0, length2);
            Interval across = Solve(dy, -dx * (py - ay) - dy * ax, -r * length, r * length);
            parts[2] = Meet(along, across);
        }
        // Pixel i is covered when its centre i + 0.5 lies in a part.
        struct Run {
            long left, right;
        } spans[3];
        int count = 0;
        for (const Interval &p : parts) {
            if (p.Empty()) continue;
            double left = std::max(std::ceil(p.lo - 0.5), double(box.left));
            double right = std::min(std::floor(p.hi - 0.5) + 1, double(box.right));
            if (left >= right) continue;
            spans[count++] = Run{static_cast<long>(left), static_cast<long>(right)};
        }
        for (int i = 1; i < count; ++i)  // three at most: in order of their left ends
            for (int j = i; j > 0 && spans[j].left < spans[j - 1].left; --j)
                std::swap(spans[j], spans[j - 1]);
        for (int i = 0; i < count;) {
            long left = spans[i].left, right = spans[i].right;
            for (++i; i < count && spans[i].left <= right; ++i) right = std::max(right, spans[i].right);
            sink.Span(row, left, right);
        }
    }
}

}  // namespace

DeviceBox LineBounds(const LineSpec &l) {
    int64_t reach = l.width / 2 + 1;
    return DeviceBox{ClampLong(std::min(l.x0, l.x1) - reach), ClampLong(std::min(l.y0, l.y1) - reach),
                     ClampLong(std::max(l.x0, l.x1) + reach + 1),
                     ClampLong(std::max(l.y0, l.y1) + reach + 1)};
}

void RasterizeLine(const LineSpec &line, const DeviceBox &clip, SpanSink &sink) {
    if (clip.left >= clip.right || clip.top >= clip.bottom) return;
    if (line.width <= 1)
        ThinLine(line, clip, sink);
    else
        WideLine(line, clip, sink);
}

bool VectorStroke(const LineSpec &l, StrokeGeometry *s) {
    double dx = double(l.x1 - l.x0), dy = double(l.y1 - l.y0);
    if (l.width <= 1) {
        double n = std::max(std::fabs(dx), std::fabs(dy));
        if (n == 0) return false;
        double ux = dx / n / 2, uy = dy / n / 2;
        *s = StrokeGeometry{l.x0 + 0.5 - ux, l.y0 + 0.5 - uy, l.x1 + 0.5 - ux, l.y1 + 0.5 - uy, 1, false};
        return true;
    }
    double o = l.width % 2 ? 0.5 : 0.0;
    *s = StrokeGeometry{l.x0 + o, l.y0 + o, l.x1 + o, l.y1 + o, double(l.width), true};
    return true;
}

}  // namespace win32

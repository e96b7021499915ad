// INI text: its lines, the readers' lookup and lists, and the edits, which
// build the new text from the old with only the lines they are about changed.
#include "core/inifile.h"

#include "core/cp1252.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core::ini {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Unquote(std::string_view s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// Names compare in upper case of the Windows ANSI (1252) character set,
// through a table: names are compared on every line a lookup or an edit
// passes.
const std::array<unsigned char, 256> kFolded = [] {
    std::array<unsigned char, 256> t{};
    for (unsigned c = 0; c < 256; ++c) t[c] = cp1252::Upper((unsigned char)c);
    return t;
}();

unsigned char Fold(unsigned char c) { return kFolded[c]; }

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

constexpr size_t kNone = std::string_view::npos;

// A line's first CR or LF at or after pos (the text's end for none), and
// its first "=" before that (kNone for none), found in one pass: every
// lookup and edit passes over lines this way.
struct LineScan {
    size_t end, equals;
};

LineScan ScanLine(std::string_view text, size_t pos) {
    const char *p = text.data();
    size_t n = text.size(), at = pos, equals = kNone;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), eq = _mm_set1_epi8('=');
    for (; at + 16 <= n; at += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at));
        unsigned ends =
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
        if (equals == kNone) {
            unsigned eqs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, eq)));
            if (ends) eqs &= (1u << __builtin_ctz(ends)) - 1;
            if (eqs) equals = at + size_t(__builtin_ctz(eqs));
        }
        if (ends) return {at + size_t(__builtin_ctz(ends)), equals};
    }
#endif
    for (; at < n; ++at) {
        char c = p[at];
        if (c == '\r' || c == '\n') return {at, equals};
        if (c == '=' && equals == kNone) equals = at;
    }
    return {n, equals};
}

std::string_view Content(std::string_view text, const Line &line) {
    return text.substr(line.begin, line.end - line.begin);
}

// Blank lines and comments: what may trail a section without belonging to it.
bool IsTrailing(std::string_view text, const Line &line) {
    std::string_view c = Trim(Content(text, line));
    return line.kind == LineKind::Other && (c.empty() || c.front() == ';');
}

// Where the line end at or after pos begins: the first CR or LF.
size_t LineEndAt(std::string_view text, size_t pos) { return ScanLine(text, pos).end; }

// The length of the line end at at: CR LF is one, as are a lone LF and a
// lone CR.
size_t LineEndLength(std::string_view text, size_t at) {
    if (at >= text.size()) return 0;
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// The file's own line end, from its first line; a file with none gets the
// Windows one.
std::string LineEnd(std::string_view text) {
    size_t at = LineEndAt(text, 0);
    if (at == text.size()) return "\r\n";
    return std::string(text.substr(at, LineEndLength(text, at)));
}

// What ends a text whose last line has no line end; a CR it ends with may
// be the first half of a CR LF, and becomes part of the line end.
std::string EndOfLastLine(std::string_view text, const std::string &eol) {
    if (!text.empty() && text.back() == '\r') return eol == "\r" ? "" : "\n";
    return eol;
}

}  // namespace

std::string_view Trim(std::string_view s) { return Trimmed(s); }

std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (char &c : folded) c = char(Fold((unsigned char)c));
    return folded;
}

uint32_t NameHash(std::string_view name) {
    // FNV-1a over the folded bytes.
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ Fold((unsigned char)c)) * 16777619u;
    return h;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold((unsigned char)a[i]) != Fold((unsigned char)b[i])) return false;
    return true;
}

bool NextLine(std::string_view text, size_t &pos, Line &line) {
    if (pos >= text.size()) return false;
    LineScan scan = ScanLine(text, pos);
    line = Line();
    line.begin = pos;
    line.end = scan.end;
    line.next = line.end + LineEndLength(text, line.end);
    // A CR the text ends with may be half a CR LF cut short: the line counts as unended.
    line.ended = line.next > line.end && !(line.next == text.size() && text.back() == '\r');
    std::string_view c = Trimmed(Content(text, line));
    pos = line.next;
    if (c.empty() || c.front() == ';') return true;
    if (c.front() == '[') {
        size_t close = c.find(']');
        if (close != kNone) {
            line.kind = LineKind::Section;
            line.name = Trimmed(c.substr(1, close - 1));
            return true;
        }
    }
    if (scan.equals != kNone) {
        // The "=" lies inside the trimmed text, which begins and ends with no blank.
        size_t at = scan.equals - size_t(c.data() - text.data());
        std::string_view name = Trimmed(c.substr(0, at));
        if (!name.empty()) {
            line.kind = LineKind::Entry;
            line.name = name;
            line.value = Unquote(Trimmed(c.substr(at + 1)));
        }
    } else if (c.front() != '[') {
        line.kind = LineKind::Bare;
        line.name = c;
    }
    return true;
}

std::vector<Line> ParseLines(std::string_view text) {
    std::vector<Line> lines;
    Line line;
    for (size_t pos = 0; NextLine(text, pos, line);) lines.push_back(line);
    return lines;
}

// Moves pos (a line start) to the first header of section at or after it;
// false when there is none. It jumps from one "[" to the next, so the
// entries in between cost next to nothing.
bool SkipToSection(std::string_view text, size_t &pos, std::string_view section) {
    Line line;
    for (;;) {
        size_t bracket = text.find('[', pos);
        if (bracket == std::string_view::npos) return false;
        size_t start = text.find_last_of("\r\n", bracket);
        start = start == std::string_view::npos ? 0 : start + 1;
        size_t at = start;
        while (at < bracket && IsBlank(text[at])) ++at;
        size_t next = start;
        if (at == bracket && NextLine(text, next, line) && line.kind == LineKind::Section &&
            SameName(line.name, section)) {
            pos = start;
            return true;
        }
        size_t end = LineEndAt(text, bracket);
        if (end == text.size()) return false;
        pos = end + LineEndLength(text, end);
    }
}

namespace {

// The first section called section: where its header begins (npos for the
// section "", the lines before the first header, which every text has) and
// where its first line after the header begins. A header "[]" is a later
// section of the name "", so it never is the first.
bool FirstSection(std::string_view text, std::string_view section, size_t &header, size_t &body) {
    if (section.empty()) {
        header = std::string_view::npos;
        body = 0;
        return true;
    }
    size_t pos = 0;
    if (!SkipToSection(text, pos, section)) return false;
    header = pos;
    Line line;
    NextLine(text, pos, line);
    body = pos;
    return true;
}

// A part of the text replaced by other text.
struct Splice {
    size_t begin, end;
    std::string text;
};

}  // namespace

namespace {

// The value of the first entry of key from pos, a line start, to the end of
// its section.
std::optional<std::string_view> FirstEntry(std::string_view text, size_t pos, std::string_view key) {
    Line line;
    while (NextLine(text, pos, line) && line.kind != LineKind::Section)
        if (line.kind == LineKind::Entry && SameName(line.name, key)) return line.value;
    return std::nullopt;
}

}  // namespace

// Reading skips to the first section of the name and stops at its end, so
// that a lookup in a large file costs one quick pass at most.
std::optional<std::string_view> FindValue(std::string_view text, std::string_view section,
                                          std::string_view key) {
    size_t header, body;
    if (!FirstSection(text, Trim(section), header, body)) return std::nullopt;
    return FirstEntry(text, body, Trim(key));
}

std::vector<std::string_view> KeyNames(std::string_view text, std::string_view section) {
    std::vector<std::string_view> names;
    size_t header, pos;
    if (!FirstSection(text, Trim(section), header, pos)) return names;
    Line line;
    // A key that the section holds twice is one key, the first one.
    std::unordered_set<std::string> seen;
    while (NextLine(text, pos, line) && line.kind != LineKind::Section) {
        if (line.kind != LineKind::Entry) continue;
        if (seen.insert(FoldedName(line.name)).second) names.push_back(line.name);
    }
    return names;
}

std::vector<std::string_view> SectionNames(std::string_view text) {
    std::vector<std::string_view> names;
    for (const Line &line : ParseLines(text)) {
        if (line.kind != LineKind::Section) continue;
        bool seen = false;
        for (std::string_view n : names) seen = seen || SameName(n, line.name);
        if (!seen) names.push_back(line.name);
    }
    return names;
}

bool CanWrite(const char *section, const char *key, const char *value) {
    if (section && strpbrk(section, "\r\n]")) return false;
    if (key) {
        std::string_view k = Trim(key);
        if (k.empty() || strpbrk(key, "\r\n=") || k.front() == ';' || k.front() == '[') return false;
    }
    if (value && strpbrk(value, "\r\n")) return false;
    return true;
}

namespace {

// The lines of a section from pos on that a section delete takes: from
// `from` (npos: the first key) to the end of its last line that is not a
// blank line or comment. Empty when there is nothing to take.
void TakeSection(std::string_view text, size_t pos, size_t from, std::vector<Splice> &splices) {
    size_t cut = from == std::string_view::npos ? 0 : pos;
    Line line;
    for (size_t at = pos; NextLine(text, at, line) && line.kind != LineKind::Section;) {
        if (IsTrailing(text, line)) continue;
        if (from == std::string_view::npos) {
            if (line.kind == LineKind::Other) continue;  // before the first key: kept
            from = line.begin;
        }
        cut = line.next;
    }
    if (from != std::string_view::npos) splices.push_back(Splice{from, cut, ""});
}

// Where an edit of key in the first section called section takes place.
struct Place {
    bool found = false;         // whether there is such a section
    Line anchor;                // its last entry, else its header (the top of the text for "")
    std::vector<Line> matches;  // the lines of the key: entries and the name alone
};

// A line of a section's body as the search for a key sees it: most lines
// are told apart by their first byte and the length of their name, and
// only a line that may be the key's or a header is read whole.
struct Glance {
    size_t next;  // where the next line begins
    bool whole;   // read whole into the line: a header, or a line of the key's name
    bool entry;   // otherwise: whether it is an entry
};

Glance GlanceAt(std::string_view text, size_t pos, std::string_view key, Line &line) {
    LineScan scan = ScanLine(text, pos);
    Glance g{scan.end + LineEndLength(text, scan.end), false, false};
    size_t at = pos;
    while (at < scan.end && IsBlank(text[at])) ++at;
    if (at == scan.end || text[at] == ';') return g;
    if (text[at] != '[') {
        size_t nameEnd = scan.equals != kNone ? scan.equals : scan.end;
        while (nameEnd > at && IsBlank(text[nameEnd - 1])) --nameEnd;
        g.entry = scan.equals != kNone && nameEnd > at;
        if (nameEnd - at != key.size() || !SameName(text.substr(at, nameEnd - at), key)) return g;
    }
    size_t from = pos;
    NextLine(text, from, line);
    g.whole = true;
    return g;
}

// The lines of key in the first section called section and where a new
// entry goes; with firstOnly the search ends at the key's first line.
Place FindPlace(std::string_view text, std::string_view section, std::string_view key,
                bool firstOnly = false) {
    Place place;
    size_t header = 0, body = 0;
    place.found = FirstSection(text, section, header, body);
    if (!place.found) return place;
    size_t lastEntry = kNone;
    Line line;
    for (size_t pos = body; pos < text.size();) {
        size_t start = pos;
        Glance g = GlanceAt(text, pos, key, line);
        pos = g.next;
        if (!g.whole) {
            if (g.entry) lastEntry = start;
            continue;
        }
        if (line.kind == LineKind::Section) break;
        if (line.kind == LineKind::Entry) lastEntry = start;
        if (line.kind != LineKind::Other && SameName(line.name, key)) {
            place.matches.push_back(line);
            if (firstOnly) return place;
        }
    }
    if (lastEntry != kNone) {
        NextLine(text, lastEntry, place.anchor);
    } else if (header == std::string_view::npos) {
        place.anchor.ended = true;
    } else {
        NextLine(text, header, place.anchor);
    }
    return place;
}

// A new section at the end of the text, after a blank line unless the
// last line is blank already.
Splice NewSection(std::string_view text, std::string_view section, std::string_view key,
                  std::string_view value, const std::string &eol) {
    std::string added;
    if (!text.empty()) {
        bool ended = text.back() == '\n' || (eol == "\r" && text.back() == '\r');
        std::string_view body(text);
        if (ended) body.remove_suffix(1);
        if (!body.empty() && body.back() == '\r') body.remove_suffix(1);
        size_t nl = body.find_last_of("\r\n");
        std::string_view last = nl == std::string_view::npos ? body : body.substr(nl + 1);
        if (!ended) added += EndOfLastLine(text, eol);
        if (!Trim(last).empty()) added += eol;
    }
    added.append("[").append(section).append("]").append(eol);
    added.append(key).append("=").append(value).append(eol);
    return Splice{text.size(), text.size(), added};
}

// A new entry after the section's last entry (or its header).
Splice NewEntry(std::string_view text, const Line &anchor, std::string_view key, std::string_view value,
                const std::string &eol) {
    std::string entry = std::string(key) + "=" + std::string(value);
    // In a file of lone CRs, a CR at the end ends the last line too.
    if (anchor.ended || (eol == "\r" && anchor.next == text.size() && anchor.next > anchor.end)) {
        entry += eol;
    } else {  // the file's last line had no line end
        entry.insert(0, EndOfLastLine(text.substr(0, anchor.next), eol));
    }
    return Splice{anchor.next, anchor.next, entry};
}

// What each edit changes, as splices in text order; false when nothing.
bool PlanSetKey(std::string_view text, std::string_view section, std::string_view key, std::string_view value,
                std::vector<Splice> &splices) {
    std::string eol = LineEnd(text);
    section = Trim(section);
    key = Trim(key);
    Place place = FindPlace(text, section, key, true);
    if (!place.found) {
        splices.push_back(NewSection(text, section, key, value, eol));
        return true;
    }
    if (place.matches.empty()) {
        splices.push_back(NewEntry(text, place.anchor, key, value, eol));
        return true;
    }
    // The first line of the key takes the value; it keeps its indentation
    // and the name as the file spells it.
    const Line &m = place.matches.front();
    if (m.kind == LineKind::Entry && m.value == value) return false;
    size_t nameEnd = size_t(m.name.data() - text.data()) + m.name.size();
    splices.push_back(Splice{nameEnd, m.end, "=" + std::string(value)});
    return true;
}

bool PlanDeleteKey(std::string_view text, std::string_view section, std::string_view key,
                   std::vector<Splice> &splices) {
    Place place = FindPlace(text, Trim(section), Trim(key));
    for (const Line &m : place.matches) splices.push_back(Splice{m.begin, m.next, ""});
    return !splices.empty();
}

bool PlanDeleteSection(std::string_view text, std::string_view section, std::vector<Splice> &splices) {
    section = Trim(section);
    if (section.empty()) TakeSection(text, 0, std::string_view::npos, splices);
    Line line;
    for (size_t pos = 0; SkipToSection(text, pos, section);) {
        size_t start = pos;
        NextLine(text, pos, line);  // the header
        TakeSection(text, pos, start, splices);
    }
    return !splices.empty();
}

// The edit the platform's null arguments choose: a delete of the section,
// of the key, or a set.
bool Plan(std::string_view text, std::string_view section, const char *key, const char *value,
          std::vector<Splice> &splices) {
    if (!key) return PlanDeleteSection(text, section, splices);
    if (!value) return PlanDeleteKey(text, section, key, splices);
    return PlanSetKey(text, section, key, value, splices);
}

// The text with the splices made; `from` maps positions of the text the
// splices were planned on to positions in `bytes`, and `encode` turns their
// ANSI text into the bytes' own encoding.
// The text is built in out, whose memory a caller may keep from one edit
// to the next.
template <typename Map, typename Encode>
void Apply(std::string_view bytes, const std::vector<Splice> &splices, Map from, Encode encode,
           std::string &out) {
    out.clear();
    out.reserve(bytes.size() + 64);
    size_t copied = 0;
    for (const Splice &s : splices) {
        out.append(bytes, copied, from(s.begin) - copied);
        out += encode(s.text);
        copied = from(s.end);
    }
    out.append(bytes, copied, std::string_view::npos);
}

// Byte-order marks: UTF-8 and UTF-16 in either order.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF", kUtf16LeMark = "\xFF\xFE", kUtf16BeMark = "\xFE\xFF";

}  // namespace

// Edits look only at the sections they are about; every other byte is
// copied as it is.
bool Edit(const std::string &text, std::string_view section, const char *key, const char *value,
          std::string &out) {
    std::vector<Splice> splices;
    if (!Plan(text, section, key, value, splices)) return false;
    Apply(
        text, splices, [](size_t at) { return at; }, [](const std::string &s) { return s; }, out);
    return true;
}

Encoding EncodingOf(std::string_view bytes) {
    if (bytes.substr(0, 3) == kUtf8Mark) return Encoding::Utf8;
    if (bytes.substr(0, 2) == kUtf16LeMark) return Encoding::Utf16Le;
    if (bytes.substr(0, 2) == kUtf16BeMark) return Encoding::Utf16Be;
    return Encoding::Ansi;
}

namespace {

size_t MarkLength(Encoding e) { return e == Encoding::Utf8 ? 3 : e == Encoding::Ansi ? 0 : 2; }

std::string Decode(std::string_view bytes, Encoding e, std::vector<uint32_t> *from) {
    std::string_view body = bytes.substr(MarkLength(e));
    if (e == Encoding::Utf8) return cp1252::FromUtf8(body, from);
    return cp1252::FromUtf16(body, e == Encoding::Utf16Be, from);
}

}  // namespace

std::optional<std::string> DecodedText(std::string_view bytes) {
    Encoding e = EncodingOf(bytes);
    if (e == Encoding::Ansi) return std::nullopt;
    return Decode(bytes, e, nullptr);
}

EditResult EditFile(const std::string &bytes, std::string_view section, const char *key, const char *value,
                    std::string &out) {
    Encoding e = EncodingOf(bytes);
    if (e == Encoding::Ansi) {
        if (!Edit(bytes, section, key, value, out)) return EditResult::Unchanged;
        // A delete that would bare a mark's bytes at the start would change
        // how every line reads.
        return EncodingOf(out) == Encoding::Ansi ? EditResult::Changed : EditResult::Refused;
    }
    // Half a UTF-16 unit at the end: the file is not what its mark says.
    if (e != Encoding::Utf8 && bytes.size() % 2) return EditResult::Refused;
    std::vector<uint32_t> from;
    std::string text = Decode(bytes, e, &from);
    std::vector<Splice> splices;
    if (!Plan(text, section, key, value, splices)) return EditResult::Unchanged;
    size_t mark = MarkLength(e);
    Apply(
        bytes, splices, [&](size_t at) { return mark + from[at]; },
        [&](const std::string &s) {
            return e == Encoding::Utf8 ? cp1252::ToUtf8(s) : cp1252::ToUtf16(s, e == Encoding::Utf16Be);
        },
        out);
    return EditResult::Changed;
}

}  // namespace core::ini

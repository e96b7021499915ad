// INI text: parsing into lines and editing in place.
#include "inifile.h"

#include <string.h>

namespace zv::ini {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view Unquote(std::string_view s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// Upper case in the Windows ANSI (1252) character set.
unsigned char Fold(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0x9A || c == 0x9C || c == 0x9E) return c - 16;
    if (c == 0xFF) return 0x9F;
    return c;
}

std::string_view Content(std::string_view text, const Line &line) {
    return text.substr(line.begin, line.end - line.begin);
}

// Blank lines and comments: what may trail a section without belonging to it.
bool IsTrailing(std::string_view text, const Line &line) {
    std::string_view c = Trim(Content(text, line));
    return line.kind == LineKind::Other && (c.empty() || c.front() == ';');
}

std::string LineEnd(std::string_view text) {
    size_t nl = text.find('\n');
    if (nl != std::string_view::npos && nl > 0 && text[nl - 1] == '\r') return "\r\n";
    if (nl != std::string_view::npos) return "\n";
    return "\r\n";   // no evidence in the file: the Windows line end
}

// Ends a text whose last line has no line end; a CR it ends with becomes
// part of the line end.
void EndLastLine(std::string &text, const std::string &eol) {
    if (!text.empty() && text.back() == '\r' && eol == "\r\n") text += '\n';
    else text += eol;
}

// Index of the first header of section, or lines.size().
size_t FindSection(const std::vector<Line> &lines, std::string_view section, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].kind == LineKind::Section && SameName(lines[i].name, section)) return i;
    return lines.size();
}

// Index of the next header after i, or lines.size().
size_t SectionEnd(const std::vector<Line> &lines, size_t i) {
    for (size_t j = i + 1; j < lines.size(); ++j)
        if (lines[j].kind == LineKind::Section) return j;
    return lines.size();
}

} // namespace

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold((unsigned char)a[i]) != Fold((unsigned char)b[i])) return false;
    return true;
}

std::vector<Line> ParseLines(std::string_view text) {
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        Line line;
        size_t nl = text.find('\n', pos);
        line.begin = pos;
        line.end = nl == std::string_view::npos ? text.size() : nl;
        line.next = nl == std::string_view::npos ? text.size() : nl + 1;
        line.ended = nl != std::string_view::npos;
        if (line.end > pos && text[line.end - 1] == '\r') --line.end;   // CR LF, or a CR the file ends with
        std::string_view c = Trim(Content(text, line));
        if (!c.empty() && c.front() == '[' && c.find(']') != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = Trim(c.substr(1, c.find(']') - 1));
        } else if (!c.empty() && c.front() != ';' && c.find('=') != std::string_view::npos) {
            std::string_view name = Trim(c.substr(0, c.find('=')));
            if (!name.empty()) {
                line.kind = LineKind::Entry;
                line.name = name;
                line.value = Unquote(Trim(c.substr(c.find('=') + 1)));
            }
        }
        lines.push_back(line);
        pos = line.next;
    }
    return lines;
}

std::optional<std::string_view> FindValue(std::string_view text, std::string_view section,
                                          std::string_view key) {
    std::vector<Line> lines = ParseLines(text);
    section = Trim(section);
    key = Trim(key);
    size_t i = FindSection(lines, section);
    if (i == lines.size()) return std::nullopt;
    for (size_t k = i + 1, end = SectionEnd(lines, i); k < end; ++k)
        if (lines[k].kind == LineKind::Entry && SameName(lines[k].name, key)) return lines[k].value;
    return std::nullopt;
}

std::vector<std::string_view> KeyNames(std::string_view text, std::string_view section) {
    std::vector<Line> lines = ParseLines(text);
    std::vector<std::string_view> names;
    size_t i = FindSection(lines, Trim(section));
    if (i == lines.size()) return names;
    for (size_t k = i + 1, end = SectionEnd(lines, i); k < end; ++k)
        if (lines[k].kind == LineKind::Entry) names.push_back(lines[k].name);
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

bool Edit(const std::string &text, std::string_view section, const char *key, const char *value,
          std::string &out) {
    std::vector<Line> lines = ParseLines(text);
    std::string eol = LineEnd(text);
    section = Trim(section);
    size_t first = FindSection(lines, section);

    if (!key) {   // delete every section of this name, keeping comments that trail it
        out.clear();
        size_t copied = 0;
        bool changed = false;
        for (size_t i = first; i < lines.size(); i = FindSection(lines, section, i + 1)) {
            size_t end = SectionEnd(lines, i), last = i;
            for (size_t k = i + 1; k < end; ++k)
                if (!IsTrailing(text, lines[k])) last = k;
            out.append(text, copied, lines[i].begin - copied);
            copied = lines[last].next;
            changed = true;
            i = last;
        }
        out.append(text, copied, std::string::npos);
        return changed;
    }

    std::string_view name = Trim(key);
    if (first == lines.size()) {   // a new section at the end
        if (!value) return false;
        out = text;
        if (!lines.empty() && !lines.back().ended) EndLastLine(out, eol);
        if (!lines.empty() && !Trim(Content(text, lines.back())).empty()) out += eol;
        out.append("[").append(section).append("]").append(eol);
        out.append(name).append("=").append(value).append(eol);
        return true;
    }

    size_t end = SectionEnd(lines, first), anchor = first;
    std::vector<size_t> matches;
    for (size_t k = first + 1; k < end; ++k) {
        if (lines[k].kind != LineKind::Entry) continue;
        anchor = k;
        if (SameName(lines[k].name, name)) matches.push_back(k);
    }

    if (!value) {   // delete the key
        if (matches.empty()) return false;
        out.clear();
        size_t copied = 0;
        for (size_t k : matches) {
            out.append(text, copied, lines[k].begin - copied);
            copied = lines[k].next;
        }
        out.append(text, copied, std::string::npos);
        return true;
    }

    if (!matches.empty()) {   // replace the first entry's value
        const Line &line = lines[matches.front()];
        if (line.value == value) return false;
        // The line keeps its indentation and the name as the file spells it.
        out = text.substr(0, size_t(line.name.data() - text.data()));
        out.append(line.name).append("=").append(value);
        out.append(text, line.end, std::string::npos);
        return true;
    }

    // A new entry after the section's last entry (or its header).
    const Line &at = lines[anchor];
    out = text.substr(0, at.next);
    std::string entry = std::string(name) + "=" + value;
    if (at.ended) {
        out.append(entry).append(eol);
    } else {   // the file's last line had no line end
        EndLastLine(out, eol);
        out.append(entry);
    }
    out.append(text, at.next, std::string::npos);
    return true;
}

} // namespace zv::ini

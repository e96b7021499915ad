#include "font_match.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace win32 {

namespace {

std::string Lower(std::string s) {
    for (auto &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int OpenTypeWeight(int fcWeight) {
    int w = FcWeightToOpenType(fcWeight);
    return w > 0 ? w : FW_NORMAL;
}

// Asks fontconfig for `family`. With `strict`, the answer counts only if it
// is the family asked for or one that the configuration binds to it strongly
// (the metric-compatible aliases: Times New Roman -> Liberation Serif), not
// a weak, merely similar default.
std::unique_ptr<FontMatch> TryFamily(const std::string &family, int weight, bool italic, bool strict) {
    if (!FcInit()) return nullptr;
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    std::set<std::string> acceptable;
    FcValue value;
    FcValueBinding binding;
    for (int i = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i)
        if (value.type == FcTypeString && binding != FcValueBindingWeak)
            acceptable.insert(Lower(reinterpret_cast<const char *>(value.u.s)));

    FcResult result;
    FcPattern *matched = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!matched) return nullptr;

    std::unique_ptr<FontMatch> m;
    FcChar8 *name = nullptr, *style = nullptr, *file = nullptr;
    bool ok = FcPatternGetString(matched, FC_FAMILY, 0, &name) == FcResultMatch &&
              FcPatternGetString(matched, FC_FILE, 0, &file) == FcResultMatch;
    if (ok && strict) {
        ok = false;
        FcChar8 *alias = nullptr;
        for (int i = 0; FcPatternGetString(matched, FC_FAMILY, i, &alias) == FcResultMatch; ++i)
            if (acceptable.count(Lower(reinterpret_cast<const char *>(alias)))) ok = true;
    }
    if (ok) {
        int index = 0, fcWeight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(matched, FC_INDEX, 0, &index);
        FcPatternGetInteger(matched, FC_WEIGHT, 0, &fcWeight);
        FcPatternGetInteger(matched, FC_SLANT, 0, &slant);
        FcPatternGetString(matched, FC_STYLE, 0, &style);
        if (const FontFace *face = LoadFace(reinterpret_cast<const char *>(file), index)) {
            m = std::make_unique<FontMatch>();
            m->face = face;
            m->family = reinterpret_cast<const char *>(name);
            m->style = style ? reinterpret_cast<const char *>(style) : "";
            m->embolden = weight >= FW_SEMIBOLD && OpenTypeWeight(fcWeight) < FW_SEMIBOLD;
            m->oblique = italic && slant == FC_SLANT_ROMAN;
        }
    }
    FcPatternDestroy(matched);
    return m;
}

struct StyleWord {
    const char *suffix;
    int weight;  // 0: leaves the weight alone
    bool italic;
};

// Style words that end a full face name ("Times New Roman Bold"), longest first.
const StyleWord kStyleWords[] = {
    {" Bold Italic", FW_BOLD, true},
    {" Bold Oblique", FW_BOLD, true},
    {" Semibold", FW_SEMIBOLD, false},
    {" Bold", FW_BOLD, false},
    {" Italic", 0, true},
    {" Oblique", 0, true},
    {" Regular", 0, false},
    {" Normal", 0, false},
};

bool SplitStyle(const std::string &name, std::string *family, int *weight, bool *italic) {
    for (const auto &w : kStyleWords) {
        size_t n = std::strlen(w.suffix);
        if (name.size() > n && Lower(name.substr(name.size() - n)) == Lower(w.suffix)) {
            *family = name.substr(0, name.size() - n);
            if (w.weight > *weight) *weight = w.weight;
            *italic = *italic || w.italic;
            return true;
        }
    }
    return false;
}

// The generic family that serves each stock font name.
const char *StockFamily(const std::string &name) {
    std::string n = Lower(name);
    if (n == "courier" || n == "terminal" || n == "fixedsys") return "monospace";
    return "sans-serif";
}

std::unique_ptr<FontMatch> Resolve(const LOGFONTA &lf, bool stock) {
    std::string name(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    int weight = lf.lfWeight > 0 ? static_cast<int>(std::min<LONG>(lf.lfWeight, 1000)) : FW_NORMAL;
    bool italic = lf.lfItalic != 0;
    if (stock) return TryFamily(StockFamily(name), weight, italic, false);
    if (name.empty()) return TryFamily("sans-serif", weight, italic, false);

    if (auto m = TryFamily(name, weight, italic, true)) return m;
    std::string family;
    int styleWeight = weight;
    bool styleItalic = italic;
    if (SplitStyle(name, &family, &styleWeight, &styleItalic))
        if (auto m = TryFamily(family, styleWeight, styleItalic, true)) return m;

    // Nothing installed serves the name: say so once, and draw with the
    // default face rather than an arbitrary lookalike.
    auto m = TryFamily("sans-serif", weight, italic, false);
    if (m) {
        std::fprintf(stderr, "font mapper: no installed font serves \"%s\"; using %s\n", name.c_str(),
                     FaceDescription(*m).c_str());
    }
    return m;
}

}  // namespace

const FontMatch *MatchFont(const LOGFONTA &lf, bool stock) {
    // A page asks for one face many times over: the last answer first, by
    // the very fields the key is made of.
    static struct {
        char face[LF_FACESIZE];
        LONG weight;
        bool italic, stock;
        const FontMatch *match = nullptr;
    } last;
    size_t faceLength = strnlen(lf.lfFaceName, LF_FACESIZE);
    if (last.match && last.weight == lf.lfWeight && last.italic == (lf.lfItalic != 0) &&
        last.stock == stock && std::strncmp(last.face, lf.lfFaceName, LF_FACESIZE) == 0)
        return last.match;
    static std::map<std::string, std::unique_ptr<FontMatch>> cache;
    std::string key(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    key = Lower(key) + '\n' + std::to_string(lf.lfWeight) + '\n' + (lf.lfItalic ? "i" : "r") +
          (stock ? "s" : "");
    auto it = cache.find(key);
    const FontMatch *result;
    if (it != cache.end()) {
        result = it->second.get();
    } else {
        auto m = Resolve(lf, stock);
        result = m.get();
        cache[key] = std::move(m);
    }
    std::memset(last.face, 0, sizeof last.face);
    std::memcpy(last.face, lf.lfFaceName, faceLength);
    last.weight = lf.lfWeight;
    last.italic = lf.lfItalic != 0;
    last.stock = stock;
    last.match = result;
    return result;
}

bool SlantedStyle(const FontMatch &m) {
    std::string style = Lower(m.style);
    return m.oblique || style.find("italic") != std::string::npos ||
           style.find("oblique") != std::string::npos;
}

std::string FaceDescription(const FontMatch &m) {
    std::string d = m.family;
    if (!m.style.empty()) d += " " + m.style;
    if (m.embolden) d += " (emboldened)";
    if (m.oblique) d += " (oblique)";
    return d;
}

}  // namespace win32

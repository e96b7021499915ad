#include "font_match.h"

#include "win32/face_lookup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace win32 {

namespace {

std::string Lower(std::string s) {
    for (auto &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The face fontconfig gives for `family` (see FindFamilyFile), loaded.
std::unique_ptr<FontMatch> TryFamily(const std::string &family, int weight, bool italic, bool strict) {
    FaceFile found;
    if (!FindFamilyFile(family, weight, italic, strict, &found)) return nullptr;
    const FontFace *face = LoadFace(found.file.c_str(), found.index);
    if (!face) return nullptr;
    auto m = std::make_unique<FontMatch>();
    m->face = face;
    m->family = found.family;
    m->style = found.style;
    m->embolden = weight >= FW_SEMIBOLD && found.weight < FW_SEMIBOLD;
    m->oblique = italic && !found.slanted;
    return m;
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
    if (SplitFaceStyle(name, &family, &styleWeight, &styleItalic))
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
    // The metrics of every line of a page ask it of the same match: the last
    // answer is kept, with what it was made of.
    static std::string lastStyle;
    static bool lastOblique = false, known = false, slanted = false;
    if (known && m.oblique == lastOblique && m.style == lastStyle) return slanted;
    std::string style = Lower(m.style);
    slanted =
        m.oblique || style.find("italic") != std::string::npos || style.find("oblique") != std::string::npos;
    lastStyle = m.style;
    lastOblique = m.oblique;
    known = true;
    return slanted;
}

std::string FaceDescription(const FontMatch &m) {
    std::string d = m.family;
    if (!m.style.empty()) d += " " + m.style;
    if (m.embolden) d += " (emboldened)";
    if (m.oblique) d += " (oblique)";
    return d;
}

}  // namespace win32

// Text advances as the platform's rasteriser gives them: each glyph loaded
// by FreeType through cairo at the font's horizontal and vertical pixel
// sizes with hinted (whole-pixel) metrics, the TrueType interpreter version
// set explicitly so that the environment cannot change it.
#pragma once

#include <memory>
#include <string>

class HintedAdvances {
public:
    // The face at `index` of `file`; Valid() is false when FreeType or
    // cairo cannot open it.
    HintedAdvances(const std::string &file, int index);
    ~HintedAdvances();
    HintedAdvances(const HintedAdvances &) = delete;
    HintedAdvances &operator=(const HintedAdvances &) = delete;

    bool Valid() const;
    // The sum of the hinted advances of `text` (Windows-1252 bytes; only its
    // ASCII and Latin-1 characters are mapped) at `ppem` pixels per em high
    // and `xScale` pixels per em wide; 0 when not Valid().
    double Advance(const std::string &text, int ppem, double xScale) const;
    // Whether the face's gasp table asks for greyscale at `ppem` (true
    // where it has none).
    bool Grey(int ppem) const;
    // The sum of the advances of `text` hinted for monochrome, as a
    // rasteriser draws where the gasp table turns greyscale off: FreeType's
    // glyphs loaded for the mono target under the interpreter version
    // kMonoInterpreter, whose hinting moves advances.
    long MonoAdvance(const std::string &text, int ppem, double xScale) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The interpreter version the advances are hinted with: FreeType's own
// default, named so that a FREETYPE_PROPERTIES setting cannot move it.
constexpr unsigned kTrueTypeInterpreter = 40;
constexpr unsigned kMonoInterpreter = 35;

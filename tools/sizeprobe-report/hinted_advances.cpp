#include "hinted_advances.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_DRIVER_H
#include FT_GASP_H

#include <map>
#include <utility>

struct HintedAdvances::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t *cairoFace = nullptr;
    // A face of its own for the monochrome advances: cairo sets the other's
    // size behind each of its calls.
    FT_Library monoLibrary = nullptr;
    FT_Face mono = nullptr;
    mutable std::map<std::pair<int, double>, cairo_scaled_font_t *> fonts;

    cairo_scaled_font_t *Font(int ppem, double xScale) const {
        auto key = std::make_pair(ppem, xScale);
        auto it = fonts.find(key);
        if (it != fonts.end()) return it->second;
        cairo_matrix_t size, identity;
        cairo_matrix_init(&size, xScale, 0, 0, ppem, 0, 0);
        cairo_matrix_init_identity(&identity);
        cairo_font_options_t *options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        cairo_scaled_font_t *font = cairo_scaled_font_create(cairoFace, &size, &identity, options);
        cairo_font_options_destroy(options);
        return fonts[key] = font;
    }
};

HintedAdvances::HintedAdvances(const std::string &file, int index) : impl_(new Impl) {
    if (FT_Init_FreeType(&impl_->library) != 0) {
        impl_->library = nullptr;
        return;
    }
    FT_UInt version = kTrueTypeInterpreter;
    FT_Property_Set(impl_->library, "truetype", "interpreter-version", &version);
    if (FT_New_Face(impl_->library, file.c_str(), index, &impl_->face) != 0) {
        impl_->face = nullptr;
        return;
    }
    if (FT_Init_FreeType(&impl_->monoLibrary) == 0) {
        FT_UInt monoVersion = kMonoInterpreter;
        FT_Property_Set(impl_->monoLibrary, "truetype", "interpreter-version", &monoVersion);
        if (FT_New_Face(impl_->monoLibrary, file.c_str(), index, &impl_->mono) != 0) impl_->mono = nullptr;
    }
    impl_->cairoFace = cairo_ft_font_face_create_for_ft_face(impl_->face, 0);
    if (cairo_font_face_status(impl_->cairoFace) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(impl_->cairoFace);
        impl_->cairoFace = nullptr;
    }
}

HintedAdvances::~HintedAdvances() {
    for (auto &f : impl_->fonts) cairo_scaled_font_destroy(f.second);
    // cairo keeps the face for a while after its last reference; the
    // FreeType face and library outlive it only when cairo is done with it,
    // so both are left to the process's end.
    if (impl_->cairoFace) cairo_font_face_destroy(impl_->cairoFace);
}

bool HintedAdvances::Grey(int ppem) const {
    if (!impl_->face) return true;
    FT_Int flags = FT_Get_Gasp(impl_->face, static_cast<FT_UInt>(ppem));
    return flags == FT_GASP_NO_TABLE || (flags & FT_GASP_DO_GRAY) != 0;
}

long HintedAdvances::MonoAdvance(const std::string &text, int ppem, double xScale) const {
    FT_Face f = impl_->mono;
    if (!f || FT_Set_Char_Size(f, static_cast<FT_F26Dot6>(xScale * 64 + 0.5), ppem * 64, 72, 72) != 0)
        return 0;
    long sum = 0;
    for (unsigned char c : text)
        if (FT_Load_Char(f, c, FT_LOAD_TARGET_MONO) == 0) sum += (f->glyph->advance.x + 32) >> 6;
    return sum;
}

bool HintedAdvances::Valid() const { return impl_->cairoFace != nullptr; }

double HintedAdvances::Advance(const std::string &text, int ppem, double xScale) const {
    if (!Valid()) return 0;
    cairo_scaled_font_t *font = impl_->Font(ppem, xScale);
    double sum = 0;
    for (unsigned char c : text) {
        char utf8[3];
        int n = 0;
        if (c < 0x80) {
            utf8[n++] = static_cast<char>(c);
        } else {  // as Latin-1
            utf8[n++] = static_cast<char>(0xC0 | (c >> 6));
            utf8[n++] = static_cast<char>(0x80 | (c & 0x3F));
        }
        cairo_glyph_t *glyphs = nullptr;
        int count = 0;
        if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8, n, &glyphs, &count, nullptr, nullptr,
                                             nullptr) == CAIRO_STATUS_SUCCESS &&
            count == 1) {
            cairo_text_extents_t e;
            cairo_scaled_font_glyph_extents(font, glyphs, 1, &e);
            sum += e.x_advance;
        }
        cairo_glyph_free(glyphs);
    }
    return sum;
}

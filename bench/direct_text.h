#pragma once

// The benchmarks' own baseline for drawing text: a cairo surface and a Pango
// context with the same font options the library's Pango engine uses, with
// DejaVu Sans at 12 pixels. Freed with the object.

#include <cairo.h>
#include <pango/pangocairo.h>

struct TDirectCairoText {
    TDirectCairoText(int width, int height)
        : Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
          Cr(cairo_create(Surface)),
          Options(cairo_font_options_create()),
          FontMap(pango_cairo_font_map_new()) {
        cairo_font_options_set_antialias(Options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(Options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(Options, CAIRO_HINT_METRICS_ON);
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(FontMap), 96);
        Context = pango_font_map_create_context(FontMap);
        pango_cairo_context_set_font_options(Context, Options);
        Desc = pango_font_description_from_string("DejaVu Sans");
        pango_font_description_set_absolute_size(Desc, 12 * PANGO_SCALE);
    }
    TDirectCairoText(const TDirectCairoText&) = delete;
    TDirectCairoText& operator=(const TDirectCairoText&) = delete;
    ~TDirectCairoText() {
        pango_font_description_free(Desc);
        g_object_unref(Context);
        g_object_unref(FontMap);
        cairo_font_options_destroy(Options);
        cairo_destroy(Cr);
        cairo_surface_destroy(Surface);
    }

    cairo_surface_t* Surface;
    cairo_t* Cr;
    cairo_font_options_t* Options;
    PangoFontMap* FontMap;
    PangoContext* Context = nullptr;
    PangoFontDescription* Desc = nullptr;
};

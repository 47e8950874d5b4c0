#include "pdf/Fonts.h"

#include <pango/pangocairo.h>

#include <string>

namespace vocatrek {

// fontconfig never says no: asked for a family it lacks, it gives the
// nearest it has. So the family of the font it gives is compared.
bool FontFamilyInstalled(std::string_view family) {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    PangoFontDescription* wanted = pango_font_description_new();
    const std::string name(family);
    pango_font_description_set_family(wanted, name.c_str());
    bool installed = false;
    if (PangoFont* font = pango_font_map_load_font(map, context, wanted)) {
        PangoFontDescription* got = pango_font_describe(font);
        const char* gotFamily = pango_font_description_get_family(got);
        installed = gotFamily != nullptr && g_ascii_strcasecmp(gotFamily, name.c_str()) == 0;
        pango_font_description_free(got);
        g_object_unref(font);
    }
    pango_font_description_free(wanted);
    g_object_unref(context);
    return installed;
}

}  // namespace vocatrek

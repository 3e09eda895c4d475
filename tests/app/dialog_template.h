// Reads a dialog template (the DLGTEMPLATEEX form) from this program's
// resources in a given language, so tests can check exactly what is shipped.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct TemplateItem {
    int id;
    std::string className;  // predefined classes by name ("Button", "Edit"...)
    DWORD style;
    DWORD exStyle;
    int x, y, w, h;
    std::string text;  // UTF-8; "#128" for an ordinal (an icon's resource id)
};

struct DialogTemplate {
    bool found = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    int width = 0, height = 0;
    std::string caption;
    int fontPoints = 0;
    int fontWeight = 0;
    int fontCharSet = 0;
    std::string fontFace;
    std::vector<TemplateItem> items;
};

DialogTemplate ReadDialogTemplate(int id, LANGID language);

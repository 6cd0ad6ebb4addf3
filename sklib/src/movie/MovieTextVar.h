// The named text variables of a movie, as its comment header lists them:
//   textvarnames=title;credits;          every name followed by ";" (a last name without one is ignored)
//   textvar.title=x,y,w,h,font,size,colour,align
// x, y, w, h: the text's box in movie pixels (scaled with the picture); font: a font name ("__DEFAULT" is the
// built-in one); size: the font size in movie pixels; colour: AARRGGBB or RRGGBB in hex; align: left, center or
// right (within the box).
#pragma once

#include <string>
#include <vector>

struct TMovieTextVar {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::string font = "__DEFAULT";
    float size = 24;
    unsigned colour = 0xffffffffu;
    // 0 left, 1 center, 2 right.
    int align = 1;
};

// The names of "textvarnames": each one ended by ";"; empty names and a last name without ";" are dropped.
std::vector<std::string> SplitTextVarNames(const std::string& list);
// Reads "x,y,w,h,font,size,colour,align"; false when the form is broken (the caller logs and uses a default).
bool ParseTextVar(const std::string& text, TMovieTextVar& var);
// Where a listed variable without its own "textvar." entry is drawn: a band along the bottom of the picture.
TMovieTextVar DefaultTextVar(int movieWidth, int movieHeight);

// Parsing of the movie's text-variable tags.
#include "movie/MovieTextVar.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

// Each name ends at a ';', so "title;;credits;x" gives "title" and "credits": the empty piece
// between the two ';' is skipped, and "x" has no ';' after it.
std::vector<std::string> SplitTextVarNames(const std::string& list) {
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t end = list.find(';'); end != std::string::npos; end = list.find(';', start)) {
        if (end > start)
            names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

namespace {

// strtol skips leading whitespace, so " 12" passes. An empty text is turned down first, because
// strtol on "" would give 0 with the end already at '\0'.
bool ToInt(const std::string& text, long low, long high, long& value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    // errno catches values past a long. The end test turns down trailing text such as "12px". Both
    // limits are inclusive.
    return errno == 0 && *end == '\0' && value >= low && value <= high;
}

} // namespace

bool ParseTextVar(const std::string& text, TMovieTextVar& var) {
    std::vector<std::string> fields;
    std::stringstream in(text);
    // Fields are split at every comma, so a font name cannot hold one.
    for (std::string field; std::getline(in, field, ',');)
        fields.push_back(field);
    if (fields.size() != 8)
        return false;
    // The result is built in a local, so var is written only when every field passes.
    TMovieTextVar out;
    long x, y, w, h, size;
    if (!ToInt(fields[0], -8192, 8192, x) || !ToInt(fields[1], -8192, 8192, y) || !ToInt(fields[2], 1, 8192, w) ||
        !ToInt(fields[3], 1, 8192, h) || !ToInt(fields[5], 1, 512, size) || fields[4].empty())
        return false;
    const std::string& colour = fields[6];
    char* end = nullptr;
    unsigned long argb = std::strtoul(colour.c_str(), &end, 16);
    // The length test allows only six or eight hex digits, and the end test turns down anything
    // that is not hex.
    if ((colour.size() != 6 && colour.size() != 8) || *end != '\0')
        return false;
    // Six digits get full opacity: "ff8000" becomes 0xffff8000.
    if (colour.size() == 6)
        argb |= 0xff000000ul;
    static const char* const kAligns[] = {"left", "center", "right"};
    out.align = -1;
    for (int i = 0; i < 3; ++i)
        if (fields[7] == kAligns[i])
            out.align = i;
    if (out.align < 0)
        return false;
    out.x = static_cast<int>(x);
    out.y = static_cast<int>(y);
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.font = fields[4];
    out.size = static_cast<float>(size);
    out.colour = static_cast<unsigned>(argb);
    var = out;
    return true;
}

TMovieTextVar DefaultTextVar(int movieWidth, int movieHeight) {
    TMovieTextVar var;
    // For a movie 640 by 480, the band is 80 high at y 400, spans the full 640, and uses font size
    // 40. Sizes too small to divide are held to 1.
    var.height = movieHeight / 6 > 0 ? movieHeight / 6 : 1;
    var.y = movieHeight - var.height;
    var.width = movieWidth > 0 ? movieWidth : 1;
    var.size = static_cast<float>(var.height) * 0.5f;
    return var;
}

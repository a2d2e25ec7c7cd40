#include "TextEncoding.h"

namespace ombrel::avs::plugins {

std::string codePageOfCharset(int charset) {
    switch (charset) {
    case 0: // ANSI
        return "CP1252";
    case 77: // Mac
        return "MACINTOSH";
    case 128: // Shift JIS
        return "CP932";
    case 129: // Hangul
        return "CP949";
    case 130: // Johab
        return "JOHAB";
    case 134: // GB 2312
        return "CP936";
    case 136: // Big5
        return "CP950";
    case 161: // Greek
        return "CP1253";
    case 162: // Turkish
        return "CP1254";
    case 163: // Vietnamese
        return "CP1258";
    case 177: // Hebrew
        return "CP1255";
    case 178: // Arabic
        return "CP1256";
    case 186: // Baltic
        return "CP1257";
    case 204: // Russian
        return "CP1251";
    case 222: // Thai
        return "CP874";
    case 238: // Eastern Europe
        return "CP1250";
    case 255: // OEM
        return "CP437";
    default:
        return "";
    }
}

bool isValidUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int following = 0;
        if (lead < 0x80) {
            following = 0;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            following = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            following = 2;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            following = 3;
        } else {
            return false;
        }
        for (int k = 1; k <= following; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += following + 1;
    }
    return true;
}

std::string codePageFor(const std::string& text, int charset) {
    const std::string chosen = codePageOfCharset(charset);
    if (!chosen.empty() && charset != 0) {
        return chosen;
    }
    if (isValidUtf8(text)) {
        return "";
    }
    // The text is in the Windows code page the subtitles were written in; Western Europe's is
    // the best guess without more to go on.
    return "CP1252";
}

} // namespace ombrel::avs::plugins

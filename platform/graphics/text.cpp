#include <algorithm>
#include <cstdint>
#include <forward_list>
#include <string>
#include <vector>

#include "platform/graphics/font_engine.h"
#include "platform/graphics/gdi.h"
#include "platform/graphics/gdi_private.h"

namespace vx {

namespace {

constexpr std::string_view Ellipsis = "...";

std::size_t NextCodePoint(std::string_view text, std::size_t pos) {
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
    return pos;
}

// Text drawing in one font on one context.
class TTextWriter {
public:
    explicit TTextWriter(HDC dc)
        : FDC(dc), FFont(gdi::FontOf(dc)), FEngine(GetFontEngine()), FMetrics(FEngine.Metrics(FFont)) {
        EndClip();
    }

    const TFontMetrics& Metrics() const { return FMetrics; }
    HFONT Font() const { return FFont; }
    IFontEngine& Engine() { return FEngine; }
    int Width(std::string_view text) { return text.empty() ? 0 : FEngine.TextWidth(FFont, text); }

    // Draws one run with the top of its cell at y; underline and strike-out
    // of the font included. The background is the caller's business.
    void Run(int x, int y, std::string_view text, int width = -1) {
        if (text.empty()) return;
        int baseline = y + FMetrics.Ascent;
        FEngine.DrawText(FTarget, FFont, x, baseline, text, FDC->TextColor());
        bool underline = FFont->Style.Contains(fsUnderline), strike = FFont->Style.Contains(fsStrikeOut);
        if (underline || strike) {
            if (width < 0) width = Width(text);
            if (underline) Line(x, baseline + 1, width);
            if (strike) Line(x, baseline - std::max(1, FMetrics.Ascent / 3), width);
        }
    }

    // A one-pixel (or thicker, for big fonts) line of text colour.
    void Line(int x, int y, int width) {
        int thickness = std::max(1, FMetrics.Height / 16);
        TPoint o = FDC->Origin();
        FillTarget(FTarget, Rect(x + o.X, y + o.Y, x + o.X + width, y + o.Y + thickness), FDC->TextColor());
    }

    // Output goes only into r (logical) as well, until EndClip.
    void BeginClip(const TRect& r) {
        TRect d = r;
        OffsetRect(d, FDC->Origin().X, FDC->Origin().Y);
        FClip.clear();
        for (const TRect& c : FDC->EffectiveClip().Rects()) {
            TRect part;
            if (IntersectRect(part, c, d)) FClip.push_back(part);
        }
        FTarget.Clip = FClip.data();
        FTarget.ClipCount = int(FClip.size());
    }
    void EndClip() {
        const std::vector<TRect>& rects = FDC->EffectiveClip().Rects();
        FTarget = {FDC->Surface().get(), FDC->Origin(), rects.data(), int(rects.size())};
    }

private:
    HDC FDC;
    HFONT FFont;
    IFontEngine& FEngine;
    TFontMetrics FMetrics;
    TTextTarget FTarget;
    std::vector<TRect> FClip;
};

}  // namespace

bool ExtTextOut(HDC dc, int x, int y, std::uint32_t options, const TRect* rect, std::string_view text,
                const int* dx) {
    if (!dc) return false;
    if ((options & ETO_OPAQUE) && rect) gdi::FillPixels(dc, *rect, gdi::ToPixel(dc->BkColor()));
    if (text.empty()) return true;
    TTextWriter writer(dc);
    int width = 0;
    if (dx) {
        for (std::size_t pos = 0, i = 0; pos < text.size(); pos = NextCodePoint(text, pos), ++i) width += dx[i];
    } else {
        width = writer.Width(text);
    }
    bool clipped = (options & ETO_CLIPPED) && rect;
    TRect cell{x, y, x + width, y + writer.Metrics().Height};
    if (dc->BkMode() == OPAQUE) {
        TRect fill = cell;
        if (clipped && !IntersectRect(fill, cell, *rect)) fill = {};
        gdi::FillPixels(dc, fill, gdi::ToPixel(dc->BkColor()));
    }
    if (clipped) writer.BeginClip(*rect);
    if (dx) {
        int cx = x;
        for (std::size_t pos = 0, i = 0; pos < text.size(); ++i) {
            std::size_t next = NextCodePoint(text, pos);
            writer.Run(cx, y, text.substr(pos, next - pos), dx[i]);
            cx += dx[i];
            pos = next;
        }
    } else {
        writer.Run(x, y, text, width);
    }
    if (clipped) writer.EndClip();
    return true;
}

bool TextOut(HDC dc, int x, int y, std::string_view text) { return ExtTextOut(dc, x, y, 0, nullptr, text); }

bool GetTextMetrics(HDC dc, TEXTMETRIC& tm) {
    if (!dc) return false;
    HFONT font = gdi::FontOf(dc);
    TFontMetrics m = GetFontEngine().Metrics(font);
    tm = TEXTMETRIC{};
    tm.tmHeight = m.Height;
    tm.tmAscent = m.Ascent;
    tm.tmDescent = m.Descent;
    tm.tmInternalLeading = m.InternalLeading;
    tm.tmExternalLeading = m.ExternalLeading;
    tm.tmAveCharWidth = m.AveCharWidth;
    tm.tmMaxCharWidth = m.MaxCharWidth;
    tm.tmOverhang = m.Overhang;
    tm.tmWeight = font->Style.Contains(fsBold) ? 700 : 400;
    tm.tmItalic = font->Style.Contains(fsItalic) ? 1 : 0;
    tm.tmUnderlined = font->Style.Contains(fsUnderline) ? 1 : 0;
    tm.tmStruckOut = font->Style.Contains(fsStrikeOut) ? 1 : 0;
    tm.tmCharSet = font->Charset;
    tm.tmPitchAndFamily = font->Pitch == fpFixed ? 0 : 1;  // bit 0 set: variable pitch
    return true;
}

bool GetTextExtentPoint(HDC dc, std::string_view text, TSize& size) {
    if (!dc) return false;
    TTextWriter writer(dc);
    size = {writer.Width(text), writer.Metrics().Height};
    return true;
}

// --- DrawText -----------------------------------------------------------------

namespace {

struct TLayoutLine {
    std::string_view Text;
    int Width = 0;
    std::vector<std::pair<std::size_t, std::size_t>> Underlines;  // byte ranges in Text
};

class TTextLayout {
public:
    TTextLayout(TTextWriter& writer, std::uint32_t format, int tabLength)
        : FWriter(writer), FFormat(format) {
        int ave = std::max(1, writer.Metrics().AveCharWidth);
        FTabWidth = std::max(1, (tabLength > 0 ? tabLength : 8) * ave);
    }

    bool Has(std::uint32_t flag) const { return (FFormat & flag) != 0; }

    // Walks the tab-separated parts of line: fn(offset, part, x, width) for
    // each, x being where the part starts; a false result stops the walk.
    // Returns the width of the walked line, tabs expanded to the next stop.
    template <typename Fn>
    int Walk(std::string_view line, Fn&& fn) {
        bool tabs = Has(DT_EXPANDTABS) && line.find('\t') != std::string_view::npos;
        int x = 0;
        std::size_t start = 0;
        // A line of many wide parts ends at the widest text there is.
        const auto clamped = [](std::int64_t value) {
            return int(std::clamp<std::int64_t>(value, -MaxTextExtent, MaxTextExtent));
        };
        while (true) {
            std::size_t tab = tabs ? line.find('\t', start) : std::string_view::npos;
            std::string_view part = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
            int w = FWriter.Width(part);
            if (!fn(start, part, x, w)) return x;
            x = clamped(std::int64_t{x} + w);
            if (tab == std::string_view::npos) return x;
            x = clamped((std::int64_t{x} / FTabWidth + 1) * FTabWidth);
            start = tab + 1;
        }
    }

    int Width(std::string_view line) {
        return Walk(line, [](std::size_t, std::string_view, int, int) { return true; });
    }

    // Bytes of the longest prefix of line that fits into maxWidth.
    std::size_t Fit(std::string_view line, int maxWidth) {
        std::size_t fit = line.size();
        Walk(line, [&](std::size_t offset, std::string_view part, int x, int w) {
            if (x > maxWidth) {
                fit = offset == 0 ? 0 : offset - 1;  // before the tab that overshoots
                return false;
            }
            if (std::int64_t{x} + w <= maxWidth) return true;
            fit = offset + FWriter.Engine().FitText(FWriter.Font(), part, maxWidth - x);
            return false;
        });
        return fit;
    }

    // True when the whole of text fits into maxWidth; otherwise fit is the
    // bytes of its longest prefix that does, as Fit gives them. Only a
    // window of text somewhat wider than maxWidth is measured (it doubles
    // until the cut lies well inside it), so that breaking a long paragraph
    // into lines takes time in proportion to its length.
    bool FitsWithin(std::string_view text, int maxWidth, std::size_t& fit) {
        constexpr std::size_t FirstWindow = 64;
        constexpr std::size_t Slack = 32;  // bytes beyond the cut, for shaping context
        for (std::size_t size = FirstWindow;; size *= 2) {
            if (size >= text.size()) {
                if (Width(text) <= maxWidth) return true;
                fit = Fit(text, maxWidth);
                return false;
            }
            std::size_t end = NextCodePoint(text, size - 1);
            std::string_view window = text.substr(0, end);
            if (end < text.size() && Width(window) > maxWidth) {
                fit = Fit(window, maxWidth);
                if (fit + Slack < end) return false;
            }
        }
    }

    // Draws line with its cell's top-left corner at (x, y).
    void Draw(const TLayoutLine& line, int x, int y) {
        Walk(line.Text, [&](std::size_t, std::string_view part, int px, int w) {
            FWriter.Run(x + px, y, part, w);
            return true;
        });
        for (const auto& [from, to] : line.Underlines) {
            int ux = Width(line.Text.substr(0, from));
            int uw = Width(line.Text.substr(0, to)) - ux;
            FWriter.Line(x + ux, y + FWriter.Metrics().Ascent + 1, uw);
        }
    }

private:
    TTextWriter& FWriter;
    std::uint32_t FFormat;
    int FTabWidth;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

int DrawTextEx(HDC dc, std::string_view text, TRect& r, std::uint32_t format, DRAWTEXTPARAMS* params) {
    if (!dc) return 0;
    int leftMargin = 0, rightMargin = 0, tabLength = 0;
    if (params) {
        if (params->cbSize != sizeof(DRAWTEXTPARAMS)) return 0;
        leftMargin = params->iLeftMargin;
        rightMargin = params->iRightMargin;
        tabLength = params->iTabLength;
        params->uiLengthDrawn = std::uint32_t(text.size());
    }
    TTextWriter writer(dc);
    TTextLayout layout(writer, format, tabLength);
    const bool calc = format & DT_CALCRECT;
    const bool singleLine = format & DT_SINGLELINE;
    const bool wordBreak = (format & DT_WORDBREAK) && !singleLine;
    const bool ellipsis = format & DT_END_ELLIPSIS;
    const int lineHeight =
        writer.Metrics().Height + ((format & DT_EXTERNALLEADING) ? writer.Metrics().ExternalLeading : 0);
    const int available = r.Width() - leftMargin - rightMargin;

    // Prefixes ("&x" underlines x, "&&" is "&"), tabs that are not expanded
    // and, on a single line, line breaks change the text: work on a copy then.
    std::forward_list<std::string> storage;  // stable; allocates nothing while unused
    std::vector<std::size_t> underlined;  // byte offsets in the working text
    std::string_view work = text;
    bool prefixes = !(format & DT_NOPREFIX) && text.find('&') != std::string_view::npos;
    bool plainTabs = !(format & DT_EXPANDTABS) && text.find('\t') != std::string_view::npos;
    bool flatten = singleLine && text.find_first_of("\r\n") != std::string_view::npos;
    if (prefixes || plainTabs || flatten) {
        std::string& out = storage.emplace_front();
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (prefixes && c == '&') {
                if (i + 1 < text.size()) {
                    ++i;
                    if (text[i] != '&' && !(format & DT_HIDEPREFIX)) underlined.push_back(out.size());
                    c = text[i];
                } else {
                    continue;  // a trailing '&' shows nothing
                }
            }
            if (plainTabs && c == '\t') c = ' ';
            if (flatten && (c == '\r' || c == '\n')) continue;
            out.push_back(c);
        }
        work = out;
    }

    // Break into lines.
    std::vector<TLayoutLine> lines;
    auto addLine = [&](std::string_view line, std::size_t offset) {
        TLayoutLine l;
        l.Text = line;
        l.Width = layout.Width(line);
        // underlined ascends: visit only the offsets inside this line.
        for (auto u = std::lower_bound(underlined.begin(), underlined.end(), offset);
             u != underlined.end() && *u < offset + line.size(); ++u)
            l.Underlines.emplace_back(*u - offset, NextCodePoint(line, *u - offset));
        lines.push_back(std::move(l));
    };
    std::size_t paragraphStart = 0;
    while (!work.empty()) {
        std::size_t end = singleLine ? std::string_view::npos : work.find_first_of("\r\n", paragraphStart);
        std::string_view paragraph =
            work.substr(paragraphStart, end == std::string_view::npos ? std::string_view::npos : end - paragraphStart);
        if (!wordBreak || layout.Width(paragraph) <= available) {
            addLine(wordBreak ? TrimRight(paragraph) : paragraph, paragraphStart);
        } else {
            // Break at blanks; a word wider than the line is broken after its
            // last character that fits (at least one per line). With no room
            // at all, every word stands on its own line.
            std::size_t pos = 0;
            while (pos < paragraph.size()) {
                std::string_view rest = paragraph.substr(pos);
                std::size_t fit = 0;
                if (layout.FitsWithin(rest, available, fit)) {
                    addLine(TrimRight(rest), paragraphStart + pos);
                    break;
                }
                std::size_t cut;
                if (fit < rest.size() && IsBlank(rest[fit])) {
                    cut = fit;
                } else {
                    std::size_t blank = fit == 0 ? std::string_view::npos : rest.find_last_of(" \t", fit - 1);
                    if (blank != std::string_view::npos && blank > 0 && !TrimRight(rest.substr(0, blank)).empty()) {
                        cut = blank;
                    } else if (available > 0) {
                        cut = std::max(fit, NextCodePoint(rest, 0));
                    } else {
                        cut = rest.find_first_of(" \t", 1);
                        if (cut == std::string_view::npos) cut = rest.size();
                    }
                }
                addLine(TrimRight(rest.substr(0, cut)), paragraphStart + pos);
                pos += cut;
                while (pos < paragraph.size() && IsBlank(paragraph[pos])) ++pos;
            }
        }
        if (end == std::string_view::npos) break;
        paragraphStart = end + ((work[end] == '\r' && end + 1 < work.size() && work[end + 1] == '\n') ? 2 : 1);
        if (paragraphStart >= work.size()) break;
    }

    // End ellipsis: lines too wide end in "...", and when not every line
    // fits the rectangle's height, the last one that does ends in "..." where
    // the text is cut.
    if (ellipsis && !lines.empty()) {
        int ellipsisWidth = writer.Width(Ellipsis);
        auto cutLine = [&](TLayoutLine& line, bool more) {
            std::string_view kept = line.Text;
            if (!more && line.Width <= available) return;
            if (layout.Width(kept) + ellipsisWidth > available)
                kept = kept.substr(0, layout.Fit(kept, std::max(0, available - ellipsisWidth)));
            std::string& s = storage.emplace_front(kept);
            s += Ellipsis;
            line.Text = s;
            line.Width = layout.Width(s);
            std::erase_if(line.Underlines, [&](const auto& u) { return u.second > kept.size(); });
        };
        if (!calc) {
            std::size_t fitting = std::max<std::size_t>(1, std::size_t(std::max(0, r.Height()) / std::max(1, lineHeight)));
            if (lines.size() > fitting) {
                lines.resize(fitting);
                cutLine(lines.back(), true);
            }
        }
        for (TLayoutLine& line : lines) cutLine(line, false);
    }

    // Many lines of a tall font reach no further than the widest text does.
    const auto linesHeight = [&](std::size_t n) {
        return int(std::clamp<std::int64_t>(std::int64_t(n) * lineHeight, -MaxTextExtent, MaxTextExtent));
    };
    const int height = linesHeight(lines.size());
    if (calc) {
        int widest = 0;
        for (const TLayoutLine& line : lines) widest = std::max(widest, line.Width);
        r.Right = r.Left + widest + leftMargin + rightMargin;
        r.Bottom = r.Top + height;
        return height;
    }

    int top = r.Top;
    if (singleLine && (format & DT_VCENTER))
        top = r.Top + (r.Height() - lineHeight) / 2;
    else if (singleLine && (format & DT_BOTTOM))
        top = r.Bottom - lineHeight;

    auto lineLeft = [&](const TLayoutLine& line) {
        if (format & DT_CENTER) return r.Left + leftMargin + (available - line.Width) / 2;
        if (format & DT_RIGHT) return r.Right - rightMargin - line.Width;
        return r.Left + leftMargin;
    };
    TRect clip = dc->EffectiveClip().Bounds();
    OffsetRect(clip, -dc->Origin().X, -dc->Origin().Y);
    bool clipping = !(format & DT_NOCLIP);
    if (clipping) {
        // Glyphs may reach a little beyond their cells: clip unless the text
        // stays well inside the rectangle.
        const int reach = std::max(2, lineHeight / 4);
        TRect ink{};
        for (std::size_t i = 0; i < lines.size(); ++i) {
            int x = lineLeft(lines[i]), y = top + linesHeight(i);
            UnionRect(ink, ink,
                      Rect(x - reach, y - reach, x + std::max(1, lines[i].Width) + reach, y + lineHeight + reach));
        }
        TRect common;
        clipping = !(IntersectRect(common, ink, r) && common == ink);
        IntersectRect(clip, clip, r);
        if (clipping) writer.BeginClip(r);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TLayoutLine& line = lines[i];
        int y = top + linesHeight(i);
        if (y >= clip.Bottom) break;
        if (y + lineHeight <= clip.Top) continue;
        int x = lineLeft(line);
        if (dc->BkMode() == OPAQUE) {
            TRect back{x, y, x + line.Width, y + lineHeight};
            if (!(format & DT_NOCLIP)) IntersectRect(back, back, r);
            gdi::FillPixels(dc, back, gdi::ToPixel(dc->BkColor()));
        }
        layout.Draw(line, x, y);
    }
    if (clipping) writer.EndClip();
    return height;
}

int DrawText(HDC dc, std::string_view text, TRect& r, std::uint32_t format) {
    if (format & DT_TABSTOP) {
        // The tab length travels in the second byte of the format.
        DRAWTEXTPARAMS params;
        params.iTabLength = int((format >> 8) & 0xFF);
        return DrawTextEx(dc, text, r, format & ~0xFF00u, &params);
    }
    return DrawTextEx(dc, text, r, format, nullptr);
}

}  // namespace vx

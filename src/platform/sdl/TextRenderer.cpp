/*
 * Turns labels into textures and keeps them for reuse. On a cache miss the label's coloured runs
 * are split into tokens, broken into lines and perhaps shrunk to fit the box, then drawn glyph by
 * segment onto one ARGB surface, outline first, which is uploaded as a texture. The cache key is
 * built from the text, colours, size and layout settings, so a label that stays the same costs
 * only a lookup. Font faces are cached as well, by weight, size and outline. EndFrame advances the
 * clock by which unused labels are dropped, so it belongs once at the end of each frame; a
 * returned pointer lasts until its entry is dropped.
 */
#include "platform/sdl/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/Log.h"

namespace eng::sdl {
namespace {

// The smallest piece that layout moves as a whole. `run` is the index of the run it came from,
// which gives its colour; `width` is filled in by Layout for the current font.
struct Token {
    std::string text;
    int run = 0;
    enum Kind { Word, Space, Newline } kind = Word;
    int width = 0;
};

struct Line {
    // Indices into the token vector, not copies, so a line is meaningful only together with the
    // vector it was laid out from.
    std::vector<int> tokens;
    int width = 0;
};

// Splits each run by itself, so a word whose letters change colour becomes several tokens and may
// wrap between them. "Hi  you" gives a word, one space token of two spaces and a word. Working on
// bytes does not cut UTF-8 characters, as their multi-byte sequences never contain ASCII values.
std::vector<Token> Tokenize(const std::vector<Text::Run>& runs) {
    std::vector<Token> out;
    for (int r = 0; r < static_cast<int>(runs.size()); ++r) {
        const std::string& s = runs[r].text;
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '\n') {
                out.push_back({"\n", r, Token::Newline});
                ++i;
            } else if (s[i] == ' ' || s[i] == '\t') {
                size_t j = i;
                while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
                // Each tab counts as one space.
                out.push_back({std::string(j - i, ' '), r, Token::Space});
                i = j;
            } else {
                size_t j = i;
                while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\n') ++j;
                out.push_back({s.substr(i, j - i), r, Token::Word});
                i = j;
            }
        }
    }
    return out;
}

int TextWidth(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    // Text that cannot be measured counts as zero wide, so layout carries on.
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Greedy line breaking: each token goes on the current line unless it is a word that would cross
// maxWidth. Widths are measured afresh on every call because Fit calls again with smaller fonts.
std::vector<Line> Layout(TTF_Font* font, std::vector<Token>& tokens, bool wrap, float maxWidth) {
    for (auto& t : tokens) t.width = t.kind == Token::Newline ? 0 : TextWidth(font, t.text);
    // There is at least one line, even without tokens, so lines.back() is valid throughout.
    std::vector<Line> lines(1);
    // Spaces at a line's end would widen it and push centred or right-aligned text off its place.
    auto trimTrailingSpaces = [&](Line& l) {
        while (!l.tokens.empty() && tokens[l.tokens.back()].kind == Token::Space) {
            l.width -= tokens[l.tokens.back()].width;
            l.tokens.pop_back();
        }
    };
    for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Newline) {
            trimTrailingSpaces(lines.back());
            lines.emplace_back();
            continue;
        }
        Line& cur = lines.back();
        // This also drops spaces after an explicit newline; those that open the first line are
        // kept.
        if (t.kind == Token::Space && cur.tokens.empty() && lines.size() > 1) continue;  // wrapped line start
        // With maxWidth 100, a line at 70 and a word of 40 make 110, so the word starts a new
        // line. A word wider than the limit is not split: on an empty line it is placed whole and
        // overflows.
        if (wrap && maxWidth > 0 && t.kind == Token::Word && !cur.tokens.empty() && cur.width + t.width > maxWidth) {
            trimTrailingSpaces(cur);
            lines.emplace_back();
        }
        // Goes through lines.back() again because emplace_back may have moved the lines and left
        // `cur` dangling.
        lines.back().tokens.push_back(i);
        lines.back().width += t.width;
    }
    trimTrailingSpaces(lines.back());
    return lines;
}

// The ARGB8888 layout of the surfaces used here: opaque red packs to 0xFFFF0000.
Uint32 Pack(SDL_Color c) { return (Uint32(c.a) << 24) | (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | Uint32(c.b); }

// Straight-alpha "over" of an ARGB8888 surface onto another (SDL's own blit darkens edges
// drawn onto a transparent surface).
void CompositeOver(SDL_Surface* dst, SDL_Surface* src, int ox, int oy) {
    // `dst` must already be ARGB8888, since its pixels are read and written raw; only `src` is
    // converted, and the converted copy is freed at the end.
    SDL_Surface* s = src->format->format == SDL_PIXELFORMAT_ARGB8888 ? src
                                                                       : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!s) return;
    SDL_LockSurface(s);
    SDL_LockSurface(dst);
    for (int y = 0; y < s->h; ++y) {
        int dy = y + oy;
        // Rows and columns that fall outside the target are clipped, so any offset is allowed.
        if (dy < 0 || dy >= dst->h) continue;
        const Uint32* sp = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        Uint32* dp = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
        for (int x = 0; x < s->w; ++x) {
            int dx = x + ox;
            if (dx < 0 || dx >= dst->w) continue;
            Uint32 a = sp[x];
            float sa = (a >> 24) / 255.0f;
            // Besides saving work, this keeps `oa` above zero for the division below.
            if (sa <= 0) continue;
            Uint32 b = dp[dx];
            float da = (b >> 24) / 255.0f;
            // Half-opaque over half-opaque gives 0.5 + 0.5 * 0.5 = 0.75.
            float oa = sa + da * (1 - sa);
            auto ch = [&](int shift) {
                float sc = ((a >> shift) & 255) / 255.0f, dc = ((b >> shift) & 255) / 255.0f;
                // Each colour is weighted by the alpha it contributes, then divided by the total
                // so that the result is straight alpha again. Over a fully transparent pixel this
                // yields exactly the source colour.
                float v = (sc * sa + dc * da * (1 - sa)) / oa;
                return Uint32(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)) << shift;
            };
            dp[dx] = (Uint32(std::lround(oa * 255)) << 24) | ch(16) | ch(8) | ch(0);
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(s);
    if (s != src) SDL_FreeSurface(s);
}

SDL_Color ToSdl(Color c) {
    // Clamped before scaling, so out-of-range components cannot wrap around: 0.5 becomes 128 and
    // 1.2 becomes 255.
    auto b = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Everything that changes a label's pixels.
std::string LabelKey(const Text& text, const std::vector<Text::Run>& runs, float pixelSize, float boxWidth, float boxHeight) {
    // The box counts only where it can affect the layout; a label that neither wraps nor shrinks
    // keeps its texture while its box changes size.
    const float keyW = (text.Wrap || text.AutoShrink) ? std::round(boxWidth) : 0, keyH = text.AutoShrink ? std::round(boxHeight) : 0;
    std::ostringstream key;
    key << text.Bold << '|' << std::lround(pixelSize) << '|' << keyW << '|' << keyH << '|' << text.Wrap << '|'
        << static_cast<int>(text.Alignment) << '|';
    // The length in front of each text keeps run boundaries unambiguous, whatever characters the
    // text itself contains.
    for (const auto& r : runs) key << Pack(ToSdl(r.color)) << ':' << r.text.size() << ':' << r.text;
    if (text.Outline.a > 0) key << "|o" << Pack(ToSdl(text.Outline));
    return key.str();
}

// Calls f(run, text) for each stretch of a line's consecutive tokens of one run: a run is set as a
// whole so its kerning stays right, and measured the same way.
template <class F>
void ForEachSegment(const Line& line, const std::vector<Token>& tokens, F f) {
    // No increment here: the inner loop advances i and takes at least one token each time. Tokens
    // of runs 0, 0, 1 reading "Hi", " ", "you" give f(0, "Hi ") and f(1, "you").
    for (size_t i = 0; i < line.tokens.size();) {
        const int run = tokens[line.tokens[i]].run;
        std::string seg;
        while (i < line.tokens.size() && tokens[line.tokens[i]].run == run) seg += tokens[line.tokens[i++]].text;
        f(run, seg);
    }
}

// A label laid out at its final size.
struct SetLabel {
    // Borrowed from the renderer's font cache; not closed through this struct.
    TTF_Font* font = nullptr;
    int px = 0;
    std::vector<Line> lines;
    int width = 0, height = 0;
};

// Lays the tokens out from `pixelSize` down, a step at a time while an auto-shrinking label does
// not fit its box; fontAt(px) opens the face. Nothing when no font opens.
template <class FontAt>
std::optional<SetLabel> Fit(const Text& text, std::vector<Token>& tokens, float pixelSize, float boxWidth, float boxHeight,
                            FontAt fontAt) {
    SetLabel set;
    set.px = std::max(4, static_cast<int>(std::lround(pixelSize)));
    // Every round lays out from scratch, since a smaller font also changes where lines wrap.
    for (;;) {
        set.font = fontAt(set.px);
        if (!set.font) return std::nullopt;
        set.lines = Layout(set.font, tokens, text.Wrap, boxWidth);
        set.width = 0;
        for (auto& l : set.lines) {
            // Measure what is drawn: runs set as a whole kern and round differently from words.
            l.width = 0;
            ForEachSegment(l, tokens, [&](int, const std::string& seg) { l.width += TextWidth(set.font, seg); });
            set.width = std::max(set.width, l.width);
        }
        // Lines are spaced by the font's line skip, the same step DrawPass uses.
        set.height = static_cast<int>(set.lines.size()) * TTF_FontLineSkip(set.font);
        // Half a pixel of tolerance keeps a fractional box size from forcing a needless shrink. A
        // side of 0 sets no limit.
        const bool tooWide = boxWidth > 0 && set.width > boxWidth + 0.5f;
        const bool tooHigh = boxHeight > 0 && set.height > boxHeight + 0.5f;
        // At 6 pixels or less the label is accepted even if it still overflows, which bounds the
        // loop.
        if (!text.AutoShrink || (!tooWide && !tooHigh) || set.px <= 6) return set;
        // About 8% smaller each time and at least one pixel, so the loop always moves towards 6:
        // 40 goes to 36, then 33.
        set.px = std::max(6, std::min(set.px - 1, static_cast<int>(set.px * 0.92f)));
    }
}

// The glyphs' alpha scaled by hand (CompositeOver reads raw pixels): a new surface in place of `s`.
SDL_Surface* WithAlpha(SDL_Surface* s, float alpha) {
    SDL_Surface* conv = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_ARGB8888);
    // Ownership works the same either way: the caller frees whatever is returned. If no surface
    // can be made it gets `s` back at its original alpha.
    if (!conv) return s;
    SDL_LockSurface(s);
    SDL_LockSurface(conv);
    for (int y = 0; y < s->h; ++y) {
        const Uint32* sp = reinterpret_cast<const Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        Uint32* dp = reinterpret_cast<Uint32*>(static_cast<Uint8*>(conv->pixels) + y * conv->pitch);
        for (int x = 0; x < s->w; ++x) {
            // Only alpha is scaled, 200 at 0.5 becoming 100; the colour bits stay as they are
            // because the pixels are straight alpha, not premultiplied.
            const Uint32 a = static_cast<Uint32>((sp[x] >> 24) * Clamp01(alpha));
            dp[x] = (a << 24) | (sp[x] & 0xFFFFFF);
        }
    }
    SDL_UnlockSurface(conv);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return conv;
}

// One pass over the label's lines onto `target`: the outline's (every glyph in the outline
// colour, with the outlined face) or the glyphs' own. `tintA` is the label's alpha, applied when
// it is drawn rather than here.
void DrawPass(SDL_Surface* target, const SetLabel& set, TTF_Font* face, const std::vector<Token>& tokens, const Text& text,
              const std::vector<Text::Run>& runs, float tintA, bool outlinePass, int outline) {
    // Taken from the plain face in both passes, so outline and glyph lines keep the same spacing.
    const int skip = TTF_FontLineSkip(set.font);
    for (size_t li = 0; li < set.lines.size(); ++li) {
        const Line& line = set.lines[li];
        int x = 0;
        // Aligned within the widest line, not the label's box: in a 200 pixel wide label a 120
        // pixel line starts at 40 when centred and at 80 when right-aligned.
        if (text.Alignment == Text::Align::Center) x = (set.width - line.width) / 2;
        else if (text.Alignment == Text::Align::Right) x = set.width - line.width;
        const int y = static_cast<int>(li) * skip;
        ForEachSegment(line, tokens, [&](int run, const std::string& seg) {
            SDL_Color c = ToSdl(outlinePass ? text.Outline : runs[run].color);
            // Glyphs are rendered opaque, leaving only edge coverage in their alpha; the colour's
            // own alpha is applied once, below.
            c.a = 255;
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(face, seg.c_str(), c)) {
                // The runs' alphas were already divided by the tint's in Render, while the
                // outline's is divided here. An outline alpha of 0.5 under a tint of 0.5 is drawn
                // at 1 and halved when the label is drawn.
                const float alpha = outlinePass ? text.Outline.a / tintA : runs[run].color.a;
                if (alpha < 1) s = WithAlpha(s, alpha);
                // The outlined glyphs are `outline` larger on each side, so they start that much earlier.
                const int at = outlinePass ? 0 : outline;
                CompositeOver(target, s, at + x, at + y);
                SDL_FreeSurface(s);
            }
            // Advances by the plain face's width in both passes, as the outlined face is wider and
            // would drift away from the glyphs. It also advances when a segment failed to render,
            // so the rest keeps its place.
            x += TextWidth(set.font, seg);
        });
    }
}

}  // namespace

const char* TextRenderer::RegularFontFile() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }
const char* TextRenderer::BoldFontFile() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }

TextRenderer::TextRenderer(SDL_Renderer* renderer) : _renderer(renderer) {}

// Must run while the SDL renderer and SDL_ttf are still alive, because it destroys textures of the
// one and closes fonts of the other.
TextRenderer::~TextRenderer() {
    for (auto& [k, e] : _cache)
        if (e.value.Texture) SDL_DestroyTexture(e.value.Texture);
    for (auto& [k, f] : _fonts)
        if (f) TTF_CloseFont(f);
}

// The outline width is part of the key because SDL_ttf stores it in the face: sharing one face
// would outline the plain glyphs and change their measurements.
TTF_Font* TextRenderer::Font(bool bold, int pixelSize, int outline) {
    pixelSize = std::clamp(pixelSize, 4, 1024);
    auto key = std::make_tuple(bold, pixelSize, outline);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(bold ? BoldFontFile() : RegularFontFile(), pixelSize);
    // Logged once per renderer, not for every size or weight that fails.
    if (!f && !_warned) {
        _warned = true;
        Log::Error(std::string("Font not found: ") + (bold ? BoldFontFile() : RegularFontFile()) + ": " + TTF_GetError());
    }
    if (f) {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        // An outlined face draws each glyph grown by `outline` pixels all round.
        if (outline > 0) TTF_SetFontOutline(f, outline);
    }
    // A failed open is stored as null as well, so a missing font file is not tried again each
    // frame at the same size.
    _fonts[key] = f;
    return f;
}

const TextRenderer::Rendered* TextRenderer::Render(const Text& text, float pixelSize, float boxWidth, float boxHeight) {
    if (text.Value.empty() || pixelSize < 1) return nullptr;
    // The label's own alpha is applied when drawing; cache it at full strength.
    const float tintA = text.Tint.a > 0 ? text.Tint.a : 1;
    std::vector<Text::Run> runs = text.Runs();
    // With a tint alpha of 0.5, a run alpha of 0.5 becomes 1. A label that fades together with its
    // tint therefore keeps one key and one texture.
    for (auto& r : runs) r.color.a = Clamp01(r.color.a / tintA);

    const std::string k = LabelKey(text, runs, pixelSize, boxWidth, boxHeight);
    if (auto it = _cache.find(k); it != _cache.end()) {
        // Marks the label as used in this frame, which keeps EndFrame from dropping it.
        it->second.lastUse = _frame;
        return &it->second.value;
    }

    std::vector<Token> tokens = Tokenize(runs);
    const std::optional<SetLabel> set =
        Fit(text, tokens, pixelSize, boxWidth, boxHeight, [&](int px) { return Font(text.Bold, px); });
    if (!set) return nullptr;

    // 6% of the final size, at least one pixel: 40 pixel text gets 2, 10 pixel text gets 1. The
    // shrunk size is used so the outline stays in proportion.
    int outline = text.Outline.a > 0 ? std::max(1, static_cast<int>(std::lround(set->px * 0.06f))) : 0;
    // At least one pixel each way, since a label of nothing but spaces is laid out with zero width
    // and a surface needs a real size.
    const int w = std::max(set->width, 1) + 2 * outline, h = std::max(set->height, 1) + 2 * outline;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target) return nullptr;
    SDL_FillRect(target, nullptr, 0);
    TTF_Font* outlineFont = outline > 0 ? Font(text.Bold, set->px, outline) : nullptr;
    if (!outlineFont) outline = 0;
    // The outline goes down first so that the glyphs cover its inner part.
    if (outline > 0) DrawPass(target, *set, outlineFont, tokens, text, runs, tintA, true, outline);
    DrawPass(target, *set, set->font, tokens, text, runs, tintA, false, outline);

    SDL_Texture* tex = SDL_CreateTextureFromSurface(_renderer, target);
    SDL_FreeSurface(target);
    // Nothing is cached on failure, so the next call for this label tries again.
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    ++_made;
    // Map entries do not move when others are added or erased, so the returned pointer stays valid
    // until this entry is dropped.
    Entry& e = _cache[k];
    // The last value recovers the outline's padding from the surface: a 100 pixel label padded to
    // 104 gives 2.
    e.value = {tex, w, h, static_cast<float>(set->px), static_cast<int>(set->lines.size()), (w - std::max(set->width, 1)) / 2};
    e.lastUse = _frame;
    return &e.value;
}

const TextRenderer::Rendered* TextRenderer::RenderPlain(const std::string& value, float pixelSize, Color color, bool bold) {
    Text t;
    t.Value = value;
    t.Tint = color;
    t.Bold = bold;
    // With shrinking off and both box sides 0, nothing wraps or scales; a newline in the value
    // still starts another line.
    t.AutoShrink = false;
    t.Alignment = Text::Align::Left;
    return Render(t, pixelSize, 0, 0);
}

void TextRenderer::EndFrame(int frames) {
    ++_frame;
    for (auto it = _cache.begin(); it != _cache.end();) {
        // With 90 frames, a label last used in frame 10 survives until the counter reaches 101.
        // Only textures expire; font faces stay open until destruction.
        if (_frame - it->second.lastUse > static_cast<uint64_t>(frames)) {
            if (it->second.value.Texture) SDL_DestroyTexture(it->second.value.Texture);
            it = _cache.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng::sdl

#include "platform/sdl/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "engine/Log.h"

namespace eng::sdl {
namespace {

struct Token {
    std::string text;
    int run = 0;
    enum Kind { Word, Space, Newline } kind = Word;
    int width = 0;
};

struct Line {
    std::vector<int> tokens;
    int width = 0;
};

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
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::vector<Line> Layout(TTF_Font* font, std::vector<Token>& tokens, bool wrap, float maxWidth) {
    for (auto& t : tokens) t.width = t.kind == Token::Newline ? 0 : TextWidth(font, t.text);
    std::vector<Line> lines(1);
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
        if (t.kind == Token::Space && cur.tokens.empty() && lines.size() > 1) continue;  // wrapped line start
        if (wrap && maxWidth > 0 && t.kind == Token::Word && !cur.tokens.empty() && cur.width + t.width > maxWidth) {
            trimTrailingSpaces(cur);
            lines.emplace_back();
        }
        lines.back().tokens.push_back(i);
        lines.back().width += t.width;
    }
    trimTrailingSpaces(lines.back());
    return lines;
}

Uint32 Pack(SDL_Color c) { return (Uint32(c.a) << 24) | (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | Uint32(c.b); }

// Straight-alpha "over" of an ARGB8888 surface onto another (SDL's own blit darkens edges
// drawn onto a transparent surface).
void CompositeOver(SDL_Surface* dst, SDL_Surface* src, int ox, int oy) {
    SDL_Surface* s = src->format->format == SDL_PIXELFORMAT_ARGB8888 ? src
                                                                       : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!s) return;
    SDL_LockSurface(s);
    SDL_LockSurface(dst);
    for (int y = 0; y < s->h; ++y) {
        int dy = y + oy;
        if (dy < 0 || dy >= dst->h) continue;
        const Uint32* sp = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        Uint32* dp = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
        for (int x = 0; x < s->w; ++x) {
            int dx = x + ox;
            if (dx < 0 || dx >= dst->w) continue;
            Uint32 a = sp[x];
            float sa = (a >> 24) / 255.0f;
            if (sa <= 0) continue;
            Uint32 b = dp[dx];
            float da = (b >> 24) / 255.0f;
            float oa = sa + da * (1 - sa);
            auto ch = [&](int shift) {
                float sc = ((a >> shift) & 255) / 255.0f, dc = ((b >> shift) & 255) / 255.0f;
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
    auto b = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

}  // namespace

const char* TextRenderer::RegularFontFile() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }
const char* TextRenderer::BoldFontFile() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }

TextRenderer::TextRenderer(SDL_Renderer* renderer) : _renderer(renderer) {}

TextRenderer::~TextRenderer() {
    for (auto& [k, e] : _cache)
        if (e.value.Texture) SDL_DestroyTexture(e.value.Texture);
    for (auto& [k, f] : _fonts)
        if (f) TTF_CloseFont(f);
}

TTF_Font* TextRenderer::Font(bool bold, int pixelSize, int outline) {
    pixelSize = std::clamp(pixelSize, 4, 1024);
    auto key = std::make_tuple(bold, pixelSize, outline);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(bold ? BoldFontFile() : RegularFontFile(), pixelSize);
    if (!f && !_warned) {
        _warned = true;
        Log::Error(std::string("Font not found: ") + (bold ? BoldFontFile() : RegularFontFile()) + ": " + TTF_GetError());
    }
    if (f) {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        // An outlined face draws each glyph grown by `outline` pixels all round.
        if (outline > 0) TTF_SetFontOutline(f, outline);
    }
    _fonts[key] = f;
    return f;
}

const TextRenderer::Rendered* TextRenderer::Render(const Text& text, float pixelSize, float boxWidth, float boxHeight) {
    if (text.Value.empty() || pixelSize < 1) return nullptr;
    // The label's own alpha is applied when drawing; cache it at full strength.
    float tintA = text.Tint.a > 0 ? text.Tint.a : 1;
    std::vector<Text::Run> runs = text.Runs();
    for (auto& r : runs) r.color.a = Clamp01(r.color.a / tintA);

    bool shrink = text.AutoShrink;
    float keyW = (text.Wrap || shrink) ? std::round(boxWidth) : 0, keyH = shrink ? std::round(boxHeight) : 0;
    std::ostringstream key;
    key << text.Bold << '|' << std::lround(pixelSize) << '|' << keyW << '|' << keyH << '|' << text.Wrap << '|'
        << static_cast<int>(text.Alignment) << '|';
    for (const auto& r : runs) {
        SDL_Color c = ToSdl(r.color);
        key << Pack(c) << ':' << r.text.size() << ':' << r.text;
    }
    if (text.Outline.a > 0) key << "|o" << Pack(ToSdl(text.Outline));
    std::string k = key.str();
    if (auto it = _cache.find(k); it != _cache.end()) {
        it->second.lastUse = _frame;
        return &it->second.value;
    }

    std::vector<Token> tokens = Tokenize(runs);
    int px = std::max(4, static_cast<int>(std::lround(pixelSize)));
    TTF_Font* font = nullptr;
    std::vector<Line> lines;
    int width = 0, height = 0;
    for (;;) {
        font = Font(text.Bold, px);
        if (!font) return nullptr;
        lines = Layout(font, tokens, text.Wrap, boxWidth);
        width = 0;
        for (auto& l : lines) {
            // Measure what is drawn: runs set as a whole kern and round differently from words.
            l.width = 0;
            for (size_t i = 0; i < l.tokens.size();) {
                int run = tokens[l.tokens[i]].run;
                std::string seg;
                while (i < l.tokens.size() && tokens[l.tokens[i]].run == run) seg += tokens[l.tokens[i++]].text;
                l.width += TextWidth(font, seg);
            }
            width = std::max(width, l.width);
        }
        height = static_cast<int>(lines.size()) * TTF_FontLineSkip(font);
        bool tooWide = boxWidth > 0 && width > boxWidth + 0.5f;
        bool tooHigh = boxHeight > 0 && height > boxHeight + 0.5f;
        if (!shrink || (!tooWide && !tooHigh) || px <= 6) break;
        px = std::max(6, std::min(px - 1, static_cast<int>(px * 0.92f)));
    }

    int outline = text.Outline.a > 0 ? std::max(1, static_cast<int>(std::lround(px * 0.06f))) : 0;
    int w = std::max(width, 1) + 2 * outline, h = std::max(height, 1) + 2 * outline;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target) return nullptr;
    SDL_FillRect(target, nullptr, 0);
    int skip = TTF_FontLineSkip(font);

    TTF_Font* outlineFont = outline > 0 ? Font(text.Bold, px, outline) : nullptr;
    if (!outlineFont) outline = 0;
    auto drawPass = [&](bool outlinePass) {
        TTF_Font* face = outlinePass ? outlineFont : font;
        for (size_t li = 0; li < lines.size(); ++li) {
            const Line& line = lines[li];
            int x = 0;
            if (text.Alignment == Text::Align::Center) x = (width - line.width) / 2;
            else if (text.Alignment == Text::Align::Right) x = width - line.width;
            int y = static_cast<int>(li) * skip;
            // Consecutive tokens of one run are set together so kerning stays right.
            size_t i = 0;
            while (i < line.tokens.size()) {
                int run = tokens[line.tokens[i]].run;
                std::string seg;
                while (i < line.tokens.size() && tokens[line.tokens[i]].run == run) seg += tokens[line.tokens[i++]].text;
                int segW = TextWidth(font, seg);
                SDL_Color c = ToSdl(outlinePass ? text.Outline : runs[run].color);
                c.a = 255;
                if (SDL_Surface* s = TTF_RenderUTF8_Blended(face, seg.c_str(), c)) {
                    float alpha = outlinePass ? text.Outline.a / tintA : runs[run].color.a;
                    if (alpha < 1) {
                        SDL_Surface* conv = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_ARGB8888);
                        // Scale the glyph alpha by hand: CompositeOver reads raw pixels.
                        SDL_LockSurface(s);
                        SDL_LockSurface(conv);
                        for (int yy = 0; yy < s->h; ++yy) {
                            const Uint32* sp = reinterpret_cast<const Uint32*>(static_cast<Uint8*>(s->pixels) + yy * s->pitch);
                            Uint32* dp = reinterpret_cast<Uint32*>(static_cast<Uint8*>(conv->pixels) + yy * conv->pitch);
                            for (int xx = 0; xx < s->w; ++xx) {
                                Uint32 a = static_cast<Uint32>((sp[xx] >> 24) * Clamp01(alpha));
                                dp[xx] = (a << 24) | (sp[xx] & 0xFFFFFF);
                            }
                        }
                        SDL_UnlockSurface(conv);
                        SDL_UnlockSurface(s);
                        SDL_FreeSurface(s);
                        s = conv;
                    }
                    // The outlined glyphs are `outline` larger on each side, so they start that much earlier.
                    int at = outlinePass ? 0 : outline;
                    CompositeOver(target, s, at + x, at + y);
                    SDL_FreeSurface(s);
                }
                x += segW;
            }
        }
    };
    if (outline > 0) drawPass(true);
    drawPass(false);

    SDL_Texture* tex = SDL_CreateTextureFromSurface(_renderer, target);
    SDL_FreeSurface(target);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    ++_made;
    Entry& e = _cache[k];
    e.value = {tex, w, h, static_cast<float>(px), static_cast<int>(lines.size()), (w - std::max(width, 1)) / 2};
    e.lastUse = _frame;
    return &e.value;
}

const TextRenderer::Rendered* TextRenderer::RenderPlain(const std::string& value, float pixelSize, Color color, bool bold) {
    Text t;
    t.Value = value;
    t.Tint = color;
    t.Bold = bold;
    t.AutoShrink = false;
    t.Alignment = Text::Align::Left;
    return Render(t, pixelSize, 0, 0);
}

void TextRenderer::EndFrame(int frames) {
    ++_frame;
    for (auto it = _cache.begin(); it != _cache.end();) {
        if (_frame - it->second.lastUse > static_cast<uint64_t>(frames)) {
            if (it->second.value.Texture) SDL_DestroyTexture(it->second.value.Texture);
            it = _cache.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng::sdl

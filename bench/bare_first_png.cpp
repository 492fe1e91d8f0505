// The yardstick for bench/cold_start: a bare SDL program doing what the game's first
// screenshot does, with nothing of the engine: start SDL's offscreen video and its GL
// renderer, load the menu's pictures and font, draw them and a line of text into a frame
// texture of 750 x 1334, read it back and write it as a PNG.
// Usage: bench_bare_first_png OUT.png
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_bare_first_png OUT.png\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "bench_bare_first_png: %s\n", SDL_GetError());
        return 1;
    }
    constexpr int kWidth = 750;
    constexpr int kHeight = 1334;
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    SDL_Texture* frame =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
    if (renderer == nullptr || frame == nullptr) {
        std::fprintf(stderr, "bench_bare_first_png: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderTarget(renderer, frame);
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderClear(renderer);
    const std::string res = KA_TEST_RES_DIR;
    int y = 100;
    for (const char* name :
         {"ui/Sprite/logo_2048.png", "ui/Sprite/btn_big_bg.png", "ui/Sprite/btn_pill_bg.png",
          "ui/Sprite/btn_pill_bg.png", "ui/Sprite/icon_sfx_on.png"}) {
        if (SDL_Surface* picture = IMG_Load((res + "/" + name).c_str())) {
            SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture);
            const SDL_Rect to{(kWidth - picture->w) / 2, y, picture->w, picture->h};
            SDL_RenderCopy(renderer, texture, nullptr, &to);
            y += picture->h + 20;
            SDL_DestroyTexture(texture);
            SDL_FreeSurface(picture);
        }
    }
    if (TTF_Font* font = TTF_OpenFont((res + "/fonts/DejaVuSans-Bold.ttf").c_str(), 48)) {
        if (SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Best 0", SDL_Color{20, 30, 40, 255})) {
            SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, text);
            const SDL_Rect to{(kWidth - text->w) / 2, 40, text->w, text->h};
            SDL_RenderCopy(renderer, texture, nullptr, &to);
            SDL_DestroyTexture(texture);
            SDL_FreeSurface(text);
        }
        TTF_CloseFont(font);
    }
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    const bool ok =
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0 &&
        IMG_SavePNG(shot, argv[1]) == 0;
    SDL_FreeSurface(shot);
    SDL_DestroyTexture(frame);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return ok ? 0 : 1;
}

#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

// A picture in memory. The pixels are loaded at once (so sizes are known without a window);
// the GPU texture is made on first draw by the renderer that draws it.
class Texture : public Ref {
public:
    // Takes ownership of the surface (converted to RGBA8888).
    static Texture* createWithSurface(SDL_Surface* surface, const std::string& name);
    // A 2×2 white picture used for solid-colour fills.
    static Texture* getWhite();
    ~Texture() override;

    Size getContentSize() const { return {static_cast<float>(m_width), static_cast<float>(m_height)}; }
    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    const std::string& getName() const { return m_name; }
    // Unique among every texture this process makes, never reused (unlike an address).
    std::uint64_t getSerial() const { return m_serial; }
    // A picture may also lie in a shared atlas page (TextureCache packs small pictures into
    // pages so that the renderer draws them in one batch): the page, and where in it (pixels,
    // top-left origin; a page may grow, so the renderer scales by its size when it draws).
    Texture* getAtlasPage() const { return m_atlasPage.get(); }
    const Rect& getAtlasRect() const { return m_atlasRect; }
    void setAtlasRegion(Texture* page, const Rect& pixels);
    // Takes `surface` (RGBA32) as the picture's pixels instead (an atlas page growing).
    void replaceSurface(SDL_Surface* surface);
    // An atlas page: drawn only through the pictures in it, with texture coordinates in pixels.
    bool isAtlasPage() const { return m_isAtlasPage; }
    void markAtlasPage() { m_isAtlasPage = true; }
    // The pixels of the surface changed in `area` (pixels): the GPU copy, if made, is updated.
    void pixelsChanged(const Rect& area);
    SDL_Surface* getSurface() const { return m_surface; }
    // The GPU copy for `renderer`, made (or remade after a renderer change) on demand.
    SDL_Texture* getSdlTexture(SDL_Renderer* renderer);
    // Drops the GPU copies of every live texture (before their renderer is destroyed).
    static void releaseAllGpuTextures();

private:
    Texture() = default;
    void releaseGpuTexture();
    SDL_Surface* m_surface = nullptr;
    SDL_Texture* m_sdlTexture = nullptr;
    SDL_Renderer* m_owner = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::string m_name;
    std::uint64_t m_serial = 0;
    RefPtr<Texture> m_atlasPage;
    Rect m_atlasRect;
    bool m_isAtlasPage = false;
};

// Pictures by file name, loaded once through FileUtils' search paths. Pictures up to 1024 × 512
// are also packed into shared 2048 × 2048 atlas pages as they load (with their edge pixels
// repeated around them, so filtering at their rims reads what a picture of its own would), so
// that the cards, icons and plates of a screen draw from one texture.
class TextureCache {
public:
    static TextureCache& getInstance();
    // Null (one log line naming the file) when the file is missing or not a picture.
    Texture* addImage(const std::string& file);
    void removeAll();
    std::size_t getAtlasPageCount() const;

    // Rendered texts shared by key (string, font, size, wrap, alignment, outline: what the
    // white picture depends on; colours are tints): `make` runs on a miss. Entries nobody else
    // holds are dropped whenever a new one is made. A text used a second time is packed into
    // the newest atlas page (small ones, up to a budget of one page), next to the pictures of
    // the screen that uses it, so that a card's number batches with its body.
    Texture* sharedText(const std::string& key, const std::function<Texture*()>& make);
    std::size_t getSharedTextCount() const;
    // Drops every GPU copy (the renderer is going away).
    void releaseGpuTextures();
    ~TextureCache();

private:
    TextureCache();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine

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
// the GPU texture is made on first draw by the renderer that draws it. A picture packed into
// an atlas page keeps its pixels only there and is drawn through the page.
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
    // Puts the picture at `pixels` of `page`, whose copy of it becomes its only one: its own
    // surface and GPU copy are freed.
    void setAtlasRegion(Texture* page, const Rect& pixels);
    // Takes `surface` (RGBA32) as the picture's pixels instead (an atlas page growing).
    void replaceSurface(SDL_Surface* surface);
    // An atlas page: drawn only through the pictures in it, with texture coordinates in pixels.
    bool isAtlasPage() const { return m_isAtlasPage; }
    void markAtlasPage() { m_isAtlasPage = true; }
    // The pixels of the surface changed in `area` (pixels): the GPU copy, if made, is updated
    // there only.
    void pixelsChanged(const Rect& area);
    // Counts the changes of the pixels (pixelsChanged, replaceSurface): the same texture,
    // coordinates and count show the same picture.
    std::uint64_t getPixelsVersion() const { return m_pixelsVersion; }
    // The picture's own pixels (RGBA32), or null for a picture packed into an atlas page: its
    // page region is then its only copy (copyPixels reads either).
    SDL_Surface* getSurface() const { return m_surface; }
    // A new RGBA32 surface holding the picture's pixels, wherever they are; the caller frees
    // it. Null when it cannot be made (logged).
    SDL_Surface* copyPixels() const;
    // The GPU copy for `renderer`, made (or remade after a renderer change) on demand; a
    // packed picture's is made from its page region (the renderer draws the page instead).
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
    std::uint64_t m_pixelsVersion = 0;
    RefPtr<Texture> m_atlasPage;
    Rect m_atlasRect;
    bool m_isAtlasPage = false;
};

// Pictures by file name, loaded once through FileUtils' search paths. Pictures up to 1024 × 512
// are also packed into shared 2048 × 2048 atlas pages as they load (with their edge pixels
// repeated around them, so filtering at their rims reads what a picture of its own would), so
// that the cards, icons and plates of a screen draw from one texture; a packed picture keeps
// no pixels of its own.
class TextureCache {
public:
    static TextureCache& getInstance();
    // Null (one log line naming the file) when the file is missing or not a picture.
    Texture* addImage(const std::string& file);
    // Forgets every picture, text and page; what is still held elsewhere stays drawable.
    void removeAll();
    std::size_t getAtlasPageCount() const;

    // Rendered texts shared by key (string, font, size, wrap, alignment, outline: what the
    // white picture depends on; colours are tints): `make` runs on a miss and returns an
    // autoreleased texture (or null, not kept). Entries nobody else holds are dropped whenever
    // a new one is made, and with them their place in the atlas. A text used a second time is
    // packed into the newest atlas page (up to 256 × 256, and up to one page of live texts in
    // all), on rows of texts whose freed places are used again, so that a card's number
    // batches with its body and a long run of changing texts neither fills the page nor stops
    // being packed. Like a packed picture, a packed text keeps no pixels of its own.
    Texture* sharedText(const std::string& key, const std::function<Texture*()>& make);
    std::size_t getSharedTextCount() const;
    // Pixels of the atlas pages that live texts take now, their repeated edges included.
    long getAtlasTextArea() const;
    // A small picture made once and kept until removeAll (a glyph of a font at one size): `make`
    // runs on a miss and its picture is packed into the newest atlas page at once, so that texts
    // drawn glyph by glyph batch with the pictures around them.
    Texture* packedPicture(const std::string& key, const std::function<Texture*()>& make);
    // Drops every GPU copy (the renderer is going away).
    void releaseGpuTextures();
    ~TextureCache();

private:
    TextureCache();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine

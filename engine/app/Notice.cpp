#include "engine/app/Notice.h"

#include <SDL.h>

namespace engine {

bool showNoticeWindow(const std::string& title, const std::string& text) {
    // SDL shows a message box without SDL_Init, and says so when there is no display.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) == 0;
}

} // namespace engine

#pragma once

#include <string>

namespace engine {

// Shows `text` in a small window of its own, titled `title`, with one button, and returns once
// the player has closed it: for what must be said where the game's own window never opens.
// False at once where no such window can be shown (no display, the browser).
[[nodiscard]] bool showNoticeWindow(const std::string& title, const std::string& text);

} // namespace engine

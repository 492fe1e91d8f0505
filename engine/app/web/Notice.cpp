#include "engine/app/Notice.h"

namespace engine {

// The page says its own notes (web/page.js); no game runs in a page that has to say one.
bool showNoticeWindow(const std::string& /*title*/, const std::string& /*text*/) {
    return false;
}

} // namespace engine

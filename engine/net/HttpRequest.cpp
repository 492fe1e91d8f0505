/*
 * Replaces the request's whole body, keeping nothing of an earlier one.
 */
#include "engine/net/HttpRequest.h"

namespace engine {

void HttpRequest::setRequestData(const char* data, std::size_t size) {
    // Null means an empty body, whatever `size` says.
    if (data == nullptr) {
        m_data.clear();
        return;
    }
    m_data.assign(data, data + size);
}

} // namespace engine

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The elements of a '/'-separated path, without empty and "." elements ("a//./b/" → a, b;
// ".." is kept, for the caller to refuse). The one splitter for file names, archive entries
// and widget paths.
inline std::vector<std::string> pathElements(std::string_view path) {
    std::vector<std::string> elements;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view element = path.substr(start, end - start);
        if (!element.empty() && element != ".") {
            elements.emplace_back(element);
        }
        start = end + 1;
    }
    return elements;
}

} // namespace engine

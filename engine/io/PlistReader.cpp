/*
 * Turns an XML property list into nested values by walking the parsed tree recursively.
 * readPlistFile() fetches the text for readPlistString(), which has pugixml parse it, finds the
 * top dictionary and descends through readDict(), readArray() and readValue(). A structural error
 * at any depth is thrown as PlistFault and caught in readPlistString(), so one bad element
 * discards the whole result. Callers cannot tell a failure from an empty dictionary by the
 * returned map alone.
 */
#include "engine/io/PlistReader.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace engine {

namespace {

// A structural fault in an otherwise well-formed XML document.
struct PlistFault {
    std::string message;
};

Value readValue(const pugi::xml_node& node);

// <integer> that does not fit an int is kept as a real rather than wrapped.
Value readInteger(const pugi::xml_node& node) {
    const char* text = node.child_value();
    char* end = nullptr;
    errno = 0;
    // errno is zeroed beforehand because strtoll() leaves it alone on success, and a stale ERANGE
    // would turn a small number into a real. Parsing stops at the first non-digit, so "12abc"
    // gives 12.
    const long long v = std::strtoll(text, &end, 10);
    if (end == text) {
        throw PlistFault{"<integer> holds no number: \"" + std::string(text) + "\""};
    }
    if (errno == ERANGE || v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) {
        // Parsed again from the text, since strtoll() clamps on overflow. With a 32-bit int,
        // 3000000000 becomes the real 3000000000.0.
        return Value(std::strtod(text, nullptr));
    }
    return Value(static_cast<int>(v));
}

Value readReal(const pugi::xml_node& node) {
    const char* text = node.child_value();
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text) {
        throw PlistFault{"<real> holds no number: \"" + std::string(text) + "\""};
    }
    return Value(v);
}

ValueMap readDict(const pugi::xml_node& dict) {
    ValueMap map;
    // Holds the key still waiting for its value. Being optional, it tells an empty <key> from no
    // key at all.
    std::optional<std::string> key;
    for (const auto& child : dict.children()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        if (std::strcmp(child.name(), "key") == 0) {
            if (key) {
                throw PlistFault{"key \"" + *key + "\" has no value"};
            }
            key = child.child_value();
            continue;
        }
        if (!key) {
            throw PlistFault{"<" + std::string(child.name()) + "> in a <dict> without a <key>"};
        }
        // A repeated key overwrites the earlier value.
        map[*key] = readValue(child);
        key.reset();
    }
    // Catches a last key with nothing after it, which the loop cannot notice.
    if (key) {
        throw PlistFault{"key \"" + *key + "\" has no value"};
    }
    return map;
}

ValueVector readArray(const pugi::xml_node& array) {
    ValueVector values;
    for (const auto& child : array.children()) {
        if (child.type() == pugi::node_element) {
            values.push_back(readValue(child));
        }
    }
    return values;
}

Value readValue(const pugi::xml_node& node) {
    const std::string name = node.name();
    if (name == "dict") {
        return Value(readDict(node));
    }
    if (name == "array") {
        return Value(readArray(node));
    }
    // Dates and data stay as the raw element text; no base64 is decoded here.
    if (name == "string" || name == "date" || name == "data") {
        return Value(std::string(node.child_value()));
    }
    if (name == "integer") {
        return readInteger(node);
    }
    if (name == "real") {
        return readReal(node);
    }
    if (name == "true" || name == "false") {
        return Value(name == "true");
    }
    throw PlistFault{"unknown element <" + name + ">"};
}

// The top-level <dict>: under <plist>, or the document element itself.
pugi::xml_node topDict(const pugi::xml_document& doc) {
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "plist") == 0) {
        // Skips comments and the like before the first element. An empty <plist> gives a null
        // node, which the check below rejects.
        root = root.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    }
    if (!root || std::strcmp(root.name(), "dict") != 0) {
        throw PlistFault{"the top-level element is not a <dict>"};
    }
    return root;
}

} // namespace

ValueMap readPlistString(const std::string& xml, const std::string& nameForLog) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        logWarning("%s: XML error at byte %lld: %s", nameForLog.c_str(),
                   static_cast<long long>(parsed.offset), parsed.description());
        return {};
    }
    try {
        return readDict(topDict(doc));
    } catch (const PlistFault& fault) {
        logWarning("%s: bad property list: %s", nameForLog.c_str(), fault.message.c_str());
        return {};
    }
}

ValueMap readPlistFile(const std::string& file) {
    const FileUtils& files = FileUtils::getInstance();
    if (!files.isFileExist(file)) {
        logWarning("%s: property list not found", file.c_str());
        return {};
    }
    return readPlistString(files.getStringFromFile(file), file);
}

} // namespace engine

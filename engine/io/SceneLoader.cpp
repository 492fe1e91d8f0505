/*
 * Turns JSON text into a tree of engine nodes and reports the first fault met as one line of text.
 * createNode reads the file and hands its text to createNodeFromString, which parses it and calls
 * buildNode on the root; buildNode makes the node, applies the shared fields, then those of its
 * type, then builds the children through addChildren. The value readers check a JSON value's type
 * before converting it and throw a SceneFault that carries the JSON path. createNodeFromString
 * catches it, so callers get a null root, and the message stays in g_lastError until the next load
 * ends.
 */
#include "engine/io/SceneLoader.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

namespace {

using Json = nlohmann::json;

// A fault at one place of the document: the JSON path and what is wrong there.
struct SceneFault {
    // Empty for the root node; createNodeFromString shows that as "/".
    std::string path;
    // Holds neither the file name nor the path, since createNodeFromString puts both in front when
    // it builds the final line.
    std::string message;
};

// Deeper trees are certainly damaged files; the limit keeps recursion bounded.
constexpr int kMaxDepth = 64;

// Set by reportError and emptied by a successful build. getLastError returns a reference to it, so
// a caller that wants to keep the text past the next load must copy it.
std::string g_lastError;

// Extends a path by one step, for a field or an array index alike: "" and "children" give
// "/children", and adding "2" gives "/children/2".
std::string at(const std::string& path, std::string_view key) {
    return path + "/" + std::string(key);
}

// Being [[noreturn]], it can end functions such as choice and makeNode that have no value left to
// return. SceneFault does not derive from std::exception, so it has to be caught by its own type,
// as createNodeFromString does.
[[noreturn]] void fail(const std::string& path, const std::string& message) {
    throw SceneFault{path, message};
}

// Whole numbers pass as well as fractions, so 3 reads as 3.0f; a quoted "3" is refused.
float number(const Json& v, const std::string& path) {
    if (!v.is_number()) {
        fail(path, "expected a number");
    }
    return v.get<float>();
}

// A number written with a fraction is refused even when it is whole: 2.0 is parsed as a
// floating-point value, not an integer.
int integer(const Json& v, const std::string& path) {
    if (!v.is_number_integer()) {
        fail(path, "expected an integer");
    }
    return v.get<int>();
}

// The range is tested on the wide value before narrowing, so 256 is reported as a fault instead of
// wrapping to 0.
std::uint8_t byte(const Json& v, const std::string& path) {
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 255) {
        fail(path, "expected an integer 0…255");
    }
    return static_cast<std::uint8_t>(v.get<int>());
}

// The numbers 0 and 1 do not stand in for false and true.
bool boolean(const Json& v, const std::string& path) {
    if (!v.is_boolean()) {
        fail(path, "expected true or false");
    }
    return v.get<bool>();
}

std::string text(const Json& v, const std::string& path) {
    if (!v.is_string()) {
        fail(path, "expected a string");
    }
    return v.get<std::string>();
}

// Reads an array of exactly N numbers; a shorter or longer one is a fault, not padded or cut.
// `shape` is the wording that follows "expected" in the message.
template <std::size_t N>
std::array<float, N> numbers(const Json& v, const std::string& path, const char* shape) {
    // The array test comes first and the length test second, so the loop below can index all N
    // elements.
    if (!v.is_array() || v.size() != N ||
        !std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); })) {
        fail(path, std::string("expected ") + shape);
    }
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = v[i].get<float>();
    }
    return out;
}

Vec2 vec2(const Json& v, const std::string& path) {
    const auto n = numbers<2>(v, path, "[x, y]");
    return {n[0], n[1]};
}

Size size(const Json& v, const std::string& path) {
    const auto n = numbers<2>(v, path, "[width, height]");
    return {n[0], n[1]};
}

Rect rect(const Json& v, const std::string& path) {
    const auto n = numbers<4>(v, path, "[x, y, width, height]");
    return {n[0], n[1], n[2], n[3]};
}

// "#RRGGBB", or "#RRGGBBAA" when alpha is allowed; alpha 255 when absent.
Color4B color(const Json& v, const std::string& path, bool allowAlpha) {
    // Chosen up front because both checks below report the same text.
    const char* expected = allowAlpha ? "expected \"#RRGGBB\" or \"#RRGGBBAA\"" : "expected \"#RRGGBB\"";
    if (!v.is_string()) {
        fail(path, expected);
    }
    const std::string s = v.get<std::string>();
    const bool shapeOk = s.size() == 7 || (allowAlpha && s.size() == 9);
    // The digit search starts at index 1, after the '#'. With the length check it ensures that the
    // std::stoi calls below get two hex digits each and do not throw.
    if (!shapeOk || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
        fail(path, expected);
    }
    // Reads the two hex digits at index i: in "#FF8000" the pairs at 1, 3 and 5 give 255, 128 and
    // 0.
    const auto channel = [&s](std::size_t i) {
        return static_cast<std::uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16));
    };
    return {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : std::uint8_t{255}};
}

// Refuses the eight-digit form instead of dropping its alpha without a word.
Color3B color3(const Json& v, const std::string& path) {
    const Color4B c = color(v, path, false);
    return {c.r, c.g, c.b};
}

// Index of `v` among `names`.
int choice(const Json& v, const std::string& path, std::initializer_list<const char*> names) {
    std::string expected = "expected one of";
    int index = 0;
    for (const char* name : names) {
        // A value that is not a string matches no name, so it ends in the same "expected one of"
        // fault as an unknown word. The list of names for that message grows as the loop goes.
        if (v.is_string() && v.get<std::string>() == name) {
            return index;
        }
        expected += std::string(index == 0 ? " \"" : ", \"") + name + "\"";
        ++index;
    }
    fail(path, expected);
}

// Null means the field is absent. A field written as JSON null is still found, and the value
// readers then refuse it. The pointer leads into the parsed document, so it must not outlive it.
const Json* find(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// `path` is that of the "type" field, not of the node. A new type needs a branch here and, when it
// has fields of its own, one in applyTypeFields.
Node* makeNode(const std::string& type, const std::string& path) {
    if (type == "node") {
        return Widget::create();
    }
    if (type == "panel") {
        return Layout::create();
    }
    if (type == "image") {
        return ImageView::create();
    }
    if (type == "text") {
        return Text::create();
    }
    if (type == "loadingBar") {
        return LoadingBar::create();
    }
    if (type == "scrollView") {
        return ScrollView::create();
    }
    fail(path, "unknown node type \"" + type + "\"");
}

// Touches just the fields that are present, so the defaults set by the node's class stand for the
// rest. It runs before the type's own fields, which lets applyImage start from the size set here.
void applyCommon(Node& node, const Json& j, const std::string& path) {
    if (const Json* v = find(j, "name")) {
        node.setName(text(*v, at(path, "name")));
    }
    if (const Json* v = find(j, "anchor")) {
        node.setAnchorPoint(vec2(*v, at(path, "anchor")));
    }
    if (const Json* v = find(j, "size")) {
        node.setContentSize(size(*v, at(path, "size")));
    }
    if (const Json* v = find(j, "position")) {
        node.setPosition(vec2(*v, at(path, "position")));
    }
    if (const Json* v = find(j, "scale")) {
        // An array gives separate x and y factors; a single number goes to the one-argument
        // setScale.
        if (v->is_array()) {
            const Vec2 s = vec2(*v, at(path, "scale"));
            node.setScale(s.x, s.y);
        } else {
            node.setScale(number(*v, at(path, "scale")));
        }
    }
    if (const Json* v = find(j, "rotation")) {
        node.setRotation(number(*v, at(path, "rotation")));
    }
    if (const Json* v = find(j, "z")) {
        node.setLocalZOrder(integer(*v, at(path, "z")));
    }
    if (const Json* v = find(j, "visible")) {
        node.setVisible(boolean(*v, at(path, "visible")));
    }
    if (const Json* v = find(j, "opacity")) {
        node.setOpacity(byte(*v, at(path, "opacity")));
    }
    if (const Json* v = find(j, "color")) {
        node.setColor(color3(*v, at(path, "color")));
    }
    if (const Json* v = find(j, "tag")) {
        node.setTag(integer(*v, at(path, "tag")));
    }
    if (const Json* v = find(j, "touch")) {
        // The cast is unchecked: it relies on makeNode returning nothing but Widgets, a rule any
        // type added there must keep.
        static_cast<Widget&>(node).setTouchEnabled(boolean(*v, at(path, "touch")));
    }
}

void applyPanel(Layout& panel, const Json& j, const std::string& path) {
    if (const Json* v = find(j, "bgColor")) {
        panel.setBackGroundColor(color3(*v, at(path, "bgColor")));
        // Naming a colour is what switches the fill on; "bgOpacity" alone sets its value without
        // doing so.
        panel.setBackGroundColorEnabled(true);
    }
    if (const Json* v = find(j, "bgOpacity")) {
        panel.setBackGroundColorOpacity(byte(*v, at(path, "bgOpacity")));
    }
    if (const Json* v = find(j, "capInsets")) {
        panel.setBackGroundImageCapInsets(rect(*v, at(path, "capInsets")));
    }
    if (const Json* v = find(j, "image")) {
        static_cast<void>(
            panel.setBackGroundImage(text(*v, at(path, "image")))); // a missing picture is logged, not fatal
    }
    if (const Json* v = find(j, "clip")) {
        panel.setClippingEnabled(boolean(*v, at(path, "clip")));
    }
}

// The picture decides the size unless it is stretched or 9-sliced to "size"; while the
// picture is missing, "size" still gives the widget its area.
void applyImage(ImageView& image, const Json& j, const std::string& path) {
    const Json* sizeField = find(j, "size");
    // Taken before loadTexture, which may change the content size. Without a "size" field, the
    // size the widget has at this point is used.
    const Size wanted = sizeField ? size(*sizeField, at(path, "size")) : image.getContentSize();
    if (const Json* v = find(j, "capInsets")) {
        image.setCapInsets(rect(*v, at(path, "capInsets")));
    }
    if (const Json* v = find(j, "stretch")) {
        image.ignoreContentAdaptWithSize(!boolean(*v, at(path, "stretch")));
    }
    if (const Json* v = find(j, "image")) {
        const bool loaded = image.loadTexture(text(*v, at(path, "image")));
        // The widget's mode is asked after "capInsets", "stretch" and the picture were applied, as
        // each may decide it. A picture that loaded and is neither stretched nor sliced skips this
        // and keeps its own size.
        if (!loaded || !image.isIgnoreContentAdaptWithSize() || image.isScale9Enabled()) {
            image.setContentSize(wanted);
        }
    }
}

void applyLoadingBar(LoadingBar& bar, const Json& j, const std::string& path) {
    // The bar takes the image fields first, under the same path, so their faults read as they do
    // for an image.
    applyImage(bar, j, path);
    if (const Json* v = find(j, "percent")) {
        bar.setPercent(number(*v, at(path, "percent")));
    }
    if (const Json* v = find(j, "direction")) {
        const int index = choice(*v, at(path, "direction"), {"left", "right"});
        bar.setDirection(index == 0 ? LoadingBar::Direction::LEFT : LoadingBar::Direction::RIGHT);
    }
}

void applyText(Text& label, const Json& j, const std::string& path) {
    if (const Json* v = find(j, "font")) {
        label.setFontName(text(*v, at(path, "font")));
    }
    if (const Json* v = find(j, "fontSize")) {
        label.setFontSize(number(*v, at(path, "fontSize")));
    }
    if (const Json* v = find(j, "textColor")) {
        label.setTextColor(color(*v, at(path, "textColor"), true));
    }
    if (const Json* v = find(j, "align")) {
        const int index = choice(*v, at(path, "align"), {"left", "center", "right"});
        // The index is cast straight to the enum, so the order of the names above must match the
        // order of TextHAlignment's values; the vertical case below depends on TextVAlignment in
        // the same way.
        label.setTextHorizontalAlignment(static_cast<TextHAlignment>(index));
    }
    if (const Json* v = find(j, "vAlign")) {
        const int index = choice(*v, at(path, "vAlign"), {"top", "center", "bottom"});
        label.setTextVerticalAlignment(static_cast<TextVAlignment>(index));
    }
    if (const Json* v = find(j, "areaSize")) {
        label.setTextAreaSize(size(*v, at(path, "areaSize")));
    }
    if (const Json* v = find(j, "text")) {
        label.setString(text(*v, at(path, "text")));
    }
}

void applyScrollView(ScrollView& view, const Json& j, const std::string& path) {
    applyPanel(view, j, path);
    if (const Json* v = find(j, "innerSize")) {
        view.setInnerContainerSize(size(*v, at(path, "innerSize")));
    }
    if (const Json* v = find(j, "direction")) {
        const int index = choice(*v, at(path, "direction"), {"vertical", "horizontal", "both", "none"});
        // Must list the directions in the order of the names given to choice: "horizontal" is
        // index 1 in both.
        constexpr std::array<ScrollView::Direction, 4> kDirections = {
            ScrollView::Direction::VERTICAL, ScrollView::Direction::HORIZONTAL, ScrollView::Direction::BOTH,
            ScrollView::Direction::NONE};
        view.setDirection(kDirections[static_cast<std::size_t>(index)]);
    }
    // Comes last because where the top lies depends on the inner size set above.
    view.jumpToTop();
}

// The static casts hold because `type` is the same string makeNode chose the class by. A plain
// "node" matches no branch, and an unknown type has already failed there.
void applyTypeFields(Node& node, const std::string& type, const Json& j, const std::string& path) {
    if (type == "panel") {
        applyPanel(static_cast<Layout&>(node), j, path);
    } else if (type == "image") {
        applyImage(static_cast<ImageView&>(node), j, path);
    } else if (type == "loadingBar") {
        applyLoadingBar(static_cast<LoadingBar&>(node), j, path);
    } else if (type == "text") {
        applyText(static_cast<Text&>(node), j, path);
    } else if (type == "scrollView") {
        applyScrollView(static_cast<ScrollView&>(node), j, path);
    }
}

// Declared ahead because addChildren and buildNode call each other, one level deeper each round.
Node* buildNode(const Json& j, const std::string& path, int depth);

void addChildren(Node& parent, const Json& j, const std::string& path, int depth) {
    const Json* children = find(j, "children");
    if (!children) {
        return;
    }
    const std::string listPath = at(path, "children");
    if (!children->is_array()) {
        fail(listPath, "expected an array of nodes");
    }
    for (std::size_t i = 0; i < children->size(); ++i) {
        // A child comes back with its whole subtree built before it is attached, and children are
        // added in array order. A fault in the third child of the root is reported under
        // "/children/2".
        Node* child = buildNode((*children)[i], at(listPath, std::to_string(i)), depth + 1);
        parent.addChild(child);
    }
}

Node* buildNode(const Json& j, const std::string& path, int depth) {
    // The root has depth 0, so nodes down to depth 64 are built and one at 65 is a fault.
    if (depth > kMaxDepth) {
        fail(path, "nodes nested too deep");
    }
    if (!j.is_object()) {
        fail(path, "expected a node object");
    }
    const Json* typeField = find(j, "type");
    const std::string type = typeField ? text(*typeField, at(path, "type")) : "node";
    Node* node = makeNode(type, at(path, "type")); // autoreleased: a failed load leaks nothing
    applyCommon(*node, j, path);
    applyTypeFields(*node, type, j, path);
    addChildren(*node, j, path, depth);
    return node;
}

// Returns null so that a caller can report and leave in one statement. The message goes through
// "%s" because it can hold text from the scene file, where a '%' would be taken as a format.
Node* reportError(const std::string& message) {
    g_lastError = message;
    logWarning("%s", message.c_str());
    return nullptr;
}

// "[json.exception.parse_error.101] parse error at line 2, …" → "parse error at line 2, …".
std::string parseErrorText(const Json::exception& e) {
    const std::string what = e.what();
    const auto pos = what.find("] ");
    // Skips the two characters of "] "; a text without that mark is kept whole.
    return pos == std::string::npos ? what : what.substr(pos + 2);
}

} // namespace

Node* SceneLoader::createNode(const std::string& file) {
    const FileUtils& files = FileUtils::getInstance();
    // Tested before reading, so a missing file is reported as such and not as a parse error.
    if (!files.isFileExist(file)) {
        return reportError(file + ": scene file not found");
    }
    return createNodeFromString(files.getStringFromFile(file), file);
}

const std::string& SceneLoader::getLastError() {
    return g_lastError;
}

Node* SceneLoader::createNodeFromString(const std::string& json, const std::string& nameForErrors) {
    Json document;
    // Parsing has a try block of its own because its errors give a position in the text, while a
    // fault in building gives a JSON path.
    try {
        document = Json::parse(json);
    } catch (const Json::exception& e) { // parse_error, or out_of_range for a number like 1e400
        return reportError(nameForErrors + ": " + parseErrorText(e));
    }
    try {
        Node* root = buildNode(document, "", 0);
        // Cleared only once the whole tree stands, so a failed build cannot leave an empty error
        // text.
        g_lastError.clear();
        return root;
    } catch (const SceneFault& fault) {
        return reportError(nameForErrors + ": " + (fault.path.empty() ? "/" : fault.path) + ": " +
                           fault.message);
    } catch (const Json::exception& e) { // every value is type-checked first; kept as a net
        return reportError(nameForErrors + ": " + e.what());
    }
}

} // namespace engine

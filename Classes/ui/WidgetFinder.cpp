/*
 * Supplies the finder's fallbacks: a scene file that fails to load yields an empty node instead of
 * null, and a failed widget lookup is logged with its file and parent.
 */
#include "ui/WidgetFinder.h"

#include "engine/base/Log.h"
#include "engine/io/SceneLoader.h"

engine::Node* WidgetFinder::load(const std::string& file) {
    // Kept so that report() can name the file in later lookups.
    m_sceneFile = file;
    if (engine::Node* root = engine::SceneLoader::createNode(file)) {
        return root;
    }
    engine::logWarning("%s: cannot load the scene file (%s); the screen stays empty", file.c_str(),
                       engine::SceneLoader::getLastError().c_str());
    engine::Node* standIn = engine::Node::create();
    m_standIns.emplace_back(standIn);
    return standIn;
}

// A null parent is allowed and shows up as "(none)".
void WidgetFinder::report(engine::Node* parent, const std::string& name, bool wrongKind) {
    const std::string parentName = parent != nullptr ? parent->getName() : std::string("(none)");
    engine::logWarning("%s: widget \"%s\" under \"%s\" %s", m_sceneFile.c_str(), name.c_str(),
                       parentName.c_str(), wrongKind ? "is not of the expected kind" : "is missing");
}

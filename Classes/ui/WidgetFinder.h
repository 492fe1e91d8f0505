#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

// Finds a screen's widgets by exact name among a node's direct children. A widget that is
// missing (or of another kind) is reported by name in the log and replaced by a detached
// stand-in of the expected kind that this finder keeps alive, so a damaged scene file shows
// an incomplete screen instead of crashing it.
class WidgetFinder {
public:
    // `sceneFile` only names the file in log lines.
    explicit WidgetFinder(std::string sceneFile = "") : m_sceneFile(std::move(sceneFile)) {}

    template <class T> T* find(engine::Node* parent, const std::string& name) {
        engine::Node* child = parent != nullptr ? parent->getChildByName(name) : nullptr;
        if (auto* typed = dynamic_cast<T*>(child)) {
            return typed;
        }
        report(parent, name, child != nullptr);
        T* standIn = T::create();
        standIn->setName(name);
        m_standIns.emplace_back(standIn);
        return standIn;
    }

    // Loads a scene file; on failure logs and returns an empty stand-in root (kept alive here).
    engine::Node* load(const std::string& file);

private:
    void report(engine::Node* parent, const std::string& name, bool wrongKind);

    std::string m_sceneFile;
    std::vector<engine::RefPtr<engine::Node>> m_standIns;
};

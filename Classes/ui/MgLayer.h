#pragma once

#include "engine/scene/Scene.h"
#include "ui/KeyTarget.h"

#include <string>

namespace engine {
class ImageView;
class ScrollView;
class Widget;
} // namespace engine

// The more-games promotion: a scrolling list of other games, one cell per stored list entry
// with the picture unpacked from the archive, each opening its link when touched. Everything
// it shows comes from the settings store and the writable directory, read once in init().
//
// The link of an entry without one is the store page link: the setting "KA_STORE_URL", by
// default "market://details?id=org.ka2048.game" (this game's own page).
class MgLayer : public engine::Layer, public KeyTarget {
public:
    // Escape and Return close it, as its close button does.
    bool onBackKey() override;
    bool onReturnKey() override;
    // An entry says its place in the list: "Game 2, button".
    std::string spokenFocus(const engine::Widget& widget) const override;

    static constexpr const char* kStoreUrlKey = "KA_STORE_URL";
    static constexpr const char* kDefaultStoreUrl = "market://details?id=org.ka2048.game";

    // Null when init fails.
    static MgLayer* create();
    // Adds a new one to the running scene, above the screens and their notices and below the
    // exit question; nothing without a running scene.
    static void open();
    bool init() override;
    // Says the screen's name and what it shows as it opens.
    void onEnter() override;
    static std::string storePageLink();

private:
    MgLayer() = default;
    // Fills the list from the stored entries, cloning `cell` for each.
    void fillList(engine::ScrollView* list, engine::Widget* cell);
    void addEntry(engine::ScrollView* list, engine::Widget* cell, int index, engine::Vec2 position);
    void showPicture(engine::ImageView* image, const std::string& path);
    void bindCloseButton(engine::Widget* button);
};

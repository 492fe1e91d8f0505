#pragma once

#include "ui/DialogFrame.h"

#include <vector>

// The help page opened from the play screen's logo: the scene file's pictures first, then pages
// of the rules in words (placing, merging and chains, scoring, wild card, bomb, undo items,
// discards, levels and decks, game over), turned with the arrows under the board; and, where
// there is a keyboard, the keys to play with.
class HelpLayer : public DialogFrame {
public:
    static HelpLayer* create();
    bool init() override;
    ~HelpLayer() override;

    int getPageCount() const { return static_cast<int>(m_pages.size()); }
    int getPage() const { return m_page; }
    // Shows page `page` (wrapped round at both ends); once the dialog is open, says it.
    void showPage(int page);

protected:
    bool openedByPlayer() const override { return true; }
    void onButtonReleased(engine::Widget* sender) override;

private:
    // The band of controls named `name` with the text of `textKey`.
    void addKeyList(const char* name, const char* textKey);
    void addTextPage(const std::vector<const char*>& topics);

    std::vector<engine::Node*> m_pages; // children of the panel, one shown at a time
    engine::Widget* m_btnPrev = nullptr;
    engine::Widget* m_btnNext = nullptr;
    engine::Text* m_txtPage = nullptr;
    int m_page = 0;
};

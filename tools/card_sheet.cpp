// The card sheet: every card kind 0 … 16 in every theme 0 … 9, without and with an undo item,
// drawn at half size on one frame over each theme's background colour and written as a PNG.
//
//   card_sheet [OUT.png]      (default: card_sheet.png in the working directory)
#include "card/CCard.h"
#include "card/CTheme.h"

#include "engine/app/RunOptions.h"
#include "engine/app/Runtime.h"
#include "engine/base/FileUtils.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace engine;

namespace {

constexpr int kKinds = 17;
constexpr float kCardScale = 0.5f;
constexpr float kCellW = 90.f;
constexpr float kCellH = 118.f;
constexpr float kLabelW = 110.f;
constexpr float kHeaderH = 40.f;
// Two rows for each theme: the plain cards, then the same cards with the undo item.
constexpr int kRows = kThemeCount * 2;
// 110 + 17 * 90 makes the frame 1640 wide; with ten themes the height is 40 + 20 * 118 = 2400.
// Changing a cell size or a count resizes the whole picture.
constexpr int kFrameW = static_cast<int>(kLabelW + kKinds * kCellW);
constexpr int kFrameH = static_cast<int>(kHeaderH + kRows * kCellH);

// The sheet's y of the top of row `row` (design units, y up).
float rowTop(int row) {
    // Rows count downwards while y grows upwards: in a 2400 high frame row 0 starts at 2360 and
    // row 1 at 2242.
    return static_cast<float>(kFrameH) - kHeaderH - static_cast<float>(row) * kCellH;
}

Text* makeLabel(const std::string& text, Color3B colour) {
    Text* label = Text::create(text, "fonts/DejaVuSans-Bold.ttf", 20.f);
    label->setTextColor(Color4B(colour, 255));
    return label;
}

void addHeader(Scene* sheet) {
    for (int kind = 0; kind < kKinds; ++kind) {
        Text* label = makeLabel(std::to_string(kind), Color3B::WHITE);
        // The added half puts the label in the middle of its column, the same x the cards use: 155
        // for kind 0, 1595 for kind 16.
        label->setPosition(kLabelW + (static_cast<float>(kind) + 0.5f) * kCellW,
                           static_cast<float>(kFrameH) - kHeaderH / 2.f);
        sheet->addChild(label);
    }
}

// One theme: a band in its background colour holding a row without and a row with an undo item.
void addThemeBand(Scene* sheet, CardTheme theme) {
    const CTheme& palette = CTheme::get(theme);
    Layout* band = Layout::create();
    band->setBackGroundColorEnabled(true);
    band->setBackGroundColor(palette.getColor(0));
    band->setContentSize(Size(static_cast<float>(kFrameW), 2.f * kCellH));
    // The position is the band's lower edge, so it is taken from the bottom of the theme's second
    // row. For theme 0 that is 2242 - 118 = 2124, and two cells of height bring the band up to
    // 2360, the top of row 0.
    band->setPosition(0.f, rowTop(2 * theme + 1) - kCellH);
    // The band goes in ahead of the labels and cards that lie on it.
    sheet->addChild(band);
    for (int withUndo = 0; withUndo < 2; ++withUndo) {
        // withUndo serves as both flag and row offset: theme 3 fills rows 6 and 7.
        const int row = 2 * theme + withUndo;
        const float centreY = rowTop(row) - kCellH / 2.f;
        Text* label = makeLabel(withUndo ? "+ undo" : "theme " + std::to_string(theme), palette.getColor(1));
        label->setPosition(kLabelW / 2.f, centreY);
        sheet->addChild(label);
        for (int kind = 0; kind < kKinds; ++kind) {
            CCard* card = CCard::create(theme, static_cast<CardNum>(kind));
            // A kind that cannot be made leaves its cell empty; the others stay in place, since
            // each position follows from the kind and not from a running count.
            if (card == nullptr) {
                continue;
            }
            if (withUndo) {
                card->addBackItem();
            }
            card->setScale(kCardScale);
            card->placeCard(Vec2(kLabelW + (static_cast<float>(kind) + 0.5f) * kCellW, centreY));
            sheet->addChild(card);
        }
    }
}

void addSearchPaths() {
    for (const char* path : {"res", "res/effect", "res/ui/Sprite", "res/ui/skin", "res/card", "res/sound"}) {
        FileUtils::getInstance().addSearchPath(path);
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "card_sheet.png";
    // A writable array, not a string literal, because mkdtemp replaces the X's in place.
    char dataDir[] = "/tmp/ka2048-card-sheet-XXXXXX";
    if (mkdtemp(dataDir) == nullptr) {
        std::perror("card_sheet: mkdtemp");
        return 1;
    }
    RunOptions options;
    options.headless = true;
    options.resDir = KA_RES_DIR;
    options.dataDir = dataDir;
    options.frameWidth = kFrameW;
    options.frameHeight = kFrameH;
    options.frameSizeGiven = true;
    Runtime& runtime = Runtime::getInstance();
    if (!runtime.init(options)) {
        return 1;
    }
    Director* director = Director::getInstance();
    director->setOpenGLView(View::createWithRect("card sheet", Rect(0.f, 0.f, kFrameW, kFrameH), 1.f));
    // Design size and frame size are equal, so one design unit is one pixel and the layout
    // constants can be read as pixels.
    director->setDesignResolutionSize(kFrameW, kFrameH, ResolutionPolicy::EXACT_FIT);
    // Has to precede building the sheet, so that the cards' and labels' files can be found.
    addSearchPaths();

    Scene* sheet = Scene::create();
    addHeader(sheet);
    for (CardTheme theme = 0; theme < kThemeCount; ++theme) {
        addThemeBand(sheet, theme);
    }
    director->runWithScene(sheet);
    // One frame is stepped so that the scene is up before the screenshot is taken.
    runtime.stepFrame(1.f / 60.f);
    const bool written = runtime.screenshot(out);
    std::printf("%s %s (%d x %d)\n", written ? "wrote" : "could not write", out.c_str(), kFrameW, kFrameH);
    runtime.shutdown();
    // The exit status follows the screenshot's result, so a calling script can tell whether the
    // PNG was written.
    return written ? 0 : 1;
}

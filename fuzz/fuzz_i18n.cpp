// Language files: the table loads any bytes from disk; a damaged file leaves it empty (every
// text "") and the lookups the screens make still answer.
#include "FuzzSupport.h"

#include "I18N.h"

#include <cstdint>
#include <string>

namespace {

std::string g_file;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kafuzz::useGameResources();
    kafuzz::useGameContext();
    g_file = kafuzz::makeScratchDir() + "/lang.xml";
    I18N::getInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kafuzz::writeFileOrDie(g_file, kafuzz::bytesToString(data, size));
    I18N* table = I18N::getInstance();
    table->loadFile(g_file);
    volatile std::size_t sink = table->getStringByKey("Tutorial_0").size() + table->getStringByKey("").size();
    (void)sink;
    return 0;
}

// Unpacking the picture archive: good entries land in the target, hostile ones nowhere.
#include "ZipMaker.h"

#include "net/RnZipArchive.h"
#include "support/Headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

using nettest::listTree;
using nettest::readFile;
using nettest::writeFile;
using nettest::ZipEntry;
using Names = std::vector<std::string>;

// A root folder holding the target folder "t/" and the archive beside it; anything that
// appears in the root besides those escaped the target.
class ZipArchiveTest : public ::testing::Test {
protected:
    // Both folder paths end in a slash because the tests build file paths by plain concatenation,
    // as in m_target + "a.png". The archive lies beside the target and not in it, so an unpack
    // that does nothing leaves the root tree at exactly a.zip and t.
    void SetUp() override {
        m_root = katest::makeTempDir() + "/";
        m_target = m_root + "t/";
        std::filesystem::create_directory(m_target);
        m_zip = m_root + "a.zip";
    }

    // Writes the entries as an archive and unpacks it into the target.
    bool unpack(const std::vector<ZipEntry>& entries, const RnZipArchive::Limits& limits = {}) {
        // EXPECT and not ASSERT, since the ASSERT macros return without a value and so cannot
        // stand in a function that returns bool.
        EXPECT_TRUE(nettest::writeZip(m_zip, entries));
        return unpackFile(limits);
    }
    // Unpacks whatever a.zip holds now, so a test can damage the file between writing and
    // unpacking it. A fresh archive object each time means getRefused() tells of this run alone,
    // and it stays in m_archive for the test to question afterward.
    bool unpackFile(const RnZipArchive::Limits& limits = {}) {
        m_archive = std::make_unique<RnZipArchive>();
        m_archive->setLimits(limits);
        // The target is not touched when opening fails. A false result alone does not tell which
        // of the two steps failed.
        return m_archive->unzipOpenFile(m_zip) && m_archive->unzipFileToAndOverWrite(m_target, false);
    }
    // Needs an unpack first, because m_archive is null until then. The names keep the order of
    // getRefused(), and the tests compare that order too.
    Names refusedNames() const {
        Names names;
        for (const auto& refusal : m_archive->getRefused()) {
            names.push_back(refusal.name);
        }
        return names;
    }
    // The root's tree: the target's content prefixed by "t/", plus a.zip and whatever escaped.
    Names rootTree() const { return listTree(m_root); }

    std::string m_root, m_target, m_zip;
    std::unique_ptr<RnZipArchive> m_archive;
};

TEST_F(ZipArchiveTest, PlainAndNestedEntriesUnpackWithTheirFolders) {
    // "pics/" is a folder entry of its own, while "deep/er/" is only implied by a file and has to
    // be made on the way. "./d//e.png" must lose its dot and its empty element and land as
    // d/e.png.
    EXPECT_TRUE(unpack({{"a.png", "AAA"},
                        {"pics/", ""},
                        {"pics/b.png", "BBB"},
                        {"deep/er/c.png", "CCC"},
                        {"./d//e.png", "DDD"},
                        {"empty.png", ""}}));
    EXPECT_EQ(readFile(m_target + "a.png"), "AAA");
    EXPECT_EQ(readFile(m_target + "pics/b.png"), "BBB");
    EXPECT_EQ(readFile(m_target + "deep/er/c.png"), "CCC");
    EXPECT_EQ(readFile(m_target + "d/e.png"), "DDD");
    // There are no bytes to compare here, so the test asks whether a regular file exists at all.
    EXPECT_TRUE(std::filesystem::is_regular_file(m_target + "empty.png"));
    EXPECT_TRUE(m_archive->getRefused().empty());
}

TEST_F(ZipArchiveTest, ExistingFilesAreReplaced) {
    // The old text is longer than the new one on purpose: writing over it without cutting the file
    // first would leave "new and longer".
    writeFile(m_target + "a.png", "old and longer");
    EXPECT_TRUE(unpack({{"a.png", "new"}}));
    EXPECT_EQ(readFile(m_target + "a.png"), "new");
}

// Every name that could leave the target or hit the game's own files is refused; the good
// entries around them still unpack, and nothing appears outside the target.
TEST_F(ZipArchiveTest, HostileNamesAreRefusedAndTheGoodEntriesKept) {
    // Lies in the target before the unpacking, so the settings.db entry has a real file to hit.
    writeFile(m_target + "settings.db", "the player's progress");
    // Twenty-two entries, three of them good. The name of 300 letters plus "/x.png" has only 306
    // characters, well below the 513 that RefusalsSayWhy calls too long, so here it is the single
    // long folder name that counts. The link entry's data is the path it would point to.
    const std::vector<ZipEntry> entries = {
        {"good1.png", "1"},
        {"../escape.png", "x"},
        {"pics/../../escape2.png", "x"},
        {"..", "x"},
        {"/abs.png", "x"},
        {"\\abs.png", "x"},
        {"C:evil.png", "x"},
        {"c:/evil.png", "x"},
        {"dir\\evil.png", "x"},
        {"ctl\x01.png", "x"},
        {"tab\t.png", "x"},
        {std::string(600, 'n') + ".png", "x"},
        {std::string(300, 'e') + "/x.png", "x"},
        {"settings.db", "x"},
        {"settings.db-wal", "x"},
        {"settings.db-shm", "x"},
        {"mg.zip", "x"},
        {"good2.png", "2"},
        {"good2.png", "second copy"},
        {"locked.png", "x", 0, "secret"},
        {"link.png", "../../outside", S_IFLNK | 0777},
        {"pics/good3.png", "3"},
    };
    unpack(entries);
    EXPECT_EQ(readFile(m_target + "good1.png"), "1");
    EXPECT_EQ(readFile(m_target + "good2.png"), "2") << "the first of two entries of one name wins";
    EXPECT_EQ(readFile(m_target + "pics/good3.png"), "3");
    EXPECT_EQ(readFile(m_target + "settings.db"), "the player's progress");
    // The whole tree is compared, so a stray folder or a half-written file fails the test as
    // surely as an escaped one.
    EXPECT_EQ(rootTree(), (Names{"a.zip", "t", "t/good1.png", "t/good2.png", "t/pics", "t/pics/good3.png",
                                 "t/settings.db"}));
    // 22 - 3 = 19 refusals: the second good2.png counts as one of them, although its name is good.
    EXPECT_EQ(m_archive->getRefused().size(), entries.size() - 3);
}

TEST_F(ZipArchiveTest, RefusalsSayWhy) {
    // Mode 0 and an empty password make an ordinary entry, so each case differs from a good one in
    // a single respect.
    const struct {
        std::string name;
        unsigned mode;
        std::string password;
        const char* reason;
    } cases[] = {
        {"", 0, "", "empty name"},
        {"../x", 0, "", "\"..\" element"},
        {"/x", 0, "", "absolute name"},
        {"C:x", 0, "", "drive letter"},
        {"a\\b", 0, "", "backslash in name"},
        {"a\x1f", 0, "", "control character in name"},
        {std::string(513, 'n'), 0, "", "name too long"},
        {"l", S_IFLNK | 0777, "", "symbolic link"},
        {"e", 0, "pw", "encrypted entry"},
        {"mg.zip", 0, "", "name of one of the game's own files"},
    };
    for (const auto& c : cases) {
        unpack({{c.name, "data", c.mode, c.password}});
        // Stops the test before the next line reads element 0 of an empty list.
        ASSERT_EQ(m_archive->getRefused().size(), 1u) << c.name;
        EXPECT_EQ(m_archive->getRefused()[0].reason, c.reason) << c.name;
    }
    // Checked once after the loop: the cases share one target, so anything an earlier one left
    // would still be there.
    EXPECT_EQ(rootTree(), (Names{"a.zip", "t"}));
}

// minizip would hand back such a name cut at the zero byte ("evil.png"); it is refused whole.
TEST_F(ZipArchiveTest, ANameWithAZeroByteIsRefused) {
    ASSERT_TRUE(nettest::writeZip(m_zip, {{"evil.pngZ.txt", "x"}, {"ok.png", "ok"}}));
    // The name is written with a Z and patched afterward. Old and new text are both 13 bytes long,
    // so no size or offset in the archive moves. The length is given because a string made from
    // the bare literal would end at the zero byte.
    ASSERT_TRUE(nettest::patchFile(m_zip, "evil.pngZ.txt", std::string("evil.png\0.txt", 13)));
    unpackFile();
    // The zero byte is reported as the four visible characters \x00, and the rest of the name
    // follows it.
    EXPECT_EQ(refusedNames(), Names{"evil.png\\x00.txt"});
    EXPECT_EQ(rootTree(), (Names{"a.zip", "t", "t/ok.png"}));
}

TEST_F(ZipArchiveTest, SymbolicLinksInTheTargetAreNotFollowed) {
    const std::string outside = m_root + "outside/";
    std::filesystem::create_directory(outside);
    writeFile(outside + "victim.png", "untouched");
    // Two places for a link: here the last element of the entry's path is one, below it is a
    // folder on the way to the file.
    std::filesystem::create_symlink(outside + "victim.png", m_target + "victim.png");
    std::filesystem::create_symlink(outside, m_target + "dir");
    unpack({{"victim.png", "overwritten"}, {"dir/new.png", "planted"}, {"ok.png", "ok"}});
    EXPECT_EQ(readFile(outside + "victim.png"), "untouched");
    EXPECT_FALSE(std::filesystem::exists(outside + "new.png"));
    EXPECT_EQ(readFile(m_target + "ok.png"), "ok");
    EXPECT_EQ(refusedNames(), (Names{"victim.png", "dir/new.png"}));
}

TEST_F(ZipArchiveTest, AHugeDeclaredSizeIsRefusedBeforeAnythingIsWritten) {
    // Four bytes of data declared as 5 GiB. That size needs more than 32 bits; cut down to 32 it
    // would look like 1 GiB.
    unpack({{"huge.png", "tiny", 0, "", 5ull * 1024 * 1024 * 1024}, {"ok.png", "ok"}});
    EXPECT_EQ(refusedNames(), Names{"huge.png"});
    EXPECT_EQ(rootTree(), (Names{"a.zip", "t", "t/ok.png"}));
}

TEST_F(ZipArchiveTest, CapsOnEntriesAndTotalSizeStopTheExtraction) {
    RnZipArchive::Limits limits;
    // The first two files make 2000 bytes and fit; the third would bring the total to 3000. The
    // fourth must not appear either, so the run ends there instead of going on to the next entry.
    limits.maxTotalBytes = 2500;
    EXPECT_FALSE(unpack({{"1.png", std::string(1000, '1')},
                         {"2.png", std::string(1000, '2')},
                         {"3.png", std::string(1000, '3')},
                         {"4.png", std::string(1000, '4')}},
                        limits));
    EXPECT_EQ(rootTree(), (Names{"a.zip", "t", "t/1.png", "t/2.png"})) << "the entry over the cap is removed";

    // Resets the byte cap, so that only the entry count can stop the second run.
    limits = {};
    limits.maxEntries = 2;
    EXPECT_FALSE(unpack({{"a.png", "a"}, {"b.png", "b"}, {"c.png", "c"}}, limits));
    EXPECT_FALSE(std::filesystem::exists(m_target + "c.png"));
}

// Stored data damaged after the archive was made: the entry is read to its end, its CRC fails,
// its file is removed and the entries after it still unpack.
TEST_F(ZipArchiveTest, ACrcMismatchRemovesTheFileAndIsReported) {
    const std::string data = "PICTURE-DATA-THAT-WILL-BE-DAMAGED";
    // The patch below finds its text only because the data lies in the archive uncompressed.
    ASSERT_TRUE(nettest::writeZip(m_zip, {{"bad.png", data, 0, "", data.size()}, {"ok.png", "ok"}}));
    // Both words have seven letters, so every size still fits and only the checksum can tell.
    ASSERT_TRUE(nettest::patchFile(m_zip, "WILL-BE", "WAS-HIT"));
    EXPECT_FALSE(unpackFile());
    ASSERT_EQ(m_archive->getRefused().size(), 1u);
    EXPECT_EQ(m_archive->getRefused()[0].reason, "CRC mismatch");
    EXPECT_EQ(rootTree(), (Names{"a.zip", "t", "t/ok.png"}));
}

TEST_F(ZipArchiveTest, TruncatedOrForeignFilesAreNotArchives) {
    ASSERT_TRUE(nettest::writeZip(m_zip, {{"a.png", std::string(5000, 'a')}, {"b.png", "b"}}));
    const auto size = std::filesystem::file_size(m_zip);
    // The lengths must fall, since each round cuts the same file further. The first takes 10 bytes
    // off the end record, which is at least 22 bytes long; the last leaves an empty file.
    for (const std::size_t keep :
         {static_cast<std::size_t>(size - 10), static_cast<std::size_t>(size / 2), std::size_t{0}}) {
        ASSERT_TRUE(nettest::truncateFile(m_zip, keep));
        RnZipArchive archive;
        // Either step may be the one that fails, as long as the two together do not succeed.
        EXPECT_FALSE(archive.unzipOpenFile(m_zip) && archive.unzipFileToAndOverWrite(m_target, true)) << keep;
    }
    // A web page saved under the archive's name must already fail to open.
    writeFile(m_zip, "<html>not found</html>");
    RnZipArchive archive;
    EXPECT_FALSE(archive.unzipOpenFile(m_zip));
    EXPECT_EQ(rootTree(), (Names{"a.zip", "t"}));
}

// The list of entries is damaged after the first one: what came before stays, the call fails.
TEST_F(ZipArchiveTest, ADamagedEntryListKeepsTheEntriesBeforeTheDamage) {
    ASSERT_TRUE(nettest::writeZip(m_zip, {{"a.png", "A"}, {"b.png", "B"}}));
    std::string bytes = readFile(m_zip);
    // This signature starts each record of the central directory, so the last match belongs to
    // b.png. Changing its fourth byte makes that record unreadable and leaves a.png's alone.
    const std::size_t last = bytes.rfind(std::string("PK\x01\x02", 4));
    ASSERT_NE(last, std::string::npos);
    bytes[last + 3] = '\x07';
    writeFile(m_zip, bytes);
    EXPECT_FALSE(unpackFile());
    EXPECT_EQ(rootTree(), (Names{"a.zip", "t", "t/a.png"}));
}

TEST_F(ZipArchiveTest, CreateDirectoryAcceptsAnExistingFolderOnly) {
    EXPECT_TRUE(RnZipArchive::createDirectory(m_root + "made"));
    EXPECT_TRUE(RnZipArchive::createDirectory(m_root + "made"));
    writeFile(m_root + "file", "x");
    EXPECT_FALSE(RnZipArchive::createDirectory(m_root + "file"));
    // All permission bits are expected, which mkdir by itself does not give under a usual umask:
    // with 022 the folder would come out as 0755.
    EXPECT_EQ(std::filesystem::status(m_root + "made").permissions(), std::filesystem::perms::all);
}

} // namespace

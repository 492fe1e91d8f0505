// Unpacking the more-games picture archive: RnZipArchive (with every safety check) against
// Debian's `unzip -q` on the same 20 MB archive of PNG pictures, in the same run.
#include "net/RnZipArchive.h"

#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <minizip/zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds one zip archive of generated PNG files and times two ways of unpacking it into an emptied
// folder. The archive is made once, on the first call of fixture(), and both benchmarks read it.
// freshTarget opens each pass with the clock stopped, so clearing away the last pass's output is
// not timed. reportSize then turns the passes into a byte rate, counted in unpacked bytes.
constexpr int kPictures = 24;
constexpr int kSide = 512; // RGBA: about 0.83 MB per picture once it is a PNG of noisy pixels, 20 MB in all

struct Fixture {
    std::string root;    // removed at exit
    std::string archive; // root/pictures.zip
    std::uint64_t unpackedBytes = 0;
};

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A picture that compresses about as badly as a real photograph: a gradient with noise.
std::string makePicture(const std::string& path, std::mt19937& random) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < kSide; ++y) {
        std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < kSide * 4; ++x) {
            // x / 4 is the pixel's column, so the four channels share one gradient value but get
            // their own noise. The far corner can reach 1022 / 4 + 63 = 318, which the cast wraps
            // to 62. Six random bits in each byte keep the PNG from shrinking much below three
            // quarters of the raw size.
            row[x] = static_cast<std::uint8_t>((x / 4 + y) / 4 + static_cast<int>(random() % 64));
        }
    }
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    return readWhole(path);
}

Fixture makeFixture() {
    Fixture fixture;
    std::string pattern = "/tmp/ka2048-bench-XXXXXX";
    fixture.root = mkdtemp(pattern.data()) != nullptr ? pattern + "/" : "/tmp/";
    fixture.archive = fixture.root + "pictures.zip";
    // The fixed seed gives the same pixels on every run; one generator runs through all the
    // pictures, so each gets noise of its own.
    std::mt19937 random(2048);
    zipFile zip = zipOpen64(fixture.archive.c_str(), APPEND_STATUS_CREATE);
    for (int i = 0; i < kPictures; ++i) {
        const std::string name = "mg/game" + std::to_string(i) + ".png";
        const std::string data = makePicture(fixture.root + "picture.png", random);
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size()));
        zipCloseFileInZip(zip);
        fixture.unpackedBytes += data.size();
    }
    zipClose(zip, nullptr);
    std::filesystem::remove(fixture.root + "picture.png");
    return fixture;
}

const Fixture& fixture() {
    static const Fixture made = [] {
        Fixture f = makeFixture();
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(fixture().root, error);
        });
        return f;
    }();
    return made;
}

// A fresh, empty target folder for each pass, so both tools create every file.
std::string freshTarget(benchmark::State& state) {
    // The clock has to stop before fixture() is called: the first pass builds the whole archive
    // inside that call.
    state.PauseTiming();
    std::string target = fixture().root + "out/";
    std::filesystem::remove_all(target);
    std::filesystem::create_directory(target);
    state.ResumeTiming();
    return target;
}

void reportSize(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture().unpackedBytes));
    state.counters["archive_MB"] =
        static_cast<double>(std::filesystem::file_size(fixture().archive)) / (1024.0 * 1024.0);
}

void rnZipArchive(benchmark::State& state) {
    for (auto _ : state) {
        const std::string target = freshTarget(state);
        RnZipArchive archive;
        const bool ok =
            archive.unzipOpenFile(fixture().archive) && archive.unzipFileToAndOverWrite(target, true);
        // The count is checked as well, since a pass that wrote fewer than 24 files would have
        // timed less work than unzip does.
        if (!ok || archive.getWritten().size() != kPictures) {
            state.SkipWithError("the archive did not unpack");
            break;
        }
    }
    reportSize(state);
}

void unzipCommand(benchmark::State& state) {
    for (auto _ : state) {
        const std::string target = freshTarget(state);
        // With -o unzip overwrites without asking, so it cannot stop to wait for an answer. The
        // measured time includes starting the shell and the process.
        const std::string command = "unzip -q -o '" + fixture().archive + "' -d '" + target + "'";
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("unzip -q failed (is Debian's unzip installed?)");
            break;
        }
    }
    reportSize(state);
}

BENCHMARK(rnZipArchive)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time, because the unpacking runs in a child process whose CPU time the library does not
// count by default.
BENCHMARK(unzipCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

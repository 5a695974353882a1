// Lays out a runnable game folder: usage content_build SOURCE_DIR GAME_DIR.
// The folder's data files are made anew on every run, in a fixed order: the
// pictures and models are made for the designs of the unit database, so the
// units come first.

#include <QGuiApplication>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "content/tool/content_build.h"
#include "platform/messagebox.h"

void contentError(const std::string& text) { std::fprintf(stderr, "content_build: %s\n", text.c_str()); }

namespace {

// The data files of an earlier run go, so that nothing stale is appended to.
bool prepareGameFolder(const std::filesystem::path& game) {
    std::error_code error;
    std::filesystem::remove_all(game / "DATA", error);
    std::filesystem::remove_all(game / "maps", error);
    for (const char* folder : {"DATA", "maps", "eMail", "temp"}) {
        std::filesystem::create_directories(game / folder, error);
        if (error) {
            contentError("cannot make " + (game / folder).string() + ": " + error.message());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        contentError("usage: content_build SOURCE_DIR GAME_DIR");
        return 1;
    }
    setMessageBoxHandler([](const std::string& caption, const std::string& text) {
        contentError(caption + ": " + text);
    });
    QGuiApplication application(argc, argv);
    const ContentBuild build{std::filesystem::absolute(argv[1]), std::filesystem::absolute(argv[2])};
    if (!prepareGameFolder(build.gameDir)) return 1;
    std::filesystem::current_path(build.gameDir);

    using Stage = bool (*)(const ContentBuild&);
    const struct {
        const char* name;
        Stage run;
    } stages[] = {{"units", buildUnits},   {"textures", buildTextures}, {"models", buildModels},
                  {"sounds", buildSounds}, {"texts", buildTexts},       {"maps", buildMaps}};
    for (const auto& stage : stages) {
        if (!stage.run(build)) {
            contentError(std::string("the ") + stage.name + " stage failed");
            return 1;
        }
    }
    // The map checks log as the game does; the game starts with a log of its own.
    std::error_code error;
    std::filesystem::remove(build.gameDir / "log.txt", error);
    return 0;
}

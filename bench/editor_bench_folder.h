#pragma once
// A scratch folder with an empty DATA for the editor's benchmarks: the
// editor's archives lie below it, and its confirmations are silenced.

#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/messagebox.h"
#include "vedozerev/vedozerev_state.h"

struct EditorBenchFolder {
    explicit EditorBenchFolder(const char* topic)
        : folder(std::filesystem::temp_directory_path() / (std::string(topic) + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "DATA");
        editorPaths.baseDirectory = folder.string() + "/";
        setMessageBoxHandler([](const std::string&, const std::string&) {});
    }
    ~EditorBenchFolder() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

#pragma once
#include <functional>
#include <string>

// Every message box of both programs goes through showMessageBox, so tests
// and headless runs can replace the handler and never block.
using MessageBoxHandler = std::function<void(const std::string& caption, const std::string& text)>;

void showMessageBox(const std::string& caption, const std::string& text);

// Installs a handler and returns the previous one.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

// Shows the message box and ends the process with exit code 1.
[[noreturn]] void fatalError(const std::string& caption, const std::string& text);

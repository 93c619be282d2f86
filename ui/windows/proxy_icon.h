#pragma once

// The proxy icon of a document window: the title bar's small picture that stands for the
// document on disk. On this desktop it is the window's file path, which the window system
// may show or ignore.

#include <filesystem>

class QWidget;

namespace CarbonToolbox {

// Makes file the window's proxy. Nothing happens for an empty path, an item without a
// parent folder or an item that does not exist: the window keeps the proxy it had.
void SetWindowProxyAlias(QWidget* window, const std::filesystem::path& file);

}  // namespace CarbonToolbox

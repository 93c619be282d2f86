/*
 * Gives a window the normalised absolute path of an existing file as its Qt window file path.
 */
#include "ui/windows/proxy_icon.h"

#include <QWidget>
#include <system_error>

namespace CarbonToolbox {

void SetWindowProxyAlias(QWidget* window, const std::filesystem::path& file)
{
    if (!window || file.empty()) return;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    // A root such as "/" is its own parent and is passed over.
    if (ec || absolute.parent_path() == absolute || !absolute.has_relative_path()) return;
    if (!std::filesystem::exists(absolute, ec) || ec) return;
    window->setWindowFilePath(QString::fromStdString(absolute.lexically_normal().string()));
}

}  // namespace CarbonToolbox

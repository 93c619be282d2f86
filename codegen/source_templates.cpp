/*
 * Loads two source templates lazily and hands out references to the cached text. mainM and mainios
 * both go through textOf, which asks sourceTemplateFolder for the place and fills the template's
 * permaText. setSourceTemplateFolder resets both caches, so text behind a reference obtained
 * earlier is emptied too.
 */
#include "codegen/source_templates.h"

#include <fstream>
#include <iterator>

#include "platform/developer_root.h"

namespace VornCodeCore {

namespace {

struct Template {
    const char* fileName;
    bool read = false;
    std::string permaText;
};

Template mainTemplate{"main.m", false, {}};
Template iosTemplate{"main-ios.m", false, {}};
std::filesystem::path folderOverride;

// Read at most once per run: the flag is set before the attempt.
const std::string& textOf(Template& t)
{
    if (t.read) return t.permaText;
    t.read = true;
    const std::filesystem::path folder = sourceTemplateFolder();
    std::error_code error;
    // With the error code overload a folder that cannot be examined gives an empty template
    // instead of an exception.
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) return t.permaText;
    std::ifstream in(folder / t.fileName, std::ios::binary);
    if (in) t.permaText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return t.permaText;
}

}  // namespace

const std::string& mainM() { return textOf(mainTemplate); }
const std::string& mainios() { return textOf(iosTemplate); }

std::filesystem::path sourceTemplateFolder()
{
    if (!folderOverride.empty()) return folderOverride;
    // A program in "/a/bin" reads from "/a/Resources".
    return vorn::programFolder().parent_path() / "Resources";
}

void setSourceTemplateFolder(const std::filesystem::path& folder)
{
    folderOverride = folder;
    for (Template* t : {&mainTemplate, &iosTemplate}) {
        t->read = false;
        t->permaText.clear();
    }
}

}  // namespace VornCodeCore

#pragma once

// What a save leaves in a package, as one text two saves can be compared by: every row
// of every table of a SQLite store in row order, the bytes of a store file, and the
// files of the file store.

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <string>

#include "tests/foundation/temp_folder.h"

namespace vorn_test {

inline std::string packageContents(const std::filesystem::path& package)
{
    namespace fs = std::filesystem;
    std::string all;
    if (fs::exists(package / "database.db")) {
        SQLite::Database db((package / "database.db").string());
        SQLite::Statement tables(db, "select name from sqlite_master where type='table' order by name");
        while (tables.executeStep()) {
            const std::string table = tables.getColumn(0).getString();
            all += "[" + table + "]\n";
            SQLite::Statement rows(db, "select rowid, * from \"" + table + "\" order by rowid");
            while (rows.executeStep()) {
                for (int i = 0; i < rows.getColumnCount(); ++i) all += rows.getColumn(i).getString() + "|";
                all += "\n";
            }
        }
    }
    for (const char* name : {"database.xml", "database.vbf", "database.vdf"})
        if (fs::exists(package / name)) all += std::string("[") + name + "]\n" + readFile(package / name);
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(package / "fileStores", ec))
        if (entry.is_regular_file())
            all += "[" + fs::relative(entry.path(), package).string() + "]\n" + readFile(entry.path());
    return all;
}

}  // namespace vorn_test

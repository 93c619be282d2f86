/*
 * Builds a store's bytes in memory before an atomic file takes them to the target, and sizes the
 * text from the length last recorded for the document.
 */
#include "model/store_file.h"

#include "foundation/atomic_file.h"
#include "foundation/file_item.h"
#include "foundation/interfaces.h"
#include "foundation/string_operations.h"
#include "model/document.h"

namespace VornDocCore {

void reserveLikeLastStore(std::string& text, const Document& document)
{
    // An identity that no file can match, or a store no reader would take, is no guide.
    const StoreFileIdentity& last = document.storeFile;
    // A forgotten identity has the largest possible size, so the limit turns it away before the
    // sum below could overflow.
    if (!last.file.known || last.file.size > vorn::FileItem::maxReadLength) return;
    const auto size = static_cast<std::size_t>(last.file.size);
    // The sixteenth is room for growth: 1600 bytes last time reserve 1700.
    text.reserve(size + size / 16);
}

bool writeStoreFile(const std::filesystem::path& target,
                    const std::function<bool(std::string& bytes, std::string* problem)>& make,
                    StoreFileIdentity* written)
{
    std::string bytes;
    std::string problem;
    if (!make(bytes, &problem)) {
        vorn::userNotifier().showMessage("Could not save the project store \"" + target.string() + "\": " +
                                         std::string(StringOperations::withoutFinalFullStops(problem)) +
                                         ". The file on disk is as it was at the last save.");
        return false;
    }
    vorn::AtomicFile file(target);
    file.write(bytes);
    if (!file.commit()) {
        vorn::userNotifier().showMessage(file.error());
        return false;
    }
    // Reached only after the commit; on either failure the caller's identity keeps its old value.
    if (written) *written = StoreFileIdentity::written(target, file.renamed(), bytes);
    return true;
}

}  // namespace VornDocCore

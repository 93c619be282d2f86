#include "model/store_file.h"

#include "foundation/atomic_file.h"
#include "foundation/interfaces.h"
#include "foundation/string_operations.h"

namespace VornDocCore {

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
    if (written) *written = StoreFileIdentity::written(target, file.renamed(), bytes);
    return true;
}

}  // namespace VornDocCore

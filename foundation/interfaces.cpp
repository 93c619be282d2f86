/*
 * Clones values that support it, and keeps the current notifier and picture loader as plain
 * pointers that the setters replace without deleting the old one.
 */
#include "foundation/interfaces.h"

#include <iostream>

namespace VornAppCore {

Variant cloneIfCloneable(const Variant& v)
{
    if (auto c = v.as<Cloneable>()) return c->cloneObject(false);
    return v;
}

}  // namespace VornAppCore

namespace vorn {

namespace {

class StderrNotifier : public UserNotifier {
public:
    void showMessage(const std::string& message) override { std::cerr << message << '\n'; }
};

StderrNotifier defaultNotifier;
UserNotifier* currentNotifier = &defaultNotifier;
PictureLoader* currentLoader = nullptr;

}  // namespace

UserNotifier& userNotifier() { return *currentNotifier; }
// Null selects the default, so userNotifier() has an object to refer to.
void setUserNotifier(UserNotifier* notifier) { currentNotifier = notifier ? notifier : &defaultNotifier; }

PictureLoader* pictureLoader() { return currentLoader; }
// Null is stored as it is, so callers test pictureLoader() before use.
void setPictureLoader(PictureLoader* loader) { currentLoader = loader; }

}  // namespace vorn

#pragma once

// Small interfaces that let unrelated classes meet without knowing each other,
// and the core's doors to the user interface (message boxes, pictures, output).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/variant.h"

namespace VornAppCore {

using vorn::Variant;

class Cloneable {
public:
    virtual ~Cloneable() = default;
    // A new object equal in content to the receiver; the receiver is unchanged.
    virtual Variant cloneObject(bool deep) = 0;
};

// Copies a value the way every caller of cloneObject does: a cloneable object
// through cloneObject(false), any other value unchanged.
Variant cloneIfCloneable(const Variant& v);

class Tracker {
public:
    virtual ~Tracker() = default;
    virtual void trackableChanged() = 0;
};

class Trackable {
public:
    virtual ~Trackable() = default;
    virtual void setTracker(std::shared_ptr<Tracker> tracker) = 0;
    virtual std::shared_ptr<Tracker> getTracker() const = 0;
};

// A sink for progress reports; -1 and -1 mean there is nothing to measure, and an
// empty message carries no new text.
class StatusResponder {
public:
    virtual ~StatusResponder() = default;
    virtual void statusUpdated(const std::string& title, const std::string& message, std::int32_t value,
                               std::int32_t maximum) = 0;
};

}  // namespace VornAppCore

namespace vorn {

// Message boxes raised by the core; the GUI shows them, tests record them.
class UserNotifier {
public:
    virtual ~UserNotifier() = default;
    virtual void showMessage(const std::string& message) = 0;

    // A question the user answers with one of the buttons (captions left to right as
    // the user reads them): answers the index of the button pressed. A notifier that
    // cannot ask (the default one) tells the message and answers cancelButton.
    struct Question {
        std::string message;               // the bold first line
        std::string detail;                // the smaller text below it; may be empty
        std::vector<std::string> buttons;  // captions, left to right as the user reads them
        int defaultButton = 0;             // the button Return presses
        int cancelButton = -1;             // the button Escape presses; -1: none
    };
    virtual int ask(const Question& question)
    {
        showMessage(question.detail.empty() ? question.message : question.message + "\n" + question.detail);
        return question.cancelButton;
    }
};

// The notifier the core uses; a default one writes to standard error.
UserNotifier& userNotifier();
// Installs a notifier (nullptr restores the default); the caller keeps it alive.
void setUserNotifier(UserNotifier* notifier);

// A decoded picture. The core only holds and passes it; the GUI's loader makes it.
class Picture : public Object {
public:
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The encoded bytes (PNG) to store the picture in a file or a store.
    virtual std::string encoded() const = 0;
};

class PictureLoader {
public:
    virtual ~PictureLoader() = default;
    // nullptr when the file is missing or not a picture.
    virtual std::shared_ptr<Picture> loadPicture(const std::string& path) = 0;
    virtual std::shared_ptr<Picture> decodePicture(std::string_view bytes) = 0;
};

// The loader the core uses; nullptr until the GUI or a test installs one.
PictureLoader* pictureLoader();
void setPictureLoader(PictureLoader* loader);

// Something bytes can be written into: a text file, a binary file, a string.
class WritableStream {
public:
    virtual ~WritableStream() = default;
    virtual void write(std::string_view bytes) = 0;
};

}  // namespace vorn

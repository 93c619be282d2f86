#pragma once

// ResultsView: what one build produced. A list of the build's errors and warnings (the
// project window appends a row for every posting), the compiler's output as it arrives,
// and then the output of the launched product. The view owns the two processes of a
// build: the compile shell the compiler runs in (Shell1) and the launch of the product
// (LaunchShell). Closing the view stops both; nothing reaches a closed view.
//
// Output is kept as it arrives and decoded as one UTF-8 stream when shown, so a character
// split between two reads shows whole. However much arrives, the window stays responsive:
// each turn of the event loop shows what it can in a few milliseconds, in one insertion;
// a line longer than foldWidth characters is shown folded onto further lines; and past
// shownLimit characters the oldest text leaves the area, whose first line then says that
// earlier output was cut there. When twice as much waits to be shown, all but the latest
// would only be cut once shown: it is passed over unshown, and the area starts again
// from the notice. The rows of the list are never cut.

#include <QPointer>
#include <QString>
#include <QStringDecoder>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "codegen/compile_shell.h"
#include "codegen/compiler_command.h"
#include "model/model_fwd.h"
#include "platform/process_runner.h"
#include "ui/views/view.h"

class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace VornCodeCore {
class ObjectiveCBuilder;
}
namespace vorn {
class QtProcessRunner;
}

class ResultsView;

// The compile shell of a results view: hands output and completion to its view while the
// view exists.
class ResultsViewShell : public VornCodeCore::ObjectiveCCompileShell {
public:
    ResultsViewShell(std::shared_ptr<vorn::ProcessRunner> runner, ResultsView* view);

    QPointer<ResultsView> view;

protected:
    void dataAvailable(const std::string& text) override;
    void completed() override;
};

class ResultsView : public View {
    Q_OBJECT
public:
    explicit ResultsView(QWidget* parent = nullptr);
    ~ResultsView() override;

    // Controls, reached from outside by these names.
    QTreeWidget* Listbox1 = nullptr;
    QPlainTextEdit* TextArea1 = nullptr;
    std::shared_ptr<ResultsViewShell> Shell1;
    vorn::QtProcessRunner* LaunchShell = nullptr;

    // Appends the row of one posting: its category, kind, line (blank below 1, a posting
    // about no line of code), message and the name of its element (the project window's
    // handler of the document's errorPosted). A double click opens the element at the
    // posting's line.
    void addPosting(const std::string& category, const std::string& kind, std::int32_t line,
                    const std::string& message, const VornDocCore::ElementPtr& element);

    // Binds a new compiler to Shell1, gives it the builder's line maps and compiles the
    // target. The launch after the compile reads this target, not whatever target is
    // active by then.
    VornCodeCore::ObjectiveCCompilerPtr compile(const VornDocCore::ElementPtr& target, bool launch,
                                                const std::shared_ptr<VornCodeCore::ObjectiveCBuilder>& builder);

    // Ends the product this view launched, when it still runs, and says so in the view's
    // output. A project runs one product at a time: a new Run ends the earlier one. The
    // product is asked to quit and gets productEndGrace to do so before it is killed.
    void endLaunchedProduct();
    static constexpr std::chrono::milliseconds productEndGrace{3000};
    // The build in progress launches nothing when it ends, and the view says so: a newer
    // Run builds the project again once this build has ended.
    void launchNothingForANewerRun();

    // Makes the view ready to show a new build as a new view would: no rows, no output, a
    // compile shell of its own and no launch. A product an earlier build launched goes on
    // to its end unseen (a Run has asked it to end already).
    void startAfresh();

    // Told when the compile of Shell1 has ended and its messages are listed, before any
    // launch: whether the compiler succeeded.
    std::function<void(bool succeeded)> buildEnded;
    // Told when the launched product has ended on an exception nothing caught, after its
    // row is listed.
    std::function<void()> productEnded;

    // What the view was given to show, in order of arrival, carriage returns as appended
    // (TextArea1 may show only its latest part, see above; of more than keptLimit bytes
    // the oldest are cut as there).
    const std::string& text() const { return text_; }
    // Whether text is still waiting to be shown in TextArea1.
    bool showing() const { return shownFrom_ < text_.size(); }

    // The longest line TextArea1 shows unfolded, the characters it keeps at most, and the
    // first line it shows once it has cut the oldest ones.
    static constexpr int foldWidth = 1000;
    static constexpr int shownLimit = 500'000;
    static constexpr std::size_t keptLimit = 16u << 20;
    static constexpr std::string_view cutNotice = "[earlier output cut here]";
    // The command of the product launch; nullopt while there was none.
    const std::optional<vorn::ProcessCommand>& launchCommand() const { return launchCommand_; }
    // The element a row stands for (nullptr for none).
    VornDocCore::ElementPtr rowElement(int row) const;

    // Handlers of the controls' events.
    void Listbox1_DoubleClick();
    void Shell1_dataAvailable(const std::string& data);
    void Shell1_completed();
    void LaunchShell_dataAvailable(std::string_view data);

private:
    // Adds a piece to text(), whose oldest half goes once it holds over keptLimit bytes,
    // and shows some of it at once.
    void append(std::string_view piece);
    // A piece as TextArea1 shows it: line breaks made plain, long lines folded.
    QString shownForm(QStringView piece);
    // Shows what waits for a short while, and asks for another turn while more does.
    void showSlice();
    // Removes the oldest text once TextArea1 holds more than shownLimit characters.
    void cutOldest();
    // Passes over waiting text up to `to` unshown: TextArea1 starts again from its notice.
    void dropUnseen(std::size_t to);
    void launchMacProduct(const VornCodeCore::ObjectiveCCompilerPtr& compiler);
    void launchIOSProduct(const VornCodeCore::ObjectiveCCompilerPtr& compiler, const std::string& product);
    void startLaunch(const vorn::ProcessCommand& command, bool iOS);
    void bringProductToFront();
    // Keeps the latest of what the launched product writes on standard error.
    void keepLaunchErrors(std::string_view chunk);
    // Lists a row when the launched product ended on an uncaught exception: what it said
    // of the exception (its name and reason), against the built target.
    void reportUncaughtException();

    std::string text_;
    std::size_t shownFrom_ = 0;  // text_ is shown up to here
    QStringDecoder decoder_{QStringDecoder::Utf8};
    bool lastWasReturn_ = false;
    int lineLength_ = 0;     // characters of the last line as shown, since its break
    bool restart_ = false;   // the area's text goes before what waits is shown
    bool sliceAsked_ = false;
    std::size_t turnShown_ = 1024;  // bytes the next turn shows
    std::weak_ptr<VornDocCore::Element> compiledTarget_;
    std::optional<vorn::ProcessCommand> launchCommand_;
    std::string launchErrors_;
    // Counts the launches: what a product launched before startAfresh says is not shown.
    int launches_ = 0;
    // The launched product was asked to end for a new Run, which this view shows next.
    bool productEnded_ = false;
};

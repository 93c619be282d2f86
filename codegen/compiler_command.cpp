/*
 * Turns the settings of one target into a product folder on disk and a single compiler command,
 * which the compile shell then runs. The settings are checked first, by free functions that only
 * read the target, and their problems are posted together. After that, compile empties or makes
 * the product folder, writes the property list, copies frameworks and resources in, and composes
 * the arguments. The copy and posting helpers reach the project through mainDocument, so they do
 * nothing until compile has set it. Refusals and failed copies become postings on the document,
 * while a missing target, document or shell raises NilObjectException.
 */
#include "codegen/compiler_command.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <vector>

#include "codegen/product_layout.h"
#include "codegen/product_plist.h"
#include "document/sdk_catalogue.h"
#include "foundation/atomic_file.h"
#include "foundation/ci_text.h"
#include "foundation/folder_item_extends.h"
#include "model/document.h"
#include "model/element.h"
#include "model/name_lookup.h"
#include "model/target_acceptance.h"
#include "platform/developer_root.h"

namespace VornCodeCore {

using VornDocCore::Document;
using VornDocCore::ElementPtr;
using vorn::FileItem;
using vorn::Variant;
using vorn::equalsIgnoreCase;

std::string compilerToolName(const std::string& compilerAttribute)
{
    if (compilerAttribute.empty() || equalsIgnoreCase(compilerAttribute, "gcc")) return "gcc";
    if (equalsIgnoreCase(compilerAttribute, "clang")) return "clang";
    // The empty name is the signal targetSettingsProblems turns into a row. As compile returns on
    // any such row, the tool name it looks up later is one of the two above.
    return {};
}

std::filesystem::path pathFromShellPath(const std::string& shellPath)
{
    std::string plain;
    plain.reserve(shellPath.size());
    for (std::size_t i = 0; i < shellPath.size(); ++i) {
        if (shellPath[i] == '\\' && i + 1 < shellPath.size()) ++i;
        plain += shellPath[i];
    }
    return plain;
}

std::string unlinkableTargetProblem(const ElementPtr& target)
{
    if (!target) return {};
    auto platforms = target->listForReading("platforms");
    const std::string platform = platforms->count() > 0 ? platforms->item(0).toString() : std::string();
    const bool mac = equalsIgnoreCase(platform, "Mac OS X");
    // No text for a missing or unknown platform: targetSettingsProblems has its own row for that,
    // and which frameworks are needed could not be told anyway.
    if (!mac && !equalsIgnoreCase(platform, "Apple iOS")) return {};
    if (target->listForReading("includedFrameworks")->count() > 0) return {};
    const bool application = equalsIgnoreCase(target->attributeValue("productType").toString(), "Application");
    // AppKit is asked for only when a Mac OS X target's product is an application; a bundle or
    // framework there, and every iOS product, is told Foundation alone.
    const std::string needed = mac && application ? "Foundation and AppKit" : "Foundation";
    const std::filesystem::path folder = VornDocCore::standardFrameworksFolder();
    return "The target links no framework, so its product cannot be linked. Import " + needed +
           " in the project's settings (double-click the project; Imported Frameworks, Add" +
           (folder.empty() ? std::string() : ": they are in \"" + folder.string() + "\"") +
           "), then check them under Frameworks in this target's settings.";
}

namespace {

// The target's checked architectures split by whether this machine builds them. Only a
// Mac OS X target is sorted: an iOS build is refused whole where no iOS SDK is installed.
// Without a list of what the compilers build, every checked architecture goes to them.
struct ArchitectureSplit {
    // Both lists keep the order and spelling of the checked entries, since the names go on to the
    // compiler and into messages as they were entered.
    std::vector<std::string> built;
    std::vector<std::string> leftOut;
};

ArchitectureSplit splitArchitectures(const ElementPtr& target)
{
    ArchitectureSplit split;
    auto checked = target->attributeValue("architectures").as<VornAppCore::VornArray>();
    // An attribute that is not an array gives two empty lists, the same result as an array with
    // nothing in it. Callers that must tell these apart look at the attribute themselves, as
    // targetSettingsProblems does.
    if (!checked) return split;
    auto platforms = target->listForReading("platforms");
    const bool mac = platforms->count() > 0 && equalsIgnoreCase(platforms->item(0).toString(), "Mac OS X");
    // nullopt means that nothing is filtered, either because the platform is another one or
    // because the list is unknown. A list that is known but empty leaves every entry out. With
    // "i386" and "x86_64" checked and only "x86_64" buildable, built holds "x86_64" and leftOut
    // holds "i386".
    const auto buildable = mac ? vorn::buildableArchitectures() : std::nullopt;
    for (const Variant& entry : *checked) {
        const std::string name = entry.toString();
        const bool built = !buildable || std::any_of(buildable->begin(), buildable->end(), [&](const std::string& b) {
                               return equalsIgnoreCase(b, name);
                           });
        (built ? split.built : split.leftOut).push_back(name);
    }
    return split;
}

}  // namespace

std::vector<std::string> architecturesToBuild(const ElementPtr& target) { return splitArchitectures(target).built; }

std::vector<std::string> architecturesLeftOut(const ElementPtr& target)
{
    ArchitectureSplit split = splitArchitectures(target);
    // With none built the whole target is refused; nothing is left out of a build.
    return split.built.empty() ? std::vector<std::string>() : split.leftOut;
}

std::vector<std::string> targetSettingsProblems(const ElementPtr& target)
{
    std::vector<std::string> problems;
    if (!target) return problems;
    auto platforms = target->listForReading("platforms");
    // Stays nullopt when the platform is missing or unsupported, which skips the clash check
    // below, as that check depends on the platform's layout.
    std::optional<ProductPlatform> platform;
    if (platforms->count() == 0) {
        problems.push_back("No Platform Selected.");
    } else {
        const std::string platformName = platforms->item(0).toString();
        if (equalsIgnoreCase(platformName, "Mac OS X")) platform = ProductPlatform::macOSX;
        else if (equalsIgnoreCase(platformName, "Apple iOS")) platform = ProductPlatform::appleIOS;
        else problems.push_back("Unsupported Platform Selected '" + platformName + "'");
    }
    const std::string compilerAttribute = target->attributeValue("compiler").toString();
    if (compilerToolName(compilerAttribute).empty())
        problems.push_back("Unsupported Compiler Selected '" + compilerAttribute + "'");
    const std::string productName = target->attributeValue("productName").toString();
    const std::string productFileName = productName + target->attributeValue("productExtension").toString();
    bool namesHold = true;
    // Both forms are used on disk: the name with its extension is the product folder, and the
    // plain name goes into the layout inside it. Without an extension the two are equal, and the
    // search for the same message keeps the problem to one row.
    for (const std::string& name : {productFileName, productName}) {
        if (auto problem = productNameProblem(name)) {
            const std::string message = "Invalid Product Name '" + name + "': " + *problem;
            if (std::find(problems.begin(), problems.end(), message) == problems.end()) problems.push_back(message);
            namesHold = false;
        }
    }
    // The linker would find a folder where the executable goes, late in the build.
    if (platform && namesHold)
        if (auto clash = productNameClash(*platform, productName))
            problems.push_back("Invalid Product Name '" + productName + "': " + *clash);
    // Only a missing array is a problem here. An empty one passes both tests, and compile then
    // gives no -arch argument.
    if (!target->attributeValue("architectures").as<VornAppCore::VornArray>()) {
        problems.push_back("No Architectures Selected.");
    } else if (const ArchitectureSplit split = splitArchitectures(target); split.built.empty() && !split.leftOut.empty()) {
        std::string checked;
        for (const std::string& name : split.leftOut) checked += (checked.empty() ? "'" : ", '") + name + "'";
        std::string buildable;
        // Entries can only have been left out where the list of buildable architectures is known,
        // so the fallback to an empty vector merely avoids reading an absent value.
        for (const std::string& name : vorn::buildableArchitectures().value_or(std::vector<std::string>()))
            buildable += (buildable.empty() ? "" : ", ") + name;
        problems.push_back("None of the architectures checked under Architectures in the target's settings (" +
                           checked + ") can be built on this system. Check " +
                           (buildable.empty() ? std::string("one it builds") : buildable) + " there.");
    }
    if (std::string frameworks = unlinkableTargetProblem(target); !frameworks.empty())
        problems.push_back(std::move(frameworks));
    return problems;
}

std::shared_ptr<ObjectiveCCompiler> ObjectiveCCompiler::create(const ObjectiveCCompileShellPtr& shell)
{
    if (!shell) throw vorn::NilObjectException("ObjectiveCCompiler.constructor (no shell)");
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<ObjectiveCCompiler> compiler(new ObjectiveCCompiler());
    compiler->objCCompileShell = shell;
    // This is the owning link; the compiler's own pointer to the shell is weak, so the two do not
    // keep each other alive in a cycle. Calling create again on the same shell replaces the
    // compiler it held.
    shell->objCCompiler = compiler;
    return compiler;
}

void ObjectiveCCompiler::postCompilerError(const ElementPtr& target, std::int32_t line, const std::string& message)
{
    if (auto document = mainDocument.lock()) document->postError("Compiler", "Error", line, message, target);
}

void ObjectiveCCompiler::postCopyFailures(const std::string& report)
{
    // Each non-empty line of the report becomes one warning, so "a\n\nb" gives two postings. They
    // are warnings because a file that could not be copied or deleted does not stop the build.
    auto document = mainDocument.lock();
    if (!document || report.empty()) return;
    const ElementPtr target = document->activeTarget();
    std::size_t start = 0;
    while (start < report.size()) {
        std::size_t end = report.find('\n', start);
        if (end == std::string::npos) end = report.size();
        if (end > start) document->postError("Compiler", "warning", 0, report.substr(start, end - start), target);
        start = end + 1;
    }
}

void ObjectiveCCompiler::compile(const ElementPtr& target, bool launch)
{
    if (!target) throw vorn::NilObjectException("ObjectiveCCompiler.compile (no target)");
    auto document = target->mainDocument();
    if (!document) throw vorn::NilObjectException("ObjectiveCCompiler.compile (the target belongs to no document)");
    // Must come before the first posting, because postCompilerError finds the document only
    // through this member and drops the message without it.
    mainDocument = document;
    compiledTarget = target;

    // Everything that can be refused without touching the disk, all of it told at once:
    // each problem of the target's settings is a row against the target, with no line.
    const std::vector<std::string> problems = targetSettingsProblems(target);
    if (!problems.empty()) {
        for (const std::string& problem : problems) postCompilerError(target, -1, problem);
        return;
    }
    // The list has a first entry, and it is one of the two supported names, because any other case
    // has returned above with a problem.
    auto platforms = target->listForReading("platforms");
    const ProductPlatform platform = equalsIgnoreCase(platforms->item(0).toString(), "Mac OS X")
                                         ? ProductPlatform::macOSX
                                         : ProductPlatform::appleIOS;
    const std::string tool = compilerToolName(target->attributeValue("compiler").toString());
    const std::string productName = target->attributeValue("productName").toString();
    const std::string productFileName = productName + target->attributeValue("productExtension").toString();
    const std::vector<std::string> architectures = architecturesToBuild(target);
    for (const std::string& left : architecturesLeftOut(target))
        if (auto document = mainDocument.lock())
            document->postError("Compiler", "warning", -1,
                                "The architecture '" + left + "' checked under Architectures in the target's "
                                "settings cannot be built on this system and is not built.",
                                target);
    if (document->file.empty()) {
        postCompilerError(target, -1, "The project has no package folder holding its generated sources.");
        return;
    }
    // Made absolute because the compiler runs with this folder as its working folder; relative
    // source paths would be looked up again from inside it.
    const std::filesystem::path sourcesFolder = std::filesystem::absolute(document->file / "sourcefiles");

    // The product folder: an earlier build's is emptied and used again.
    std::error_code ec;
    // Errors from these two calls are not posted themselves. A desktop folder that cannot be used
    // shows when the product folder is made below.
    const std::filesystem::path desktop = std::filesystem::absolute(desktopFolder(), ec);
    std::filesystem::create_directories(desktop, ec);
    FileItem item = FileItem(desktop).child(productFileName);
    if (item.exists()) {
        if (!item.isFolder()) {
            postCompilerError(target, -1, "The product cannot be made: '" + item.path().string() +
                                              "' is in the way and is not a folder.");
            return;
        }
        // Contents are deleted only when the item bears the product's own name, ignoring letter
        // case. Whatever cannot be deleted is posted as a warning and the build goes on.
        if (equalsIgnoreCase(item.name(), productFileName)) {
            std::string report;
            FolderItemExtends::DeleteContents(item, &report);
            postCopyFailures(report);
        }
    }
    std::string error;
    if (!item.createAsFolder(&error)) {
        postCompilerError(target, -1, "The product folder '" + item.path().string() + "' cannot be made: " + error);
        return;
    }
    product = item;

    const ProductLayout layout = productLayoutFor(platform, item.path(), productName);
    if (platform == ProductPlatform::macOSX) {
        // Only the Mac OS X layout has a separate frameworks folder to fill. Both folders must
        // exist before anything is written or copied into them.
        for (const auto& folder : {layout.resources, layout.frameworks}) {
            if (!FileItem(folder).createAsFolder(&error)) {
                postCompilerError(target, -1, "The folder '" + folder.string() + "' cannot be made: " + error);
                return;
            }
        }
        // The property list is the one step of filling the product whose failure ends the build;
        // the copies after it only post warnings.
        if (!copyinResources(target, layout.resources, layout.propertyList)) return;
        copyinFrameworks(FileItem(layout.frameworks));
        copyinFiles(FileItem(layout.resources));
    } else {
        if (!copyinResources(target, layout.resources, layout.propertyList)) return;
        copyinFiles(FileItem(layout.resources));
    }
    // Set before the arguments are composed, because the -o argument is read from it.
    executableLocation = layout.executable;

    // The compiler's arguments, each one word of the argument vector; Vorn's compiler
    // drivers read them in this form and no shell ever splits them.
    std::vector<std::string> arguments;
    if (!architectures.empty()) {
        // All architectures share one argument: "i386" and "x86_64" give the single word " -arch
        // i386 -arch x86_64".
        std::string item1;
        for (const std::string& name : architectures) item1 += " -arch " + name;
        arguments.push_back(item1);
    }
    if (const std::string sdk = target->attributeValue("sdk").toString(); !sdk.empty()) {
        // The catalogue stores the path with backslash escapes. No shell will remove them, so they
        // are taken out here. An SDK the catalogue does not know adds no argument.
        if (auto info = VornDocCore::getSDKWithAttValue("CanonicalName", sdk))
            arguments.push_back(" -isysroot " + pathFromShellPath(info->value(Variant("path")).toString()).string());
    }
    for (const Variant& entry : *VornDocCore::catalogueFrameworks()) {
        auto framework = entry.as<Document>();
        ElementPtr root = framework ? framework->root() : nullptr;
        if (root && frameworkIsAcceptedByTarget(root, target)) arguments.push_back(" -framework " + root->name());
    }
    if (platform == ProductPlatform::macOSX) {
        arguments.push_back("-fobjc-gc-only");
    } else {
        for (const char* a : {"-fobjc-abi-version=2", "-fobjc-legacy-dispatch", "-mmacosx-version-min=10.5",
                              "-D__IPHONE_OS_VERSION_MIN_REQUIRED=30200", "-gdwarf-2"})
            arguments.push_back(a);
    }
    const std::string productType = target->attributeValue("productType").toString();
    // Any other product type, an application included, gets no flag and is linked as an ordinary
    // executable.
    if (equalsIgnoreCase(productType, "bundle")) arguments.push_back("-bundle");
    else if (equalsIgnoreCase(productType, "framework")) arguments.push_back("-dynamiclib");
    // The language option applies to the input files that follow it, so it has to stand before the
    // sources added below.
    arguments.push_back("-x objective-c");
    arguments.push_back("-o " + executableLocation.string());
    for (const FileItem& source : FileItem(sourcesFolder).children())
        if (equalsIgnoreCase(FolderItemExtends::Extension(source), "m") && !source.isFolder())
            arguments.push_back(source.path().string());

    // LC_ALL=C keeps the compiler's messages untranslated and their quotes plain, which the
    // decoder relies on when it searches for wording such as "undefined reference to `". The
    // command is stored before it is started because decodeErrors resolves relative paths against
    // its working folder.
    command = vorn::ProcessCommand(vorn::developerToolPath(tool).string(), std::move(arguments), sourcesFolder,
                                   {{"LC_ALL", "C"}});
    auto shell = objCCompileShell.lock();
    if (!shell) throw vorn::NilObjectException("ObjectiveCCompiler.compile (the compile shell is gone)");
    // Set before the start, since a synchronous runner can finish the whole command before
    // executeCommand returns.
    shell->launchWhenFinished = launch;
    if (!shell->executeCommand(command))
        postCompilerError(target, -1, "The compiler cannot start: a command is still running in this results view.");
}

bool ObjectiveCCompiler::copyinResources(const ElementPtr& target, const std::filesystem::path& /*resourcesFolder*/,
                                         const std::filesystem::path& plistFile)
{
    std::string error;
    // The return value tells compile whether to go on; the reason for a failure has been posted by
    // the time false is returned.
    if (vorn::writeFileAtomically(plistFile, Infoplist(target), &error)) return true;
    postCompilerError(target, -1, "The property list cannot be written: " + error);
    return false;
}

void ObjectiveCCompiler::copyinFiles(const FileItem& destination)
{
    auto document = mainDocument.lock();
    if (!document) return;
    std::string report;
    auto ids = document->activeTarget()->listForReading("copyIntoResources");
    for (const Variant& id : *ids) {
        ElementPtr chosen = document->getElementByID(id.toString());
        // An id that no longer leads to an element is passed over. For the others only the direct
        // children are copied, and of those only the ones that have a file.
        if (!chosen) continue;
        const std::int32_t count = chosen->childElementCount();
        for (std::int32_t i = 0; i < count; ++i) {
            ElementPtr child = chosen->childElement(i);
            if (child && !child->file.empty())
                FolderItemExtends::CopyFileorFolder(FileItem(child->file), destination, &report);
        }
    }
    postCopyFailures(report);
}

void ObjectiveCCompiler::copyinFrameworks(const FileItem& destination)
{
    auto document = mainDocument.lock();
    if (!document) return;
    ElementPtr root = document->root();
    if (!root) return;
    auto imported = root->listForReading("includedFrameworks");
    auto copied = document->activeTarget()->listForReading("copyInFrameworks");
    std::string report;
    for (const Variant& entry : *VornDocCore::catalogueFrameworks()) {
        auto framework = entry.as<Document>();
        ElementPtr frameworkRoot = framework ? framework->root() : nullptr;
        if (!frameworkRoot) continue;
        const std::string path = frameworkRoot->attributeValue("frameworkPath").toString();
        if (path.empty()) continue;
        // Both lists are searched for the path in its stored, escaped form, so the escapes may be
        // removed only after this test. A framework must be in both: imported by the project and
        // chosen for copying by the target.
        if (!imported->hasObject(Variant(path)) || !copied->hasObject(Variant(path))) continue;
        const FileItem bundle(pathFromShellPath(path));
        if (bundle.exists()) FolderItemExtends::CopyFileorFolder(bundle, destination, &report);
    }
    postCopyFailures(report);
}

}  // namespace VornCodeCore

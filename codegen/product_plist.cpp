/*
 * Builds a product's property list as one string in memory. Infoplist reads the target's
 * attributes as text, then feeds a PlistText line by line in the order the entries are to appear,
 * and takes the finished string out at the end. Attribute values reach the text through entry,
 * which escapes them, while fixed markup goes through line as it is.
 */
#include "codegen/product_plist.h"

#include "model/element.h"

namespace VornCodeCore {

namespace { namespace VORN_UNITY_ID {

constexpr char CR = '\r';

class PlistText {
public:
    // Appends the text unescaped, so a value from the target must go through entry instead.
    void line(std::string_view text)
    {
        text_ += text;
        text_ += CR;
    }
    // Only the value is escaped; the key has to be plain text already.
    void entry(std::string_view key, std::string_view value)
    {
        line("<key>" + std::string(key) + "</key>");
        line("<string>" + plistEscaped(value) + "</string>");
    }
    // Moves the text out, so it is called once, as the last step.
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

// Needs a target that is not null; Infoplist checks that before its first call.
std::string textOf(const VornDocCore::ElementPtr& target, const char* attribute)
{
    return target->attributeValue(attribute).toString();
}

} }  // namespace

std::string plistEscaped(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;
        case '\t':
        case '\n': out += c; break;
        default:
            // The cast matters where char is signed: the bytes of a UTF-8 letter beyond ASCII
            // would be negative, compare below 0x20 and be dropped.
            if (static_cast<unsigned char>(c) >= 0x20) out += c;
            break;
        }
    }
    return out;
}

std::string Infoplist(const VornDocCore::ElementPtr& target)
{
    if (!target) throw vorn::NilObjectException("ObjectiveCCompiler.Infoplist (no target)");
    const std::string productName = VORN_UNITY_ID::textOf(target, "productName");
    const std::string productIdentifier = VORN_UNITY_ID::textOf(target, "productIdentifier");
    const std::string iconFile = VORN_UNITY_ID::textOf(target, "iconFile");
    const std::string productMacType = VORN_UNITY_ID::textOf(target, "productMacType");
    const std::string productVersion = VORN_UNITY_ID::textOf(target, "productVersion");
    const std::string mainNibFile = VORN_UNITY_ID::textOf(target, "mainNibFile");
    const std::string principalClass = VORN_UNITY_ID::textOf(target, "principalClass");

    VORN_UNITY_ID::PlistText plist;
    plist.line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    plist.line("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">");
    plist.line("<plist version=\"1.0\">");
    plist.line("<dict>");
    plist.entry("CFBundleDevelopmentRegion", "English");
    plist.entry("CFBundleExecutable", productName);
    plist.entry("CFBundleIdentifier", productIdentifier);
    // The icon, main nib and principal class are left out when empty, whereas the identifier and
    // version are written even as empty strings.
    if (!iconFile.empty()) plist.entry("CFBundleIconFile", iconFile);
    plist.entry("CFBundleInfoDictionaryVersion", "6.0");
    plist.entry("CFBundleName", productName);
    // A target without a package type is described as an application.
    plist.entry("CFBundlePackageType", productMacType.empty() ? std::string("APPL") : productMacType);
    plist.entry("CFBundleSignature", "????");
    plist.entry("CFBundleVersion", productVersion);
    if (!mainNibFile.empty()) plist.entry("NSMainNibFile", mainNibFile);
    if (target->platformHas("Apple iOS")) {
        plist.line("<key>UIDeviceFamily</key>");
        plist.line("<array>");
        plist.line("<integer>2</integer>");
        plist.line("<integer>1</integer>");
        plist.line("</array>");
    }
    if (!principalClass.empty()) plist.entry("NSPrincipalClass", principalClass);
    plist.line("</dict>");
    plist.line("</plist>");
    return plist.take();
}

}  // namespace VornCodeCore

#include "model/super_class_association.h"

#include "foundation/ci_text.h"
#include "model/element.h"

namespace VornDocCore {

namespace {

// Resolutions by name nest: a path leads into a class whose members are looked up
// through that class's own links, and so on. Past this depth a resolution answers
// nothing, so that no chain of links read from a store can exhaust the stack.
constexpr int kMostNestedResolutions = 8;
thread_local int nestedResolutions = 0;

}  // namespace

superClassAssociation::superClassAssociation() : lastSync(std::chrono::system_clock::now()) {}

superClassAssociation::superClassAssociation(const Variant& v, const std::string& manner)
    : powerManner(manner), value(v), lastSync(std::chrono::system_clock::now())
{
}

std::int32_t superClassAssociation::Operator_Compare(const std::shared_ptr<superClassAssociation>& other) const
{
    if (!other) return -1;
    if (!vorn::equalsIgnoreCase(powerManner, other->powerManner)) return -1;
    if (!(value == other->value)) return -1;
    if (!vorn::equalsIgnoreCase(arch, other->arch)) return -1;
    return 0;
}

bool superClassAssociation::equals(const vorn::Object& other) const
{
    auto* link = dynamic_cast<const superClassAssociation*>(&other);
    if (!link) return false;
    if (link == this) return true;
    return vorn::equalsIgnoreCase(powerManner, link->powerManner) && value == link->value &&
           vorn::equalsIgnoreCase(arch, link->arch);
}

std::string superClassAssociation::connectionType() const { return value.isText() ? "soft" : "hard"; }

ElementPtr superClassAssociation::resolve()
{
    if (type.empty()) type = "class";
    if (value.isObject()) return value.as<Element>();
    if (value.isText()) {
        auto owner = controllingClass.lock();
        if (!owner) {
            vorn::userNotifier().showMessage("Controlling Class Nil.");
            return nullptr;
        }
        // Met again while it is being resolved, the link answers nothing; the
        // resolution that began it then knows it cannot be resolved without itself.
        if (resolving_) {
            metAgain_ = true;
            return nullptr;
        }
        if (nestedResolutions >= kMostNestedResolutions) return nullptr;
        struct Resolving {
            superClassAssociation& link;
            explicit Resolving(superClassAssociation& l) : link(l)
            {
                link.resolving_ = true;
                link.metAgain_ = false;
                ++nestedResolutions;
            }
            ~Resolving()
            {
                link.resolving_ = false;
                --nestedResolutions;
            }
        } resolving(*this);
        ElementPtr found = owner->resolveMemberPath(std::string(value.text()), 0, type);
        leadsBack_ = metAgain_ && !found;
        resolve_ = found;
        return found;
    }
    return nullptr;
}

Variant superClassAssociation::CloneObject(bool /*deep*/)
{
    auto copy = std::make_shared<superClassAssociation>();
    copy->arch = arch;
    copy->controllingClass = controllingClass;
    copy->powerManner = powerManner;
    copy->value = value;
    return Variant(copy);
}

}  // namespace VornDocCore
